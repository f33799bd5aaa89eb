/*
 * Collects readings into trend series and shows up to two of them as plots in a window.
 * plotReadings fills the four slots of the global trend: gases first, then a temperature in some
 * modes, then the transmission; seriesName names them in that order. The tags of the toggles
 * decide what is shown: SBToggle copies them to plotSettings, picks the layout and calls
 * DrawPlots. On a resize, setPlotFonts, placeImages and setUpPanel run in that order, since
 * placing needs the fonts and drawing needs the sizes. Clicks on the two axis strips open
 * dlgMinMax.
 */
#include "kx6InstReadGraph.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "data/enums.h"
#include "kit/form_keys.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "readings/kx6MinMaxDlg.h"

TrendState trend;

namespace {

constexpr std::uint32_t AXIS_COLOUR = 0x800000;
constexpr std::uint32_t INSTANT_COLOUR = 0x008080;
constexpr std::uint32_t AVERAGE_COLOUR = 0x0000FF;

std::string gasName(const InstrumentVars& vars, int line)
{
    return valueToName(vars.gasline[line].gasType, gasNames);
}

}  // namespace

void plotReadings(const ReadingsRecord& readings, std::int64_t nowSeconds)
{
    const InstrumentVars& vars = instrumentVars;
    const int n = lineCount(vars.settings);
    if (!trend.trendStart)
        trend.trendStart = nowSeconds;
    // Minutes since the first reading: 90 seconds later gives 1.5. The subtraction is done on
    // integers before the cast, since a float can't hold a large count of seconds exactly.
    const float x = static_cast<float>(nowSeconds - *trend.trendStart) / 60.0f;
    const int mode = vars.settings.mainMode;
    // How many of the n lines give no gas curve. With n = 3, mode 6 puts one gas in slot 0, the
    // temperature in slot 1 and the transmission in slot 2; mode 7 has two gases, the temperature
    // in slot 2 and the transmission in slot 3.
    const int c = mode == 5 || mode == 7 ? 1 : mode == 6 ? 2 : 0;
    // A value that is not finite leaves its point out: the trend and its
    // legend keep the last number.
    auto append = [x](PlotSeries& series, float y) {
        if (std::isfinite(y))
            appendPoint(series, x, y);
    };
    for (int i = 0; i < n - c; ++i) {
        append(trend.trendInst[i], readings.gasConcInst[i]);
        append(trend.trendAvg[i], readings.gasConcAvg[i]);
    }
    const int k = n - c;
    if (c > 0) {
        append(trend.trendInst[k], readings.spectralTempInst);
        append(trend.trendAvg[k], readings.spectralTempAv);
    }
    const int j = c == 0 ? n : k + 1;
    // Both series get the same value, so the instant curve of this slot would lie on the average
    // one.
    append(trend.trendInst[j], readings.transmission);
    append(trend.trendAvg[j], readings.transmission);
}

void TrendState::reset()
{
    for (int i = 0; i < 4; ++i) {
        trendInst[i] = createSeries(TREND_POINTS);
        trendAvg[i] = createSeries(TREND_POINTS);
    }
    trendStart.reset();
}

std::string seriesName(int index, const InstrumentVars& vars)
{
    // The cases have to follow the slot order of plotReadings. Mode 7 with three lines gives two
    // gases, Temperature and Transm; mode 6 gives one gas, Temperature, Transm and an empty name.
    const int mode = vars.settings.mainMode;
    const int n = lineCount(vars.settings);
    switch (index) {
    case 0:
        return gasName(vars, 0);
    case 1:
        if ((mode < 5 || mode == 7) && n > 1)
            return gasName(vars, 1);
        return mode > 4 ? "Temperature" : "Transm";
    case 2:
        if (mode < 5 && n > 2)
            return gasName(vars, 2);
        return mode == 7 ? "Temperature" : "Transm";
    default:
        return mode == 3 || mode == 4 || mode == 7 ? "Transm" : "";
    }
}

void toggleShowPlot(int tags[4], int index)
{
    // Keeps at most two tags set. From 1,1,0,0 with index 2 the count becomes 3, and the highest
    // other tag is cleared, leaving 1,0,1,0. Clearing one is enough as long as no more than two
    // were set before.
    tags[index] = tags[index] ? 0 : 1;
    if (std::count(tags, tags + 4, 1) <= 2)
        return;
    for (int j = 3; j >= 0; --j) {
        if (j != index && tags[j]) {
            tags[j] = 0;
            return;
        }
    }
}

std::string trendReadout(float window, float ymin, float ymax, int x, int y, int w, int h)
{
    // Pixel rows count downwards, so y = 0 is ymax, while x = 0 is -window and x = w is now. A
    // window of 10 with w = 200 and x = 50 gives -7.5; limits 0 to 100 with h = 100 and y = 25
    // give 75.
    return "(" + numberText("%2.1f", -window * double(w - x) / w) + " , " +
           numberText("%4.3f", ymin + (ymax - ymin) * double(h - y) / h) + ")";
}

TogglePanel::TogglePanel(QWidget* parent, std::function<void()> click) : QFrame(parent), click_(std::move(click))
{
    setFrameShape(QFrame::Panel);
    setLineWidth(2);
    caption = new QLabel(QStringLiteral("Off"), this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(caption);
    layOutAtLeast(this, layout, QSize(60, 20));
    button = new QPushButton(QStringLiteral("&h"), this);
    // Without a size the button can't be seen or hit with the mouse; it is there for the &h key.
    button->setGeometry(0, 0, 0, 0);
    // The toggle itself takes the focus, where it can be seen.
    button->setFocusProxy(this);
    setFocusPolicy(Qt::StrongFocus);
    showFocusMark(this);
    onClick(button, click_);
}

void TogglePanel::keyPressEvent(QKeyEvent* event)
{
    const int key = normalisedKey(event->key());
    // Repeats from a held key are left out, or the state would flip for as long as the key is
    // down.
    if ((key == Qt::Key_Space || key == Qt::Key_Return) && !event->isAutoRepeat())
        guarded(click_);
    else
        QFrame::keyPressEvent(event);
}

void TogglePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        guarded(click_);
}

void placeAxisStrips(const QWidget* frame, QRect plot, QWidget* right, QWidget* below)
{
    const QRect f = frame->geometry();
    // QRect::right() is the last pixel inside, hence the + 1; the strip starts 5 pixels before
    // that edge, over the plot. A plot at x = 50 with width 300 has right() 349, so stripLeft is
    // 345. The strip below ends at that column, so the two don't overlap.
    const int stripLeft = plot.right() + 1 - 5;
    right->setGeometry(stripLeft, f.top(), f.right() + 1 - stripLeft, f.height());
    const int stripTop = plot.bottom() + 1 - 5;
    below->setGeometry(f.left(), stripTop, stripLeft - f.left(), f.bottom() + 1 - stripTop);
    right->raise();
    below->raise();
}

PlotWindowFrame makePlotWindowFrame(QWidget* form, const QString& widestReadout)
{
    PlotWindowFrame f;
    f.frame = new PlotImage(form);
    f.frame->setEnabled(false);
    f.frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.frame->setMinimumSize(200, 120);
    f.title = new PlotImage(form);
    f.title->setEnabled(false);
    f.title->setFixedWidth(21);
    f.title->rotatedFont = true;
    f.readout = new QLabel(form);
    // Room for the widest text from the start, so that the row doesn't shift as the numbers
    // change.
    f.readout->setMinimumWidth(f.readout->fontMetrics().horizontalAdvance(widestReadout));
    f.caption = new QLabel(QStringLiteral("Instrument no:"), form);
    f.serial = new QLabel(QStringLiteral("00000"), form);
    QFont serial(QStringLiteral("Courier"));
    serial.setPixelSize(16);
    serial.setBold(true);
    f.serial->setFont(serial);

    auto* top = new QHBoxLayout;
    top->addWidget(f.title);
    top->addWidget(f.frame, 1);
    auto* info = new QHBoxLayout;
    info->addWidget(f.readout);
    info->addStretch(1);
    info->addWidget(f.caption);
    info->addWidget(f.serial);
    f.content = new QVBoxLayout;
    f.content->addLayout(top, 1);
    f.content->addLayout(info);
    return f;
}

PlotImage* makePlotImage(QWidget* form)
{
    auto* image = new PlotImage(form);
    image->setCursor(Qt::CrossCursor);
    // Without tracking, Qt sends moves only while a mouse button is held.
    image->setMouseTracking(true);
    return image;
}

ClickStrip::ClickStrip(QWidget* parent, std::function<void(QMouseEvent*)> release)
    : QLabel(parent), release_(std::move(release))
{
}

void ClickStrip::mouseReleaseEvent(QMouseEvent* event)
{
    guarded([&] { release_(event); });
}

TfrmInstReadGraph::TfrmInstReadGraph(QWidget* parent) : TForm(parent)
{
    setCaption("Plot readings");
    setAttribute(Qt::WA_DeleteOnClose, false);

    const PlotWindowFrame parts = makePlotWindowFrame(this, QStringLiteral("(-9999.9 , -99999.999)"));
    Image1 = parts.frame;
    Image5 = parts.title;
    Label12 = parts.readout;
    Label1 = parts.caption;
    Label2 = parts.serial;
    auto imageRow = [this](PlotImage*& image) {
        // image refers to the member, so it is set before the inner lambda copies the pointer it
        // holds.
        image = makePlotImage(this);
        image->onMouseMove = [this, image](QMouseEvent* e) {
            ImageMouseMove(image, e->position().toPoint().x(), e->position().toPoint().y());
        };
    };
    imageRow(Image4);
    imageRow(Image2);
    imageRow(Image3);
    Label10 = new ClickStrip(this, [this](QMouseEvent* e) { Label10MouseUp(e->position().toPoint().y()); });
    Label11 = new ClickStrip(this, [this](QMouseEvent*) { Label11MouseUp(); });

    Label5 = new QLabel(QStringLiteral("Measurement"), this);
    Label3 = new QLabel(QStringLiteral("Show plot"), this);
    Label4 = new QLabel(QStringLiteral("Show instant"), this);

    auto* groups = new QGridLayout;
    groups->addWidget(Label5, 0, 0);
    groups->addWidget(Label3, 1, 0);
    groups->addWidget(Label4, 2, 0);
    QFrame** panels[4] = {&Panel1, &Panel2, &Panel3, &Panel4};
    QLabel** titles[4] = {&Label6, &Label7, &Label8, &Label9};
    for (int i = 0; i < 4; ++i) {
        QFrame* group = *panels[i] = new QFrame(this);
        *titles[i] = new QLabel(group);
        (*titles[i])->setAlignment(Qt::AlignCenter);
        // The lambda looks the member up at the click, because plotToggle[i] isn't assigned yet
        // while its own toggle is being built.
        plotToggle[i] = new TogglePanel(group, [this, i] { SBToggle(plotToggle[i]); });
        instantToggle[i] = new TogglePanel(group, [this, i] { SBToggle(instantToggle[i]); });
        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(*titles[i]);
        column->addWidget(plotToggle[i]);
        column->addWidget(instantToggle[i]);
        column->addStretch(1);
        group->setLayout(column);
        groups->addWidget(group, 0, i + 1, 3, 1);
    }
    setTag(plotToggle[0], 1);
    Button2 = new QPushButton(QStringLiteral("E&xit menu"), this);
    onClick(Button2, [this] { Button2Click(); });
    groups->setColumnStretch(5, 1);
    groups->addWidget(Button2, 2, 6);

    QVBoxLayout* content = parts.content;
    content->addLayout(groups);
    layOutAtLeast(this, content, QSize(623, 414));
    panel.layout = PlotLayout::Single;
}

int TfrmInstReadGraph::shownPlots() const
{
    int shown = 0;
    for (TogglePanel* toggle : plotToggle)
        shown += tag(toggle) == 1;
    return shown;
}

void TfrmInstReadGraph::DrawPlots()
{
    const int shown = shownPlots();
    // The loop includes n, the slot after the lines; the cap of 3 keeps i within the four slots.
    const int n = std::min(lineCount(instrumentVars.settings), 3);
    if (!Image5->bitmap.isNull())
        blankImage(*Image5);
    if (shown == 0 && panel.frame && !panel.frame->bitmap.isNull()) {
        blankImage(*panel.frame);
        Image1->update();
    }
    const int H5 = Image5->bitmap.height();
    int p = 0;
    for (int i = 0; i <= n; ++i) {
        if (!plotSettings.showPlot[i])
            continue;
        ++p;
        const std::string name = seriesName(i);
        const int len = static_cast<int>(name.size());
        // Starts the name half its length below the middle of its plot, at 8 pixels a character.
        // With H5 = 300 and 6 characters, a single plot gives (48 + 300) / 2 = 174; of two plots
        // the first gives (48 + 141) / 2 = 94, the second (48 + 459) / 2 = 253.
        const int y = shown == 1 ? (len * 8 + H5) / 2
                      : p == 1   ? (len * 8 + (H5 - 18) / 2) / 2
                                 : (len * 8 + (3 * H5 + 18) / 2) / 2;
        drawImageText(*Image5, 2, y, 0, name);

        int row = 0;
        const float ymin = plotSettings.ymin[i];
        const float ymax = plotSettings.ymax[i];
        const float window = plotSettings.window;
        const std::string format = scaleLabelFormat(niceScale(ymin, ymax));
        // The axis runs from -window to 0 while the curves use minutes since the start. Both spans
        // are one window wide, so the newest point of a curve falls on 0.
        drawAxes(panel, AXIS_COLOUR, 0, PlotLimits{-window, 0, ymin, ymax}, format, "time / min", p);
        auto curve = [&](const PlotSeries& series, std::uint32_t colour) {
            if (series.empty())
                return;
            const PlotPoint newest = series.points[series.pos];
            drawSeries(panel, colour, PlotLimits{newest.x - window, newest.x, ymin, ymax}, p, series);
            // row moves on only when a curve is drawn, so the average takes the first legend row
            // when there is no instant curve.
            plotText(panel, row++, colour, p, formatValue(plotSettings.legendFormat[i], newest.y));
        };
        if (plotSettings.showInst[i])
            curve(trend.trendInst[i], INSTANT_COLOUR);
        if (plotSettings.showAvg[i])
            curve(trend.trendAvg[i], AVERAGE_COLOUR);
        if (p == 2)
            break;
    }
}

void TfrmInstReadGraph::SBToggle(QObject* sender)
{
    // The tags change first and all the rest follows from them, so a null sender, which matches no
    // toggle, just refreshes the window.
    int plots[4];
    for (int i = 0; i < 4; ++i)
        plots[i] = tag(plotToggle[i]);
    for (int i = 0; i < 4; ++i) {
        if (sender == plotToggle[i]) {
            toggleShowPlot(plots, i);
            for (int j = 0; j < 4; ++j)
                setTag(plotToggle[j], plots[j]);
        } else if (sender == instantToggle[i]) {
            setTag(instantToggle[i], tag(instantToggle[i]) ? 0 : 1);
        }
    }
    auto showState = [](TogglePanel* toggle) {
        const bool on = tag(toggle) == 1;
        toggle->caption->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
        toggle->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    };
    for (int i = 0; i < 4; ++i) {
        showState(plotToggle[i]);
        showState(instantToggle[i]);
        // An instant toggle whose plot is off is disabled but keeps its tag, so the choice comes
        // back with the plot.
        const bool enabled = tag(plotToggle[i]) == 1;
        instantToggle[i]->setEnabled(enabled);
        // The colours come from the window: the caption's own palette holds
        // the one it was given last, for every state.
        QPalette palette = instantToggle[i]->caption->palette();
        palette.setColor(QPalette::WindowText, this->palette().color(enabled ? QPalette::Active : QPalette::Disabled,
                                                                     QPalette::WindowText));
        instantToggle[i]->caption->setPalette(palette);
    }
    const int shown = shownPlots();
    if (shown == 0)
        setLayoutNone(panel);
    else if (shown == 1)
        setLayoutSingle(panel);
    else
        setLayoutDouble(panel);
    for (int i = 0; i < 4; ++i) {
        plotSettings.showPlot[i] = tag(plotToggle[i]);
        plotSettings.showInst[i] = tag(instantToggle[i]);
    }
    plotSettings.showAvg[3] = tag(plotToggle[3]);
    DrawPlots();
}

void TfrmInstReadGraph::ImageMouseMove(PlotImage* image, int x, int y)
{
    int first = 3;
    int last = 0;
    // Counting down leaves the lowest plot that is on in first; the next loop counts up and leaves
    // the highest in last. With none on, 3 and 0 are still valid indexes.
    for (int i = 3; i >= 0; --i)
        if (tag(plotToggle[i]) == 1)
            first = i;
    for (int i = 0; i < 4; ++i)
        if (tag(plotToggle[i]) == 1)
            last = i;
    const int s = image == Image3 ? last : first;
    Label12->setText(toQ(trendReadout(plotSettings.window, plotSettings.ymin[s], plotSettings.ymax[s], x, y,
                                      image->width(), image->height())));
}

namespace {

std::string trimmedLabel(const std::string& format, float value)
{
    const std::string text = formatLabel(format, value);
    // For an empty or blank text the search gives npos; the min turns it into the length, so
    // substr returns an empty string instead of throwing.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

void TfrmInstReadGraph::Label10MouseUp(int y)
{
    if (axisDialogBusy())
        return;
    const int shown = shownPlots();
    if (shown == 0)
        return;
    int first = -1;
    int last = -1;
    for (int i = 0; i < 4; ++i) {
        if (tag(plotToggle[i]) == 1) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With two plots the half of the strip decides: at a height of 300, y = 149 picks the first
    // and y = 150 the last.
    const int s = shown == 1 || 2 * y < Label10->height() ? first : last;
    // show() below doesn't wait, so the form is disabled to keep its toggles and strips from being
    // used meanwhile.
    setEnabled(false);
    const std::string format = scaleLabelFormat(niceScale(plotSettings.ymin[s], plotSettings.ymax[s]));
    dlgMinMax->Edit1->setText(toQ(trimmedLabel(format, plotSettings.ymin[s])));
    dlgMinMax->Edit2->setText(toQ(trimmedLabel(format, plotSettings.ymax[s])));
    dlgMinMax->Tag = s;
    dlgMinMax->show();
}

void TfrmInstReadGraph::Label11MouseUp()
{
    if (axisDialogBusy())
        return;
    setEnabled(false);
    char text[40];
    std::snprintf(text, sizeof text, "%g", plotSettings.window);
    dlgMinMax->Edit1->setText(toQ(text));
    dlgMinMax->Edit2->setText(QStringLiteral("0"));
    // Tag holds a slot number for a value axis and this constant for the time axis.
    dlgMinMax->Tag = AXIS_TREND_TIME;
    dlgMinMax->show();
}

void TfrmInstReadGraph::setPlotFonts()
{
    sizeClass = plotSizeClass(frameGeometry().size());
    const QFont font = plotFont(sizeClass);
    for (PlotImage* image : {Image1, Image2, Image3, Image4, Image5})
        image->canvasFont = font;
    measurePlotFont(panel);
}

void TfrmInstReadGraph::setTitles()
{
    const int mode = instrumentVars.settings.mainMode;
    const int n = lineCount(instrumentVars.settings);
    Label6->setText(toQ(seriesName(0)));
    Label7->setText(toQ(seriesName(1)));
    Label8->setText(toQ(mode == 4 ? seriesName(2) + "-Input" : seriesName(2)));
    Label9->setText(toQ(seriesName(3)));
    // The lines and the transmission use n + 1 slots. With n = 2, slot 3 is empty and slot 2 is
    // the transmission, so Panel4 and that slot's instant toggle go. Mode 6 ends at slot 2 even
    // with three lines. Nothing is shown again here; FormShow does that when the mode changes.
    if (n + 1 < 4 || mode == 6) {
        Panel4->hide();
        instantToggle[2]->hide();
    }
    if (n + 1 < 3) {
        Panel3->hide();
        instantToggle[1]->hide();
    }
}

void TfrmInstReadGraph::placeImages()
{
    // plotArea gets only the frame's size, so its result is moved by the frame's position into the
    // form's coordinates.
    const QRect area = plotArea(Image1->size(), sizeClass, Image1->canvasFont).translated(Image1->pos());
    const int gap = sizeClass == 2 ? 24 : 18;
    Image4->setGeometry(area);
    // A height of 300 with a gap of 18 gives halves of 141, and Image3 starts 159 below the top.
    const int half = (area.height() - gap) / 2;
    Image2->setGeometry(area.x(), area.y(), area.width(), half);
    Image3->setGeometry(area.x(), area.y() + half + gap, area.width(), half);
    for (PlotImage* image : {Image4, Image2, Image3})
        image->raise();
    // Comes after the images are raised: the strips then raise themselves on top, or the images
    // would cover the 5 pixels they share.
    placeAxisStrips(Image1, area, Label10, Label11);
    for (PlotImage* image : {Image1, Image2, Image3, Image4, Image5})
        image->resizeBitmap();
}

void TfrmInstReadGraph::setUpPanel()
{
    initPlotPanel(panel, Image1, Image4, Image2, Image3);
    SBToggle(nullptr);
    update();
}

void TfrmInstReadGraph::FormResize()
{
    if (!isVisible())
        return;
    setPlotFonts();
    placeImages();
    setUpPanel();
}

void TfrmInstReadGraph::resizeEvent(QResizeEvent* event)
{
    TForm::resizeEvent(event);
    guarded([this] { FormResize(); });
}

void TfrmInstReadGraph::FormActivate()
{
    setPlotFonts();
    Label2->setText(QString::number(instrumentVars.info.instSerNo));
    setTitles();
    instantToggle[3]->hide();
    setUpPanel();
    FormResize();
}

void TfrmInstReadGraph::FormShow()
{
    const InstrumentVars& vars = instrumentVars;
    const int mode = vars.settings.mainMode;
    // Limits set by the user last until the mode changes, then start again from the gas values at
    // 4 mA and 20 mA. The widgets that setTitles may have hidden are shown first, since it only
    // hides.
    if (mode != shownMainMode) {
        for (QWidget* w : std::initializer_list<QWidget*>{Panel4, instantToggle[2], Panel3, instantToggle[1]})
            w->show();
        shownMainMode = mode;
        const int n = std::min(lineCount(vars.settings), 3);
        for (int i = 0; i < n; ++i) {
            plotSettings.ymin[i] = vars.gasline[i].gasAt4mA;
            plotSettings.ymax[i] = vars.gasline[i].gasAt20mA;
        }
        // Slot 1 is the temperature in mode 6 and takes its range from gasline[2], over what the
        // loop wrote; slot 2 is the transmission.
        if (mode == 6) {
            plotSettings.ymin[1] = vars.gasline[2].gasAt4mA;
            plotSettings.ymax[1] = vars.gasline[2].gasAt20mA;
            plotSettings.ymin[2] = 0;
            plotSettings.ymax[2] = 110;
        }
        plotSettings.ymin[3] = 0;
        plotSettings.ymax[3] = 110;
        setTitles();
    }
    // Laid out now, so that the images have their sizes before the first drawing.
    relayout(Image1);
    FormResize();
}

bool TfrmInstReadGraph::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

void TfrmInstReadGraph::Button2Click()
{
    Close();
}
