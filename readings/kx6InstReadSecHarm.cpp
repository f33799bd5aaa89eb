/*
 * Shows one live spectrum record, optionally with a reference record over it, as curves on a
 * zoomable plot. LoadReadings fills liveReadings from the instrument and ButtonOpenFileClick fills
 * referenceReadings from a file; Redraw turns both into series and paints them within
 * spectrumLimits, the range that Autoscale and the mouse zoom change and the axis dialogs start
 * from. Redraw returns without painting until FormResize has sized the bitmaps and set up the
 * panel. Autoscale goes by the points and visible flags that the last Redraw left, so one Redraw
 * has to come before it and another after it.
 */
#include "kx6InstReadSecHarm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "data/readings_file.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6MinMaxDlg.h"

namespace {

struct CurveHsl {
    float h, s, l;
};
// Indexed by curve in the order in which fillSeriesSet fills them: harm, harm1F, harm2F, backgr,
// direct. The check boxes follow the same order.
constexpr CurveHsl CURVE_HSL[SPECTRUM_CURVES] = {
    {290, 85, 40}, {60, 80, 40}, {190, 80, 45}, {120, 90, 40}, {0, 0, 42},
};
// Indexed by gas line; a line's legend row, its cross and its two limit ticks share the colour.
constexpr std::uint32_t LINE_COLOUR[4] = {0x0000FF, 0x00B000, 0xFF0000, 0x404040};
constexpr std::uint32_t AXIS_COLOUR = 0x800000;
constexpr std::uint32_t LOW_SIGNAL_COLOUR = 0x0000FF;
// Right end of the full x axis. The samples are plotted at their index, so the last of the 64 lies
// at 63.
constexpr float SAMPLES = 64;

// The dashed rubber band of the zoom.
class RubberBand : public QWidget {
public:
    // A child of the plot image that lets mouse events through, so the image underneath still gets
    // the moves and the release of the drag.
    explicit RubberBand(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle given,
        // so it is shrunk by one to keep them inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Rows count downwards, so row 0 gives ymax and row h gives ymin. With limits -1 to 3 and h = 200,
// row 50 gives -1 + 4 * 150 / 200 = 2. h must not be 0.
float yUnder(const PlotLimits& l, int y, int h)
{
    return l.ymin + (l.ymax - l.ymin) * float(h - y) / float(h);
}

// The result is not clamped: a pixel outside the plot gives a value outside the limits, which
// zoomByDrag has to cut back.
float xUnder(const PlotLimits& l, int x, int w)
{
    return l.xmin + (l.xmax - l.xmin) * float(x) / float(w);
}

}  // namespace

// The reference tint keeps the hue and moves saturation halfway to 60 and lightness halfway to 90:
// curve 0 goes from (290, 85, 40) to (290, 72.5, 65). The curve must be 0 to 4.
std::uint32_t spectrumColour(int curve, bool reference)
{
    const CurveHsl& c = CURVE_HSL[curve];
    return reference ? hslToColor(c.h, (c.s + 60) / 2, (c.l + 90) / 2) : hslToColor(c.h, c.s, c.l);
}

// Hidden curves get their points too; visible is just a flag that the drawing and Autoscale go by.
// The points are appended without emptying the set here, to series created for SPECTRUM_POINTS
// points.
void fillSeriesSet(SeriesSet& set, const ReadingsRecord& record, float scale, const bool visible[SPECTRUM_CURVES])
{
    for (int k = 0; k < SPECTRUM_CURVES; ++k)
        set.curve[k].visible = visible[k];
    // Factor for the direct signal, negative so that the curve is turned over. With scale 1 and
    // rawCount 4 it is -0.25, so a direct value of 8000 is plotted at -2000. A rawCount of 0 would
    // divide by zero, so then the scale alone is used.
    const float d = record.rawCount > 0 ? -scale / record.rawCount : -scale;
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        const SpectrumPoint& p = record.spectrum[i];
        const float x = static_cast<float>(i);
        appendPoint(set.curve[0], x, p.harm * scale);
        appendPoint(set.curve[1], x, p.harm1F * scale);
        appendPoint(set.curve[2], x, p.harm2F * scale);
        appendPoint(set.curve[3], x, p.backgr * scale);
        appendPoint(set.curve[4], x, static_cast<float>(p.direct) * d);
    }
}

// Joins three texts: with the concentration text "12.3", position 31.46 and the peak text "0.042"
// the legend is "12.3 (31.5,0.042)".
std::string spectrumLegend(const GaslineVars& line, const ReadingsRecord& record, int i, const std::string& peakFormat)
{
    char format[sizeof line.concFmt];
    std::snprintf(format, sizeof format, "%s", line.concFmt);
    char position[40];
    std::snprintf(position, sizeof position, " (%2.1f,", record.linePosition[i]);
    return formatValue(format, record.gasConcInst[i]) + position + formatLabel(peakFormat, record.peakSignal[i]) +
           ")";
}

std::string spectrumReadout(const PlotLimits& l, int x, int y, int w, int h)
{
    return "(" + numberText("%3.1f", xUnder(l, x, w)) + ", " + numberText("%6.5f", yUnder(l, y, h)) + ")";
}

// The value under the row becomes the middle of the new range. With limits 0 to 10, h = 100, row
// 25 and factor 0.625, the centre is 7.5 and half the span 3.125, so the range becomes 4.375 to
// 10.625. The x limits stay.
void zoomAround(PlotLimits& l, int y, int h, float factor)
{
    const float c = yUnder(l, y, h);
    const float half = 0.5f * factor * (l.ymax - l.ymin);
    l.ymin = c - half;
    l.ymax = c + half;
}

// Three outcomes: a click zooms in on y alone, a drag with no width or no height is refused, and a
// real rectangle becomes the new range in both directions.
bool zoomByDrag(PlotLimits& l, int ax, int ay, int x, int y, int w, int h)
{
    // Less than two pixels of movement both ways counts as a click, so a slightly shaky hand does
    // not zoom into a tiny rectangle.
    if (std::abs(x - ax) < 2 && std::abs(y - ay) < 2) {
        zoomAround(l, y, h, 0.625f);
        return true;
    }
    // Such a rectangle would give a range with equal ends, by which the next conversion or drawing
    // could not scale.
    if (x == ax || y == ay)
        return false;
    // All four corner values are worked out from the old limits before any limit is overwritten;
    // the drag may run in any direction, so min and max sort them afterwards.
    const float x1 = xUnder(l, ax, w);
    const float x2 = xUnder(l, x, w);
    const float y1 = yUnder(l, ay, h);
    const float y2 = yUnder(l, y, h);
    l.ymin = std::min(y1, y2);
    l.ymax = std::max(y1, y2);
    const float left = std::min(x1, x2);
    // A left edge below sample 1 snaps to 0, and a right edge past 64 is cut to 64. On a 640-pixel
    // plot of 0 to 64, a drag from x = 6 to x = 700 gives 0.6 and 70, so the range becomes 0 to
    // 64.
    l.xmin = left < 1 ? 0 : left;
    l.xmax = std::min(std::max(x1, x2), SAMPLES);
    return true;
}

// The rows below the plot go into the layout that makePlotWindowFrame returns. Image2 and the two
// click strips are in no layout; FormResize places them by hand over and beside the frame image.
TfrmInstReadSecHarm::TfrmInstReadSecHarm(QWidget* parent) : TForm(parent)
{
    setCaption("Second harmonic signal");
    for (SeriesSet* set : {&live, &reference}) {
        for (int k = 0; k < SPECTRUM_CURVES; ++k) {
            set->curve[k] = createSeries(SPECTRUM_POINTS);
            set->curve[k].colour = spectrumColour(k, set == &reference);
        }
    }

    const PlotWindowFrame parts = makePlotWindowFrame(this, QStringLiteral("(-999.9, -9999.99999)"));
    Image1 = parts.frame;
    Image3 = parts.title;
    Label3 = parts.readout;
    Label1 = parts.caption;
    Label2 = parts.serial;
    Image2 = makePlotImage(this);
    Image2->onMousePress = [this](QMouseEvent* e) { imageMouseDown(e); };
    Image2->onMouseMove = [this](QMouseEvent* e) { imageMouseMove(e); };
    Image2->onMouseRelease = [this](QMouseEvent* e) { imageMouseUp(e); };
    // As a child of Image2 the band uses the same coordinates as the mouse positions that Image2
    // reports.
    Shape1 = new RubberBand(Image2);
    Shape1->hide();
    Label10 = new ClickStrip(this, [this](QMouseEvent*) { Label10MouseUp(); });
    Label11 = new ClickStrip(this, [this](QMouseEvent*) { Label11MouseUp(); });

    auto button = [this](const char* caption, void (TfrmInstReadSecHarm::*handler)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        onClick(b, [this, handler] { (this->*handler)(); });
        return b;
    };
    ButtonAutoscale = button("&Autoscale", &TfrmInstReadSecHarm::ButtonAutoscaleClick);
    ButtonReload = button("&Reload", &TfrmInstReadSecHarm::ButtonReloadClick);
    ButtonSave = button("&Save to file", &TfrmInstReadSecHarm::ButtonSaveClick);
    ButtonExit = button("E&xit menu", &TfrmInstReadSecHarm::ButtonExitClick);
    ButtonOpenFile = button("&Open file", &TfrmInstReadSecHarm::ButtonOpenFileClick);
    CheckBoxReference = new QCheckBox(QStringLiteral("&Compare with existing data. Scale factor :"), this);
    CheckBoxReference->setEnabled(false);
    EditRefScale = new QLineEdit(QStringLiteral("1.0"), this);
    EditRefScale->setEnabled(false);
    EditRefScale->setFixedWidth(50);
    const char* curveCaptions[SPECTRUM_CURVES] = {"Sec. &Harm.", "Filter &1", "Filter &2", "&Backgr.", "-&Direct"};
    // Addresses of the members, so that one loop can create the boxes and store them. The order
    // must match curveCaptions, curveBox and the colour table.
    QCheckBox** boxes[SPECTRUM_CURVES] = {&CheckBoxHarm, &CheckBoxConv1, &CheckBoxConv2, &CheckBoxBackgr,
                                          &CheckBoxDirect};
    auto* curves = new QHBoxLayout;
    for (int k = 0; k < SPECTRUM_CURVES; ++k) {
        QCheckBox* box = *boxes[k] = new QCheckBox(QString::fromLatin1(curveCaptions[k]), this);
        QPalette palette = box->palette();
        // Both text roles are set, so the caption gets its curve's colour whichever of them the
        // style draws with.
        palette.setColor(QPalette::WindowText, qColor(spectrumColour(k, false)));
        palette.setColor(QPalette::ButtonText, qColor(spectrumColour(k, false)));
        box->setPalette(palette);
        // Checked before the signal is connected, so the first two curves start switched on
        // without a Redraw in a half-built window.
        box->setChecked(k < 2);
        connect(box, &QCheckBox::toggled, this, [this] { guarded([this] { Redraw(); }); });
        curves->addWidget(box);
    }
    curves->addStretch(1);
    connect(CheckBoxReference, &QCheckBox::toggled, this, [this] { guarded([this] { Redraw(); }); });
    // Redraws at each keystroke, so the reference follows a half-typed factor as well.
    connect(EditRefScale, &QLineEdit::textChanged, this, [this] { guarded([this] { Redraw(); }); });
    connect(EditRefScale, &QLineEdit::editingFinished, this, [this] { guarded([this] { Redraw(); }); });

    auto* reference = new QHBoxLayout;
    reference->addWidget(ButtonOpenFile);
    reference->addWidget(CheckBoxReference);
    reference->addWidget(EditRefScale);
    reference->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonAutoscale, ButtonReload, ButtonSave})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ButtonExit);
    QVBoxLayout* content = parts.content;
    content->addLayout(curves);
    content->addLayout(reference);
    content->addLayout(buttons);
    layOutAtLeast(this, content, QSize(623, 443));
}

QCheckBox* TfrmInstReadSecHarm::curveBox(int curve) const
{
    QCheckBox* const boxes[SPECTRUM_CURVES] = {CheckBoxHarm, CheckBoxConv1, CheckBoxConv2, CheckBoxBackgr,
                                               CheckBoxDirect};
    return boxes[curve];
}

// Unchecking a checked reference box already redraws once through its signal, with the old
// spectrum. The last Redraw runs whether or not the reading succeeded, and the zoom is kept
// because Autoscale is not called. The loaded reference stays available.
void TfrmInstReadSecHarm::ButtonReloadClick()
{
    CheckBoxReference->setChecked(false);
    LoadReadings();
    Redraw();
}

bool TfrmInstReadSecHarm::LoadReadings()
{
    Label2->setText(QString::number(instrumentVars.info.instSerNo));
    // Read into a copy: a failed read leaves the shown spectrum as it was.
    ReadingsRecord read = liveReadings;
    if (!getReadingsSpectrum(read)) {
        forms::selCon->Alert("Could not get readings. Transmission failed.");
        return false;
    }
    liveReadings = read;
    return true;
}

// Runs over the visible curves of both sets and rounds the y range to a nice scale. The x range
// goes back to the full 0 to 64, which undoes a zoom. Nothing is painted here.
void TfrmInstReadSecHarm::Autoscale()
{
    PlotLimits limits{};
    for (const SeriesSet* set : {&live, &reference})
        for (const PlotSeries& series : set->curve)
            if (series.visible)
                seriesLimits(series, limits);
    const AxisScale y = niceScale(limits.ymin, limits.ymax);
    spectrumLimits = PlotLimits{0, SAMPLES, y.min, y.max};
}

void TfrmInstReadSecHarm::Redraw()
{
    if (Image1->bitmap.isNull() || !panel.plot1)
        return;
    blankImage(*Image3);
    drawImageText(*Image3, 2, 6 * 9 + Image3->bitmap.height() / 2, 0, "Amplitude");

    // Text that does not start with a number gives 0, which flattens the reference curves onto the
    // zero line.
    const float scale = static_cast<float>(std::strtod(fromQ(EditRefScale->text()).c_str(), nullptr));
    bool visible[SPECTRUM_CURVES];
    for (int k = 0; k < SPECTRUM_CURVES; ++k) {
        visible[k] = curveBox(k)->isChecked();
        // The reference starts hidden at each pass and becomes visible again below, if its box is
        // checked and a file has been loaded. Otherwise Autoscale would still count the curves of
        // an unchecked reference.
        reference.curve[k].visible = false;
    }
    if (CheckBoxReference->isChecked() && ButtonOpenFile->property("Tag").toInt() == 1)
        fillSeriesSet(reference, referenceReadings, scale, visible);
    fillSeriesSet(live, liveReadings, 1, visible);

    const PlotLimits& l = spectrumLimits;
    drawAxes(panel, AXIS_COLOUR, 0, l, scaleLabelFormat(niceScale(l.ymin, l.ymax)), "sample", 1);

    const InstrumentVars& vars = instrumentVars;
    const int n = std::min(lineCount(vars.settings), MAX_GAS_LINES);
    // The larger magnitude of the two y limits sets the format of the peak amplitudes, with one
    // percent of it as the step: limits -0.2 to 0.5 give 0.5 and 0.005.
    const float m = std::fabs(l.ymin) > std::fabs(l.ymax) ? std::fabs(l.ymin) : std::fabs(l.ymax);
    const std::string peakFormat = labelFormat(m, 0.01 * m);
    const int legendLines = vars.settings.mainMode == 4 ? n - 1 : n;
    for (int i = 0; i < legendLines; ++i) {
        // A line whose values are not all numbers has no legend row and no cross.
        if (!std::isfinite(liveReadings.gasConcInst[i]) ||
            !finitePoint({liveReadings.linePosition[i], liveReadings.peakSignal[i]}))
            continue;
        drawCross(panel, LINE_COLOUR[i], l, PlotPoint{liveReadings.linePosition[i], liveReadings.peakSignal[i]});
        // The row is the line's index, so a skipped line leaves its row empty and the others keep
        // their places.
        plotText(panel, i, LINE_COLOUR[i], 1, spectrumLegend(vars.gasline[i], liveReadings, i, peakFormat));
    }
    const float low = vars.guard.lowSignalLevel;
    drawSegment(panel, LOW_SIGNAL_COLOUR, l, PlotPoint{4, low}, PlotPoint{60, low});
    for (int k = 0; k < SPECTRUM_CURVES; ++k) {
        drawSeries(panel, live.curve[k].colour, l, 1, live.curve[k]);
        drawSeries(panel, reference.curve[k].colour, l, 1, reference.curve[k]);
    }
    for (int i = 0; i < n; ++i) {
        drawZeroTick(panel, LINE_COLOUR[i], l, vars.gasline[i].minLinePos);
        drawZeroTick(panel, LINE_COLOUR[i], l, vars.gasline[i].maxLinePos);
    }
}

void TfrmInstReadSecHarm::ButtonAutoscaleClick()
{
    Autoscale();
    Redraw();
}

void TfrmInstReadSecHarm::ButtonSaveClick()
{
    FileDialogRequest request;
    request.filter = "Readings file (*.dmp,*.rea)|*.dmp;*.rea|All files (*.*)|*.*";
    request.defaultExt = "dmp";
    std::string path;
    if (!fileDialogSink().saveFile(request, path))
        return;
    // Asked after the file is chosen, so a cancelled dialog costs no exchange. Without an answer
    // the file is still written, with no clock value.
    std::uint32_t time = 0;
    const std::optional<std::uint32_t> clock = getInstrumentTime(time) ? std::optional(time) : std::nullopt;
    if (writeReadingsFile(path, liveReadings, instrumentVars, clock))
        forms::selCon->Notify("Readings saved to file");
    else
        forms::selCon->Alert("Could not save readings to file");
}

void TfrmInstReadSecHarm::ButtonOpenFileClick()
{
    FileDialogRequest request;
    request.filter = "Readings file (*.dmp,*rea)|*.dmp;*.rea|All files (*.*)|*.*";
    std::string path;
    if (!fileDialogSink().openFile(request, path))
        return;
    // Codes 1 and 2 return early and leave the Tag, the check box and the scale field as they
    // were.
    switch (loadReadingsFile(path, referenceReadings)) {
    case 1:
        forms::selCon->Alert("Cannot open file: %s", path.c_str());
        return;
    case 2:
        forms::selCon->Alert("Bad file format");
        return;
    default:
        break;
    }
    // Redraw looks at this mark before it uses referenceReadings.
    ButtonOpenFile->setProperty("Tag", 1);
    CheckBoxReference->setEnabled(true);
    EditRefScale->setEnabled(true);
    {
        // Without the blocker, checking the box would redraw through its signal and the Redraw
        // below would repeat it.
        const QSignalBlocker quiet(CheckBoxReference);
        CheckBoxReference->setChecked(true);
    }
    Redraw();
}

void TfrmInstReadSecHarm::ButtonExitClick()
{
    Close();
}

bool TfrmInstReadSecHarm::FormShortCut(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        Close();
        return true;
    case Qt::Key_Space:
    case Qt::Key_F1:
        Redraw();
        return true;
    case Qt::Key_F2:
    case Qt::Key_F5:
        ButtonReloadClick();
        return true;
    default:
        return false;
    }
}

void TfrmInstReadSecHarm::setUpPanel()
{
    initPlotPanel(panel, Image1, Image2, nullptr, nullptr);
    setLayoutSingle(panel);
}

// The first showing loads a spectrum, lets FormResize draw it so that the curves hold points, and
// then scales to them. The second FormResize paints with the new limits. Later showings keep both
// spectrum and zoom. A failed first read still opens the window.
void TfrmInstReadSecHarm::FormShow()
{
    relayout(Image1);
    if (firstShowing) {
        LoadReadings();
        FormResize();
        Autoscale();
        firstShowing = false;
    }
    FormResize();
}

void TfrmInstReadSecHarm::FormActivate()
{
    setUpPanel();
    Redraw();
}

// The order matters: the plot area depends on the font and the frame's size, the bitmaps take the
// new widget sizes, and the panel is set up on the resized bitmaps before its font is measured.
void TfrmInstReadSecHarm::FormResize()
{
    if (!isVisible())
        return;
    sizeClass = plotSizeClass(frameGeometry().size());
    const QFont font = plotFont(sizeClass);
    for (PlotImage* image : {Image1, Image2, Image3})
        image->canvasFont = font;
    // plotArea counts from the frame image's corner, while Image2 is placed on the form, hence the
    // shift by the frame's position.
    const QRect area = plotArea(Image1->size(), sizeClass, font).translated(Image1->pos());
    Image2->setGeometry(area);
    Image2->raise();
    placeAxisStrips(Image1, area, Label10, Label11);
    for (PlotImage* image : {Image1, Image2, Image3})
        image->resizeBitmap();
    setUpPanel();
    measurePlotFont(panel);
    update();
    Redraw();
}

void TfrmInstReadSecHarm::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    guarded([this] { FormResize(); });
}

void TfrmInstReadSecHarm::imageMouseDown(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressPoint_ = event->position().toPoint();
    Shape1->setGeometry(QRect(pressPoint_, QSize(0, 0)));
    Shape1->show();
}

void TfrmInstReadSecHarm::imageMouseMove(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // A visible band means a drag is under way. Dragging up or left gives a negative size, which
    // normalized() turns into a proper rectangle.
    if (Shape1->isVisible())
        Shape1->setGeometry(QRect(pressPoint_, at).normalized());
    Label3->setText(toQ(spectrumReadout(spectrumLimits, at.x(), at.y(), Image2->width(), Image2->height())));
}

void TfrmInstReadSecHarm::imageMouseUp(QMouseEvent* event)
{
    // A failing zoom or redraw from the mouse is dropped without a message.
    try {
        const QPoint at = event->position().toPoint();
        const int w = Image2->width();
        const int h = Image2->height();
        if (event->button() == Qt::LeftButton && Shape1->isVisible()) {
            // Hidden before the zoom, so the band goes away even when zoomByDrag refuses the drag
            // or the redraw fails.
            Shape1->hide();
            if (zoomByDrag(spectrumLimits, pressPoint_.x(), pressPoint_.y(), at.x(), at.y(), w, h))
                Redraw();
        } else if (event->button() == Qt::RightButton && !Shape1->isVisible()) {
            // 1.6 is the inverse of the click's 0.625, so a right click restores the height of the
            // range that a left click shrank.
            zoomAround(spectrumLimits, at.y(), h, 1.6f);
            Redraw();
        }
    } catch (...) {
    }
}

// Opens the shared limits dialog with the y range in the axis's own number format. The Tag tells
// the dialog which axis it edits, and disabling this window keeps its mouse zoom from changing the
// limits in the meantime.
void TfrmInstReadSecHarm::Label10MouseUp()
{
    if (axisDialogBusy())
        return;
    const std::string format = scaleLabelFormat(niceScale(spectrumLimits.ymin, spectrumLimits.ymax));
    dlgMinMax->Edit1->setText(toQ(formatLabel(format, spectrumLimits.ymin)));
    dlgMinMax->Edit2->setText(toQ(formatLabel(format, spectrumLimits.ymax)));
    dlgMinMax->Tag = AXIS_SPECTRUM_Y;
    setEnabled(false);
    dlgMinMax->show();
}

// The x counterpart of Label10MouseUp, with sample positions to one decimal.
void TfrmInstReadSecHarm::Label11MouseUp()
{
    if (axisDialogBusy())
        return;
    dlgMinMax->Edit1->setText(toQ(numberText("%.1f", spectrumLimits.xmin)));
    dlgMinMax->Edit2->setText(toQ(numberText("%.1f", spectrumLimits.xmax)));
    dlgMinMax->Tag = AXIS_SPECTRUM_X;
    setEnabled(false);
    dlgMinMax->show();
}
