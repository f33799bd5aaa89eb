/*
 * Builds the window in which the user ticks the readings to be written to the text log and sets
 * the layout of the log file; each tick box also shows the current value of its reading as its
 * text. The array variables_ ties the parts together: its index is the column flag in the global
 * textLogOptions, so the builders fill it, ShowValues writes values through it, and
 * RestoreSelection and AcceptSelection carry the ticks from and to the options. selectionModified
 * is the state shared by the handlers: ticking sets it, accepting or restoring clears it, and
 * FormClose asks the user while it is set.
 */
#include "kx6SelLogVar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "readings/kx6LogReadings.h"
#include "readings/log_writers.h"
#include "readings/reading_caption.h"
#include "readings/readings_text.h"

namespace {

// Trailing gas lines not shown; kept across shows, as service mode keeps it.
int hiddenLineCount = 0;

// Minimum height given to captions and value boxes alike, so that a row is equally high on both
// sides.
constexpr int ROW = 21;

// The order is fixed by ShowValues, which writes box[0] to box[5] of a line in this same sequence;
// moving a caption here alone would put it beside another reading.
const char* const lineRowCaptions[6] = {"Concentration Inst.", "Concentration Avg.", "Concentration Std.",
                                        "Line width",          "Line position",      "Line amplitude"};

// The room inside a line's frame around its header and boxes.
constexpr int LINE_PANEL_MARGIN = 4;

QLabel* rowLabel(const char* text, QWidget* parent)
{
    return new RowLabel(toQ(text), QSize(0, ROW), parent);
}

// The tick says whether the reading is logged, the box's text is its current value. The minimum
// width of 90 keeps a column from collapsing while the boxes have no text yet.
QCheckBox* valueBox(QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setMinimumSize(90, ROW);
    return box;
}

QFrame* panel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

}  // namespace

// Takes the line's own number format only if isConcFormat accepts it, since the string goes on to
// a printf-style call; otherwise DEFAULT_CONC_FORMAT is used. The result is the number, one space
// and the unit.
std::string selectionValueText(const char* concFmt, double value, const char* unit)
{
    char format[20];
    std::snprintf(format, sizeof format, "%s", isConcFormat(concFmt) ? concFmt : DEFAULT_CONC_FORMAT);
    // A single character before the point is a field width. Setting it to 0 leaves a zero flag and
    // no width, so nothing is padded: "%8.2f" becomes "%0.2f" and 3.14159 gives "3.14". The length
    // test comes first because format[2] is only meaningful in a string longer than two
    // characters.
    if (std::strlen(format) > 2 && format[2] == '.')
        format[1] = '0';
    return readingText(format, value) + " " + unit;  // checked above: "%X.Yf" only
}

// The order matters: the builders create the widgets and fill variables_, the layout then needs
// GroupBox1, and connectHandlers comes last because it connects the finished boxes and buttons.
TfrmSelLogVar::TfrmSelLogVar(QWidget* parent) : TForm(parent)
{
    setCaption("Logging variables");
    // With CustomizeWindowHint the title bar gets only the parts named here; a maximise button is
    // not among them, which suits the fixed layout set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint);

    QGridLayout* lines = buildLinePanels();
    QGridLayout* singles = buildSingleReadings();
    buildLogfileGroup();
    QHBoxLayout* buttons = buildButtonRow();

    // Gas lines stand above the logfile group on the left, the single readings take both rows on
    // the right, and the buttons run under both columns.
    auto* content = new QGridLayout;
    content->addLayout(lines, 0, 0);
    content->addLayout(singles, 0, 1, 2, 1);
    content->addWidget(GroupBox1, 1, 0);
    content->addLayout(buttons, 2, 0, 1, 2);
    setFixedLayout(this, content, QSize(720, 520));

    connectHandlers();
}

// The gas lines. Captions and boxes share one grid, so that a caption
// stands on the line of the boxes it names at any font; each line's panel
// is the frame behind its column, with a narrow margin column either side.
QGridLayout* TfrmSelLogVar::buildLinePanels()
{
    auto* lines = lineGrid_ = new QGridLayout;
    lines->setVerticalSpacing(0);
    lines->setHorizontalSpacing(0);
    // Row 0 is kept for the gas name headers, so caption r stands in grid row r + 1, as do the
    // boxes below.
    for (int r = 0; r < 6; ++r)
        lines->addWidget(rowLabel(lineRowCaptions[r], this), r + 1, 0);
    // CheckBox counts from 1: row r of panel p is CheckBox[p * 6 + r + 1], so the third row of the
    // second panel (p = 1, r = 2) is number 9. Entry 0 is unused and kept null.
    CheckBox[0] = nullptr;
    QLabel** headers[4] = {&Label2, &Label3, &Label10, &Label1};
    QFrame** panels[4] = {&Panel1, &Panel2, &Panel3, &Panel4};
    for (int p = 0; p < 4; ++p) {
        // Made first, so that its column's labels and boxes lie in front of it.
        QFrame* frame = *panels[p] = panel(this);
        // The frame covers the header row and the six reading rows, and three columns: the boxes'
        // column and the margin column on either side.
        lines->addWidget(frame, 0, linePanelColumn(p) - 1, 7, 3);
        QLabel* header = *headers[p] = rowLabel("", this);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        // The frame's top edge keeps the room its sides keep from the boxes.
        header->setContentsMargins(0, LINE_PANEL_MARGIN, 0, 0);
        lines->addWidget(header, 0, linePanelColumn(p));
        for (int r = 0; r < 6; ++r)
            lines->addWidget(CheckBox[p * 6 + r + 1] = valueBox(this), r + 1, linePanelColumn(p));
        linePanels_[p] = frame;
        lineHeaders_[p] = header;
    }
    // Flags 0-17 are lines 1-3; 35-40 the fourth panel.
    for (int i = 0; i < 18; ++i)
        variables_[i] = CheckBox[i + 1];
    // Boxes 19 to 24 cannot simply continue as flags 18 to 23, because 18 to 34 belong to the
    // single readings; they take 35 to 40 instead.
    for (int i = 0; i < 6; ++i)
        variables_[35 + i] = CheckBox[19 + i];
    lines->setRowStretch(7, 1);  // room to spare goes below the panels
    // Starting state only: the fourth panel is hidden until ShowValues knows how many gas lines
    // are in use. It needs the frames, headers and boxes stored above.
    for (int p = 0; p < 4; ++p)
        showLinePanel(p, p < 3, {true, true, true, true, true, true});
    return lines;
}

// One row for addSingles: box is the address of the member that receives the new tick box, flag
// its index in variables_ and so its log column.
struct TfrmSelLogVar::Single {
    const char* caption;
    QCheckBox** box;
    int flag;
};

// Rows of a caption and its box, from row `first` on, each box the variable
// of its flag; returns the captions' labels.
std::vector<QLabel*> TfrmSelLogVar::addSingles(QGridLayout* grid, std::initializer_list<Single> rows, int first,
                                               int column, QWidget* parent)
{
    std::vector<QLabel*> captions;
    int r = first;
    for (const Single& s : rows) {
        captions.push_back(rowLabel(s.caption, parent));
        grid->addWidget(captions.back(), r, column);
        // The new box is stored in the window's member and in the same step placed beside its
        // caption; the next line files the same pointer under its flag. Both point to one widget,
        // which its Qt parent owns.
        grid->addWidget(*s.box = valueBox(parent), r, column + 1);
        variables_[s.flag] = *s.box;
        ++r;
    }
    return captions;
}

// Single readings: a caption and its box per row of one grid.
QGridLayout* TfrmSelLogVar::buildSingleReadings()
{
    auto* singles = new QGridLayout;
    singles->setVerticalSpacing(0);
    addSingles(singles,
               {{"Transmission (%)", &LabelTransmisVal, 18},
                {"Gas Temperature (C)", &LabelGasTempVal, 19},
                {"Gas Pressure (Bar abs.)", &LabelGasPressVal, 20},
                {"Dry conversion factor", &LabelDryConvtVal, 21}},
               0, 0, this);
    // The four rows above fill 0 to 3. The spectral panel takes row 4 across both columns, and the
    // extra readings start at row 5.
    int row = 4;

    buildSpectralPanel();
    singles->addWidget(Panel7, row++, 0, 1, 2);
    buildExtraReadings(singles, row);
    return singles;
}

// The spectral temperatures, in a panel of their own.
void TfrmSelLogVar::buildSpectralPanel()
{
    Panel7 = panel(this);
    auto* grid = new QGridLayout(Panel7);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    grid->addWidget(rowLabel("Spectral temp", Panel7), 0, 0);
    addSingles(grid, {{"Inst", &Label67, 22}, {"Avg", &Label68, 23}, {"Std", &Label69, 24}}, 0, 1, Panel7);
}

// The extra readings: the two panels are the frames behind the captions
// and the boxes; the captions are not the panels' children, so that they
// read as enabled as their boxes do.
void TfrmSelLogVar::buildExtraReadings(QGridLayout* singles, int row)
{
    // Both frames are made before the captions and boxes because Qt stacks later siblings on top.
    // Made afterwards, they would cover the boxes and catch the clicks meant for them.
    Panel5 = new QFrame(this);
    Panel5->setEnabled(false);
    Panel6 = new QFrame(this);
    singles->addWidget(Panel5, row, 0, 10, 1);
    singles->addWidget(Panel6, row, 1, 10, 1);
    const std::vector<QLabel*> extraCaptions =
        addSingles(singles,
                   {{"Max. Direct", &Label50, 25},
                    {"Dark Direct", &Label51, 26},
                    {"Laser temp. (V)", &Label52, 27},
                    {"Laser temp. err. (V)", &Label53, 28},
                    {"Peltier pump (A)", &Label54, 29},
                    {"Moulation ampl. (V)", &Label55, 30},
                    {"TU temperature (C)", &Label56, 31},
                    {"RU temperature (C)", &Label57, 32},
                    {"Extra Current Input (mA)", &Label75, 33},
                    {"Air pressure (Bar abs.)", &Label58, 34}},
                   row, 0, this);
    // Relies on "Air pressure" being the last row of the list: ShowValues hides this caption
    // together with its box when there is no air pressure sensor. A row added after it would be
    // hidden instead.
    Label49 = extraCaptions.back();
    // Ten rows from `row` on are in use, so the stretch goes to the first free row below them and
    // keeps the readings packed at the top.
    singles->setRowStretch(row + 10, 1);
}

// The text layout of the log file.
void TfrmSelLogVar::buildLogfileGroup()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Logfile configuration"), this);
    Edit1 = new QLineEdit(QStringLiteral("# "), GroupBox1);
    Edit1->setMaxLength(16);
    CheckBox25 = new QCheckBox(QStringLiteral("Include header"), GroupBox1);
    CheckBox25->setChecked(true);
    CheckBox27 = new QCheckBox(QStringLiteral("Include comment"), GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setMaxLength(200);
    // The two radio buttons share a parent, so Qt lets only one be checked; AcceptSelection
    // therefore needs to ask RadioButton1 alone.
    RadioButton1 = new QRadioButton(QStringLiteral("Multiple space"), GroupBox1);
    RadioButton2 = new QRadioButton(QStringLiteral("Single character :"), GroupBox1);
    RadioButton1->setChecked(true);
    ComboBox2 = new QComboBox(GroupBox1);
    // The texts carry meaning: AcceptSelection recognises "Tab" and "Space" by name and takes the
    // first character of the others. The spreadsheet preset picks Tab by its index 0.
    ComboBox2->addItems({QStringLiteral("Tab"), QStringLiteral("Space"), QStringLiteral(";"), QStringLiteral(":")});
    // Matches RadioButton1 being checked at the start; the separator can be chosen only in single
    // character mode.
    ComboBox2->setEnabled(false);
    ComboBox3 = new QComboBox(GroupBox1);
    // The first character of an entry is the decimal sign itself, and both presets choose the
    // period by index 0.
    ComboBox3->addItems({QStringLiteral(". (period)"), QStringLiteral(", (comma)")});
    CheckBox26 = new QCheckBox(QStringLiteral("Include variable names on top of data columns"), GroupBox1);
    Button5 = new QPushButton(QStringLiteral("&Default"), GroupBox1);
    Button6 = new QPushButton(QStringLiteral("&Spreadsheet  friendly"), GroupBox1);
    layOutLogfileGroup();
}

void TfrmSelLogVar::layOutLogfileGroup()
{
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(rowLabel("Text qualifier :", GroupBox1), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(CheckBox25, 1, 0, 1, 2);
    grid->addWidget(CheckBox27, 2, 0, 1, 2);
    grid->addWidget(rowLabel("Comment :", GroupBox1), 3, 0);
    grid->addWidget(Edit2, 3, 1, 1, 2);
    grid->addWidget(rowLabel("Data separator :", GroupBox1), 4, 0);
    grid->addWidget(RadioButton1, 4, 1);
    grid->addWidget(RadioButton2, 5, 1);
    grid->addWidget(ComboBox2, 5, 2);
    grid->addWidget(rowLabel("Decimal separator :", GroupBox1), 6, 0);
    grid->addWidget(ComboBox3, 6, 1);
    grid->addWidget(CheckBox26, 7, 0, 1, 3);
    auto* presets = new QHBoxLayout;
    presets->addWidget(Button5);
    presets->addWidget(Button6);
    presets->addStretch();
    grid->addLayout(presets, 8, 0, 1, 3);
}

// The buttons along the foot of the window.
QHBoxLayout* TfrmSelLogVar::buildButtonRow()
{
    ButtonCheckAll = new QPushButton(QStringLiteral("&Check all"), this);
    Button1 = new QPushButton(QStringLiteral("&Uncheck all"), this);
    ButtonAccept = new QPushButton(QStringLiteral("&Accept"), this);
    ButtonExit = new QPushButton(QStringLiteral("E&xit menu"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ButtonCheckAll, Button1, ButtonAccept, ButtonExit})
        buttons->addWidget(b);
    buttons->addStretch();
    return buttons;
}

// The handlers of the boxes and buttons; every tick marks the selection modified.
void TfrmSelLogVar::connectHandlers()
{
    // The signal is clicked, not toggled: it comes from the user's click and not from setChecked,
    // so RestoreSelection can set the boxes without marking the selection modified.
    for (QCheckBox* box : variables_)
        connect(box, &QCheckBox::clicked, this, [this] { guarded([this] { ModifySelect(); }); });
    onClick(ButtonCheckAll, [this] { ButtonCheckAllClick(); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(ButtonAccept, [this] { ButtonAcceptClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(RadioButton1, [this] { RadioButton1Click(); });
    onClick(RadioButton2, [this] { RadioButton2Click(); });
}

// Column 0 holds the captions and each panel takes three columns, with its boxes in the middle
// one: panels 0 to 3 have them in columns 2, 5, 8 and 11.
int TfrmSelLogVar::linePanelColumn(int panel)
{
    return 2 + 3 * panel;
}

// A box is visible only when its panel is shown and its own entry in `boxes` is true, so a single
// call both hides a panel and restores boxes hidden earlier.
void TfrmSelLogVar::showLinePanel(int panel, bool shown, const std::array<bool, 6>& boxes)
{
    linePanels_[panel]->setVisible(shown);
    lineHeaders_[panel]->setVisible(shown);
    for (int k = 0; k < 6; ++k)
        CheckBox[panel * 6 + k + 1]->setVisible(shown && boxes[k]);
    // A hidden line takes no room, its margins included.
    const int margin = shown ? LINE_PANEL_MARGIN : 0;
    lineGrid_->setColumnMinimumWidth(linePanelColumn(panel) - 1, margin);
    lineGrid_->setColumnMinimumWidth(linePanelColumn(panel) + 1, margin);
}

// Escape takes the same way out as the exit button, so unaccepted ticks are still asked about;
// other keys are left alone and give false.
bool TfrmSelLogVar::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    return false;
}

// Restoring first makes the ticks match the options in force and clears selectionModified, so a
// new showing begins without changes left to accept.
void TfrmSelLogVar::FormShow()
{
    RestoreSelection();
    ShowValues();
}

// Works on one copy of the readings record, so the boxes are filled from the same set of values,
// and lays out the panels before writing into them.
void TfrmSelLogVar::ShowValues()
{
    const InstrumentVars& vars = instrumentVars;
    const ReadingsRecord r = vars.readings;
    const int mainMode = vars.settings.mainMode;
    const int n = lineCount(vars.settings);
    // The previous count goes in as the last argument, which is why it lives outside the window.
    // Without a main window the access level counts as Service.
    hiddenLineCount = hiddenLines(mainMode, forms::selCon ? forms::selCon->AccessMode : Access::Service, hiddenLineCount);
    const ReadingsLines lines = readingsLines(vars);

    // A box hidden for one main mode comes back once its line is in use again.
    const int shownLines = std::clamp(n - hiddenLineCount, 0, MAX_GAS_LINES);
    // Panels below shownLines are shown, the rest hidden: three lines with one hidden give panels
    // 0 and 1. In mode 4 the third panel keeps only its three concentration rows; in mode 6 the
    // last line keeps only position and amplitude.
    for (int p = 0; p < 4; ++p) {
        std::array<bool, 6> boxes{true, true, true, true, true, true};
        if (mainMode == 4 && p == 2)
            boxes[3] = boxes[4] = boxes[5] = false;
        if (mainMode == 6 && p == n - 1)
            boxes[0] = boxes[1] = boxes[2] = boxes[3] = false;
        showLinePanel(p, p < shownLines, boxes);
    }
    for (int i = 0; i < shownLines; ++i) {
        // Above mode 4 the last line borrows the unit of the line before it: with n = 3, line
        // index 2 uses unit 1. The test i > 0 keeps a lone line on its own unit instead of index
        // -1.
        const int unitLine = mainMode > 4 && i == n - 1 && i > 0 ? i - 1 : i;
        // The pointer refers into `lines`, which must therefore outlive its use; it is a local of
        // the whole method.
        const char* unit = lines.unitName[unitLine].c_str();
        lineHeaders_[i]->setText(mainMode == 4 && i == n - 1 ? toQ(lines.gasName[i] + "-in")
                                                             : toQ(lines.gasName[i]));
        QCheckBox* const* box = &variables_[i * 6];
        // For the last line in mode 6 these four boxes are hidden above and are not written;
        // position and amplitude below are filled for each shown line.
        if (!(mainMode == 6 && i == n - 1)) {
            const char* format = lines.concFormat[i];
            showReading(box[0], selectionValueText(format, r.gasConcInst[i], unit));
            showReading(box[1], selectionValueText(format, r.gasConcAvg[i], unit));
            showReading(box[2], selectionValueText(format, r.gasConcVar[i], unit));
            showReading(box[3], readingText("%.3f", r.lineWidth[i]));
        }
        showReading(box[4], readingText("%.2f", r.linePosition[i]));
        showReading(box[5], readingText("%.3f", r.peakSignal[i]));
    }

    showReading(LabelTransmisVal, readingText("%.2f", r.transmission));
    showReading(LabelGasTempVal, readingText("%.2f", double(kelvinToUnit(r.gasTemperature, UNIT_C))));
    showReading(LabelGasPressVal, readingText("%.4g", r.gasPressure));
    showReading(LabelDryConvtVal, readingText("%.3f", r.dryConversionFactor));
    const bool spectral = mainMode > 4;
    Panel7->setVisible(spectral);
    // The n > 0 test guards the index n - 1 when no gas line is in use. Here the last line's own
    // unit is used, not the borrowed one from the loop above.
    if (spectral && n > 0) {
        const char* format = lines.concFormat[n - 1];
        const char* unit = lines.unitName[n - 1].c_str();
        showReading(Label67, selectionValueText(format, r.spectralTempInst, unit));
        showReading(Label68, selectionValueText(format, r.spectralTempAv, unit));
        showReading(Label69, selectionValueText(format, r.spectralTempVar, unit));
    }
    Label50->setText(QString::number(r.maxDirect));
    Label51->setText(QString::number(r.darkDirect));
    showReading(Label52, readingText("%.3f", r.laserTemp));
    showReading(Label53, readingText("%.3f", r.laserTempErr));
    showReading(Label54, readingText("%.3f", r.peltierPump));
    showReading(Label55, readingText("%.3f", r.modAmpl));
    showReading(Label56, readingText("%.1f", r.tuTemp));
    showReading(Label57, readingText("%.1f", r.ruTemp));
    showReading(Label75, readingText("%.3f", r.inputExtra));
    const bool airSensor = vars.settings.airPressSensor != 0;
    Label49->setVisible(airSensor);
    Label58->setVisible(airSensor);
    if (airSensor)
        showReading(Label58, readingText("%.3f", r.airPressure));
}

// Copies the window's settings into the global textLogOptions. snprintf cuts a text that is too
// long for its field and always ends it with a zero.
void TfrmSelLogVar::AcceptSelection()
{
    TextLogOptions& o = textLogOptions;
    o.includeHeader = CheckBox25->isChecked() ? 1 : 0;
    std::snprintf(o.commentPrefix, sizeof o.commentPrefix, "%s", fromQ(Edit1->text()).c_str());
    std::snprintf(o.lineEnd, sizeof o.lineEnd, "%s", "\n");
    o.fixedWidth = RadioButton1->isChecked() ? 1 : 0;
    const QString separator = ComboBox2->currentText();
    // "Tab" and "Space" become their characters, ";" and ":" stand for themselves, and no text
    // gives a zero character. The choice is stored in multiple space mode too.
    o.separator = separator == QStringLiteral("Tab")     ? '\t'
                  : separator == QStringLiteral("Space") ? ' '
                  : separator.isEmpty()                  ? '\0'
                                                         : separator.at(0).toLatin1();
    const QString decimal = ComboBox3->currentText();
    o.decimalChar = decimal.isEmpty() ? '.' : decimal.at(0).toLatin1();
    o.includeComment = CheckBox27->isChecked() ? 1 : 0;
    std::snprintf(o.comment, sizeof o.comment, "%s", fromQ(Edit2->text()).c_str());
    o.namesOnTop = CheckBox26->isChecked() ? 1 : 0;
    for (int flag = 0; flag < SEL_LOG_VARIABLES; ++flag)
        o.columns[flag] = variables_[flag]->isChecked() ? 1 : 0;
    // The ticks and the options now agree, so a close that follows has nothing to ask.
    selectionModified = false;
}

// The way back from AcceptSelection, for the column ticks: unaccepted ones are replaced by those
// in textLogOptions.
void TfrmSelLogVar::RestoreSelection()
{
    for (int flag = 0; flag < SEL_LOG_VARIABLES; ++flag)
        variables_[flag]->setChecked(textLogOptions.columns[flag] != 0);
    selectionModified = false;
}

void TfrmSelLogVar::ModifySelect()
{
    selectionModified = true;
}

// Collects the boxes that the check all and uncheck all buttons act on. With three lines shown in
// mode 4, checking takes 6 + 6 + 3 line boxes, 4 general and 10 extra readings, 29 in all;
// unchecking takes 32.
std::vector<QCheckBox*> TfrmSelLogVar::checkAllSet(bool allOfPanel3) const
{
    std::vector<QCheckBox*> set;
    const int mainMode = instrumentVars.settings.mainMode;
    for (int p = 0; p < 3; ++p) {
        // isHidden tells whether the panel itself was hidden, whereas isVisible would also be
        // false whenever the window is not on screen.
        if (linePanels_[p]->isHidden())
            continue;
        // The last three boxes of the third panel are not shown in mode 4, so they are not ticked
        // unseen. Unchecking passes true and clears them as well, since a tick may remain from
        // another mode.
        const int count = p == 2 && mainMode == 4 && !allOfPanel3 ? 3 : 6;
        for (int k = 0; k < count; ++k)
            set.push_back(variables_[p * 6 + k]);
    }
    for (int flag = 18; flag <= 21; ++flag)
        set.push_back(variables_[flag]);
    if (!Panel7->isHidden())
        for (int flag = 22; flag <= 24; ++flag)
            set.push_back(variables_[flag]);
    for (int flag = 25; flag <= 34; ++flag)
        set.push_back(variables_[flag]);
    return set;
}

void TfrmSelLogVar::ButtonCheckAllClick()
{
    for (QCheckBox* box : checkAllSet(false))
        box->setChecked(true);
    // Set by hand because setChecked does not emit the clicked signal that leads to ModifySelect.
    selectionModified = true;
}

void TfrmSelLogVar::Button1Click()
{
    for (QCheckBox* box : checkAllSet(true))
        box->setChecked(false);
    selectionModified = true;
}

// Accepting must come before closing: it clears selectionModified, and FormClose would otherwise
// ask about a selection the user has just accepted.
void TfrmSelLogVar::ButtonAcceptClick()
{
    AcceptSelection();
    Close();
}

void TfrmSelLogVar::ButtonExitClick()
{
    Close();
}

// Yes stores the ticks, no puts the boxes back to the stored ones; either way selectionModified
// ends up false. The log window is then brought up again if it exists.
void TfrmSelLogVar::FormClose()
{
    if (selectionModified) {
        if (askYesNo("Accept logging parameters?"))
            AcceptSelection();
        else
            RestoreSelection();
    }
    if (frmLogReadings)
        showOrFocusForm(frmLogReadings);
}

void TfrmSelLogVar::Button5Click()
{
    CheckBox25->setChecked(true);
    Edit1->setText(QStringLiteral("# "));
    RadioButton1->setChecked(true);
    // Called directly because setChecked on the radio button emits no clicked signal, and the
    // separator list would stay enabled.
    RadioButton1Click();
    ComboBox3->setCurrentIndex(0);
    CheckBox26->setChecked(false);
}

void TfrmSelLogVar::Button6Click()
{
    Edit1->setText(QStringLiteral("\" "));
    RadioButton2->setChecked(true);
    // Enables the separator list for the same reason; index 0 then selects Tab, and index 0 of the
    // decimal list the period.
    RadioButton2Click();
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    CheckBox26->setChecked(true);
}

void TfrmSelLogVar::RadioButton1Click()
{
    ComboBox2->setEnabled(false);
}

void TfrmSelLogVar::RadioButton2Click()
{
    ComboBox2->setEnabled(true);
}
