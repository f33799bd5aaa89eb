/*
 * Builds the measurements window and keeps its labels in step with instrumentVars. ShowReadings
 * turns the newest values into texts through readingsLines and readingsTexts, at most once per
 * update period, and writes them into labels that the build methods created. Clicks on plain
 * labels, hover colours and the end of in-place editing come in through eventFilter. The measure
 * mode and the update period are edited in controls that appear on demand and commit in
 * MeasureModeExit and EditUpdatePeriodExit. The access level decides whether closing returns to
 * the service menu or ends the program.
 */
#include "kx6InstReadText.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QSpacerItem>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/protocol.h"
#include "link/requests.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6ReadThread.h"
#include "readings/kx6SelLogVar.h"
#include "readings/reading_caption.h"
#include "readings/readings_text.h"

namespace {

// The row titles and each value column are separate panels with their own layouts. A common
// minimum height is what keeps their rows level with one another.
constexpr int ROW_HEIGHT = 16;

QLabel* newLabel(QWidget* parent, const char* text, int minWidth, int minHeight = ROW_HEIGHT)
{
    return new RowLabel(toQ(text), QSize(minWidth, minHeight), parent);
}

void setBold(QLabel* label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
}

QLabel* newBoldLabel(QWidget* parent, int minWidth)
{
    QLabel* label = newLabel(parent, "", minWidth);
    setBold(label);
    return label;
}

// Points at the members that are to hold the two labels, so one table can create, store and place
// them.
struct CaptionRow {
    QLabel** caption;
    QLabel** value;
    const char* text;
};

// Rows of a caption and its right-aligned value.
void addCaptionRows(QGridLayout* grid, QWidget* parent, std::initializer_list<CaptionRow> rows, QSize caption,
                    QSize value)
{
    grid->setVerticalSpacing(0);
    int r = 0;
    for (const CaptionRow& row : rows) {
        grid->addWidget(*row.caption = newLabel(parent, row.text, caption.width(), caption.height()), r, 0);
        grid->addWidget(*row.value = newLabel(parent, "", value.width(), value.height()), r, 1);
        (*row.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ++r;
    }
}

// A panel whose labels stand one under the other, row by row.
QVBoxLayout* columnLayout(QFrame* panel)
{
    auto* column = new QVBoxLayout(panel);
    // Margins and spacing are zero in each such panel; a difference in one of them would shift its
    // rows against its neighbours.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Qt does not paint a child label's own background from the palette unless auto-fill is on, so
// both settings are needed.
void setBackground(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// A focus loss that moves to another control of this window, not one to the
// control's own pop-up or to another window.
bool leavesControl(QEvent* event)
{
    // The cast is valid for focus events alone, so callers must test for FocusOut first. Opening
    // the combo box's list is a focus loss with the pop-up reason; treating it as leaving would
    // commit and hide the box before a choice is made.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

std::string preferenceCaption(const char* name, const std::string& value)
{
    return std::string(name) + " (" + value + ")";
}

// Position of the sender in the list, counted from 0; a sender that is not in the list gives 0 as
// well. The callers rely on the order: with {N12, N22, N32, N42}, N32 gives 2.
int actionIndex(QAction* sender, std::initializer_list<QAction*> items)
{
    int index = 0;
    for (QAction* item : items) {
        if (item == sender)
            return index;
        ++index;
    }
    return 0;
}

}  // namespace

// The build methods create the panels and store them in members, so layOutClient has to run after
// those whose panels it places. The captions come last, because they need the menus and read their
// values from forms::selCon, which must exist by then.
TfrmInstReadText::TfrmInstReadText(QWidget* parent) : TForm(parent)
{
    setCaption(" Measurements");
    // The customised flags name the title bar parts one by one; there is no maximise button among
    // them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The menu bar sits above a client area of at least the design's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    layout->setMenuBar(MainMenu1);
    auto* client = new QWidget(this);
    // Lets eventFilter see presses on the empty background, which end the editing of the update
    // period.
    client->installEventFilter(this);
    layout->addWidget(client);

    buildPreferencesMenu();
    QHBoxLayout* statusRow = buildStatusRow(client);
    QHBoxLayout* table = buildLineTable(client);
    buildSpectralPanel(client);
    QGridLayout* values = buildValueRows(client);
    buildExtraReadings(client);
    buildExtraToggle(client);
    QVBoxLayout* buttonColumn = buildButtonColumn(client);
    layOutClient(client, statusRow, table, values, buttonColumn);
    buildGasParamMenu();

    // Out-of-range stored periods count as missing: a bad option must never
    // make the readings loop poll without pause.
    logSettings.updatePeriod = registryUpdatePeriod();
    updatePreferenceCaptions();
}

void TfrmInstReadText::buildPreferencesMenu()
{
    Preferences = MainMenu1->addMenu(QStringLiteral("Preferences"));
    Preferences->setToolTipsVisible(true);
    prefNotifyOnOK = Preferences->addMenu(QStringLiteral("Notify on success"));
    prefNotifyOnOK->menuAction()->setToolTip(QStringLiteral("Show message box also on success"));
    notifyFalse = prefNotifyOnOK->addAction(QStringLiteral("False"));
    notifyFalse->setToolTip(QStringLiteral("Don't show message box on success"));
    notifyTrue = prefNotifyOnOK->addAction(QStringLiteral("True"));
    notifyTrue->setToolTip(QStringLiteral("Show message box also on success"));
    prefUploadOnEnter = Preferences->addMenu(QStringLiteral("Upload on Enter"));
    prefUploadOnEnter->menuAction()->setToolTip(
        QStringLiteral("Upload to instrument when perssing  Enter key in an Edit field"));
    uploadFalse = prefUploadOnEnter->addAction(QStringLiteral("False"));
    uploadFalse->setToolTip(
        QStringLiteral("Don't Upload to instrument when perssing  Enter key in a parameter Edit field"));
    uploadTrue = prefUploadOnEnter->addAction(QStringLiteral("True"));
    uploadTrue->setToolTip(QStringLiteral("Upload to instrument when perssing  Enter key in a parameter Edit field"));
    prefPlotLineWidth = Preferences->addMenu(QStringLiteral("Plot Line Width"));
    N12 = prefPlotLineWidth->addAction(QStringLiteral("1"));
    N22 = prefPlotLineWidth->addAction(QStringLiteral("2"));
    N32 = prefPlotLineWidth->addAction(QStringLiteral("3"));
    N42 = prefPlotLineWidth->addAction(QStringLiteral("4"));
    // A QMenu shows the tool tips of its actions only when told to, so each submenu has to be
    // switched on as well.
    for (QMenu* menu : {prefNotifyOnOK, prefUploadOnEnter, prefPlotLineWidth})
        menu->setToolTipsVisible(true);
    // The action is captured by value, because the loop variable is gone when the signal fires.
    // The handler compares it with the menu's actions to find the choice.
    for (QAction* item : {notifyFalse, notifyTrue})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { NotifyOnOkClick(item); }); });
    for (QAction* item : {uploadFalse, uploadTrue})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { UploadOnEnterClick(item); }); });
    for (QAction* item : {N12, N22, N32, N42})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { PlotLineWidthClick(item); }); });
}

// The status line, with the measure mode and its switch at the right.
QHBoxLayout* TfrmInstReadText::buildStatusRow(QWidget* client)
{
    Label70 = newLabel(client, "Status:", 0);
    Label2 = newBoldLabel(client, 150);
    Label1 = newLabel(client, "Serial No.:", 0);
    Label71 = newBoldLabel(client, 92);
    Label35 = newLabel(client, "SERVICE", 50);
    Label35->setAlignment(Qt::AlignCenter);
    setBackground(Label35, Qt::yellow);
    // ShowReadings shows it while the readings report service mode.
    Label35->hide();
    ButtonMeasureMode = new QPushButton(QStringLiteral("Mode:"), client);
    LabelMeasureMode = newBoldLabel(client, 110);
    // A click on the mode text opens the combo box just as the button does, and eventFilter is
    // what turns that click into a call.
    LabelMeasureMode->installEventFilter(this);
    ComboBoxMeasureMode = new QComboBox(client);
    // The entries are added in mode order, so an entry's index is the mode number that
    // MeasureModeExit sends.
    for (const char* name : MEASURE_MODE_NAMES)
        ComboBoxMeasureMode->addItem(toQ(name));
    ComboBoxMeasureMode->hide();
    ComboBoxMeasureMode->installEventFilter(this);
    onClick(ButtonMeasureMode, [this] { MeasureModeClick(); });
    onEnter(ComboBoxMeasureMode, [this] {
        // Moving the focus makes the combo box lose it, and eventFilter then calls
        // MeasureModeExit, which hides the box. The visibility test below keeps the commit from
        // running twice.
        ButtonMeasureMode->setFocus();
        // Without a focus change (the window inactive) the commit still happens.
        if (ComboBoxMeasureMode->isVisible())
            MeasureModeExit();
    });
    auto* statusRow = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{Label70, Label2, Label1, Label71, Label35})
        statusRow->addWidget(w);
    statusRow->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonMeasureMode, LabelMeasureMode, ComboBoxMeasureMode})
        statusRow->addWidget(w);
    return statusRow;
}

// The gas-line table: row titles, then one column per line.
QHBoxLayout* TfrmInstReadText::buildLineTable(QWidget* client)
{
    auto* table = new QHBoxLayout;
    table->setSpacing(1);
    Panel9 = new QFrame(client);
    QVBoxLayout* titleColumn = columnLayout(Panel9);
    const char* rowTitles[7] = {"",          "Concentration Inst", "Concentration Avg", "Concentration Std",
                                "Line width", "Line position",      "Line amplitude"};
    QLabel* titles[7];
    for (int r = 0; r < 7; ++r)
        titleColumn->addWidget(titles[r] = newLabel(Panel9, rowTitles[r], 130));
    titleColumn->addStretch();
    table->addWidget(Panel9);
    // The last three titles are kept because showExtraReadings hides them together with rows 4 to
    // 6 of the columns.
    Label78 = titles[4];
    Label79 = titles[5];
    Label80 = titles[6];
    QFrame** panels[4] = {&Panel1, &Panel2, &Panel3, &Panel4};
    for (int c = 0; c < 4; ++c) {
        QFrame* panel = *panels[c] = new QFrame(client);
        QVBoxLayout* rows = columnLayout(panel);
        for (int r = 0; r < 7; ++r) {
            // column[c][r] is gas line c, row r: 0 is the heading, 1 to 3 the concentrations, and
            // 4 to 6 the line's width, position and amplitude.
            rows->addWidget(column[c][r] = newLabel(panel, "", 99));
            column[c][r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        rows->addStretch();
        setBold(column[c][0]);
        // Hidden until ShowReadings knows how many columns there are.
        panel->hide();
        table->addWidget(panel);
    }
    table->addStretch();
    return table;
}

// The spectral temperatures.
void TfrmInstReadText::buildSpectralPanel(QWidget* client)
{
    Panel7 = new QFrame(client);
    auto* spectral = new QGridLayout(Panel7);
    spectral->setContentsMargins(0, 0, 0, 0);
    addCaptionRows(spectral, Panel7,
                   {
                       {&Label63, &Label67, "Spectral Temp. Inst"},
                       {&Label33, &Label68, "Spectral Temp. Avg"},
                       {&Label34, &Label69, "Spectral Temp. Std"},
                   },
                   QSize(130, ROW_HEIGHT), QSize(104, ROW_HEIGHT));
    // ShowReadings shows the panel when the texts include spectral temperatures.
    Panel7->hide();
}

// Single values; three captions open the configuration editor.
QGridLayout* TfrmInstReadText::buildValueRows(QWidget* client)
{
    auto* values = new QGridLayout;
    addCaptionRows(values, client,
                   {
                       {&LabelTransmisCapt, &LabelTransmisVal, "Transmission (%)"},
                       {&LabelGasTempCapt, &LabelGasTempVal, "Gas Temperature (C)"},
                       {&LabelGasPressCapt, &LabelGasPressVal, "Gas Pressure (Bar abs.)"},
                       {&LabelDryConvtCapt, &LabelDryConvtVal, "Dry conversion factor"},
                   },
                   QSize(170, 18), QSize(64, 18));
    // These labels act as links: the event filter gives them their click and their blue hover
    // colour. The transmission caption has neither.
    for (QLabel* caption : {LabelGasTempCapt, LabelGasPressCapt, LabelDryConvtCapt}) {
        caption->setCursor(Qt::PointingHandCursor);
        caption->installEventFilter(this);
    }
    return values;
}

// The extra readings: a panel of captions beside a panel of values.
void TfrmInstReadText::buildExtraReadings(QWidget* client)
{
    Panel5 = new QFrame(client);
    Panel6 = new QFrame(client);
    QVBoxLayout* extraCaptions = columnLayout(Panel5);
    QVBoxLayout* extraValues = columnLayout(Panel6);
    struct Extra {
        QLabel** value;
        const char* caption;
    };
    // ShowReadings pairs these value labels with texts.extra through an array of its own, so a new
    // row has to be added there too, at the matching index.
    const Extra extras[] = {
        {&Label50, "Max. Direct"},          {&Label51, "Dark Direct"},
        {&Label52, "Laser temp. (V)"},      {&Label53, "Laser temp. err. (V)"},
        {&Label54, "Peltier pump (A)"},     {&Label55, "Modulation ampl. (V)"},
        {&Label56, "TU temperature (C)"},   {&Label57, "RU temperature (C)"},
        {&Label75, "Extra current input (mA)"}, {&Label58, "Air pressure (Bar abs.)"},
    };
    for (const Extra& extra : extras) {
        QLabel* caption = newLabel(Panel5, extra.caption, 140);
        extraCaptions->addWidget(caption);
        // The air pressure row can be hidden on its own, so its caption is kept as well as its
        // value.
        if (extra.value == &Label58)
            Label49 = caption;
        extraValues->addWidget(*extra.value = newLabel(Panel6, "", 50));
        (*extra.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    extraCaptions->addStretch();
    extraValues->addStretch();
}

// The panel that shows and hides the extra readings.
void TfrmInstReadText::buildExtraToggle(QWidget* client)
{
    Panel8 = new QFrame(client);
    Panel8->setFrameShape(QFrame::Panel);
    Panel8->setLineWidth(2);
    Panel8->setCursor(Qt::PointingHandCursor);
    Panel8->installEventFilter(this);
    // The Tag holds the state of the switch: 1 while the extra readings are shown, 0 while they
    // are hidden. showExtraReadings sets it and ShowReadings reads it.
    setTag(Panel8, 1);
    // The label only shows the caption; the hidden button carries Alt+H.
    auto* panelCaption = new QLabel(QStringLiteral("S<u>h</u>ow extra readings"), Panel8);
    panelCaption->setTextFormat(Qt::RichText);
    panelCaption->setAlignment(Qt::AlignCenter);
    // Presses pass through the caption to Panel8, the widget that the event filter watches.
    panelCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* panelLayout = new QHBoxLayout;
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->addWidget(panelCaption);
    layOutAtLeast(Panel8, panelLayout, QSize(190, 24));
    SB1dummy = new QPushButton(QStringLiteral("&h"), Panel8);
    SB1dummy->setFocusPolicy(Qt::NoFocus);
    SB1dummy->hide();
    onClick(SB1dummy, [this] { SpeedButton1Click(); });
    // A hidden button's mnemonic does not fire, so the window carries it.
    auto* altH = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_H), this);
    connect(altH, &QShortcut::activated, SB1dummy, &QPushButton::click);
}

// The tool buttons, the update period and Exit, one under the other.
QVBoxLayout* TfrmInstReadText::buildButtonColumn(QWidget* client)
{
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(2);
    // The column's design width; the buttons grow with their captions.
    auto* columnWidth = new QSpacerItem(183, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    buttonColumn->addSpacerItem(columnWidth);
    addToolButtons(buttonColumn, client);
    ButtonUpdatePeriod = new QPushButton(QStringLiteral("Screen &update period (s)"), client);
    onClick(ButtonUpdatePeriod, [this] { ButtonUpdatePeriodClick(); });
    EditUpdatePeriod = new QLineEdit(QStringLiteral("5"), client);
    EditUpdatePeriod->setMaxLength(4);
    // Wide enough for four digits in the current font plus 12 pixels, and never below 40 pixels.
    EditUpdatePeriod->setFixedWidth(std::max(40, EditUpdatePeriod->fontMetrics().horizontalAdvance("0000") + 12));
    EditUpdatePeriod->hide();
    EditUpdatePeriod->installEventFilter(this);
    // The column holds the period's button beside its edit from the start, so
    // that the window keeps its width while the period is edited.
    columnWidth->changeSize(std::max(183, ButtonUpdatePeriod->sizeHint().width() + EditUpdatePeriod->width()), 0,
                            QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Enter commits here, while leaving the field commits through eventFilter; both end in
    // EditUpdatePeriodExit.
    onEnter(EditUpdatePeriod, [this] { EditUpdatePeriodExit(); });
    // The edit, while shown, takes its width from the button.
    auto* periodRow = new QHBoxLayout;
    periodRow->setSpacing(0);
    periodRow->addWidget(ButtonUpdatePeriod);
    periodRow->addWidget(EditUpdatePeriod);
    buttonColumn->addSpacing(8);
    buttonColumn->addLayout(periodRow);
    ButtonExit = new QPushButton(QStringLiteral("E&xit"), client);
    onClick(ButtonExit, [this] { ButtonExitClick(); });
    buttonColumn->addSpacing(10);
    buttonColumn->addWidget(ButtonExit);
    buttonColumn->addStretch();
    return buttonColumn;
}

// The buttons of the tool windows.
void TfrmInstReadText::addToolButtons(QVBoxLayout* buttonColumn, QWidget* client)
{
    // One button: the member that keeps it, its caption and the method it calls.
    struct ButtonRow {
        QPushButton** button;
        const char* caption;
        void (TfrmInstReadText::*handler)();
    };
    // A single & marks the shortcut letter and && prints an ampersand. The buttons appear in the
    // order of the table.
    const ButtonRow buttons[] = {
        {&Button1, "&Plot readings", &TfrmInstReadText::Button1Click},
        {&Button2, "&Second harmonic signal", &TfrmInstReadText::Button2Click},
        {&Button3, "&Log readings", &TfrmInstReadText::Button3Click},
        {&Button4, "View &error log", &TfrmInstReadText::Button4Click},
        {&Button5, "&Measurement configuration", &TfrmInstReadText::Button5Click},
        {&ButtonGasParam, "G&as specific parameters", &TfrmInstReadText::ButtonGasParamClick},
        {&Button7, "&Calibrate instrument", &TfrmInstReadText::Button7Click},
        {&Button11, "&TCP/IP && modem configuration", &TfrmInstReadText::Button11Click},
        {&Button8, "&File download / upload", &TfrmInstReadText::Button8Click},
        {&Button13, "Ma&nual instrument control", &TfrmInstReadText::Button13Click},
        {&Button12, "Ab&out", &TfrmInstReadText::Button12Click},
    };
    for (const ButtonRow& b : buttons) {
        *b.button = new QPushButton(toQ(b.caption), client);
        // The handler is copied into the lambda, since the table lives no longer than this method
        // while the button goes on using it.
        onClick(*b.button, [this, handler = b.handler] { (this->*handler)(); });
        buttonColumn->addWidget(*b.button);
    }
}

// The client area: the status line over the readings and the button column.
void TfrmInstReadText::layOutClient(QWidget* client, QLayout* statusRow, QLayout* table, QLayout* values,
                                    QLayout* buttonColumn)
{
    // Places the panels that the earlier build methods made: spectral temperatures and single
    // values at the left, extra readings with their switch beside them, and the gas-line table
    // above both.
    auto* lowerLeft = new QVBoxLayout;
    lowerLeft->addWidget(Panel7);
    lowerLeft->addLayout(values);
    lowerLeft->addStretch();
    auto* extraRow = new QHBoxLayout;
    extraRow->setSpacing(0);
    extraRow->addWidget(Panel5);
    extraRow->addWidget(Panel6);
    auto* lowerRight = new QVBoxLayout;
    lowerRight->addLayout(extraRow);
    lowerRight->addWidget(Panel8);
    lowerRight->addStretch();
    auto* lower = new QHBoxLayout;
    lower->addLayout(lowerLeft);
    lower->addLayout(lowerRight);
    lower->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(table);
    left->addSpacing(4);
    left->addLayout(lower);
    left->addStretch();
    auto* body = new QHBoxLayout;
    // The stretch factor gives spare width to the readings, so the button column keeps the width
    // it asks for.
    body->addLayout(left, 1);
    body->addLayout(buttonColumn);
    auto* clientLayout = new QVBoxLayout;
    // The client area under the menu bar is laid out as a window's content.
    clientLayout->setContentsMargins(windowMargin(), windowMargin(), windowMargin(), windowMargin());
    clientLayout->setSpacing(windowSpacing());
    clientLayout->addLayout(statusRow);
    clientLayout->addLayout(body);
    // The design's width; the height is what the rows take, with no band below them.
    layOutAtLeast(client, clientLayout, QSize(631, 0));
}

// The pop-up of "Gas specific parameters": which line to edit.
void TfrmInstReadText::buildGasParamMenu()
{
    // The texts here are placeholders; ButtonGasParamClick rewrites the captions and picks the
    // visible items before each pop-up.
    PopupMenuGasParam = new QMenu(this);
    N11 = PopupMenuGasParam->addAction(QStringLiteral("1"));
    N21 = PopupMenuGasParam->addAction(QStringLiteral("2"));
    N31 = PopupMenuGasParam->addAction(QStringLiteral("3"));
    N41 = PopupMenuGasParam->addAction(QStringLiteral("4"));
    for (QAction* item : {N11, N21, N31, N41})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { LinenoSelect(item); }); });
}

// Maps the label numbers 3 to 30 onto the table, seven to a column. Number 12 has index 9, so it
// is column 1, row 2. Other numbers give a null pointer, which the caller has to expect.
QLabel* TfrmInstReadText::label(int number) const
{
    const int index = number - 3;
    if (index < 0 || index >= 28)
        return nullptr;
    return column[index / 7][index % 7];
}

// The menu titles show the current choices, for example "Plot Line Thickness (2)". They do not
// follow the settings by themselves, so each handler that changes one calls this afterwards.
void TfrmInstReadText::updatePreferenceCaptions()
{
    prefNotifyOnOK->setTitle(toQ(preferenceCaption("Notify on success", forms::selCon->NotifyOnOK ? "True" : "False")));
    prefUploadOnEnter->setTitle(
        toQ(preferenceCaption("Upload on Enter", forms::selCon->UploadOnEnter ? "True" : "False")));
    prefPlotLineWidth->setTitle(
        toQ(preferenceCaption("Plot Line Thickness", std::to_string(forms::selCon->PlotLineWidth))));
}

// Works in two parts. The names, units, formats and hidden line count are refreshed at each call,
// while the labels are rewritten only when the update period has run out, so it may be called far
// more often than the screen changes.
void TfrmInstReadText::ShowReadings()
{
    const InstrumentVars& vars = instrumentVars;
    const int mainMode = vars.settings.mainMode;

    const ReadingsLines lines = readingsLines(vars);
    for (int i = 0; i < 3; ++i) {
        gasName[i] = lines.gasName[i];
        unitName[i] = lines.unitName[i];
        nameSuffix[i] = lines.nameSuffix[i];
    }
    std::memcpy(concFormat_, lines.concFormat, sizeof concFormat_);
    // The per-line buffers are filled for at most three lines, even if the count is higher. An
    // entry at or past the count keeps its earlier format.
    for (int i = 0; i < lines.count && i < 3; ++i)
        std::memcpy(lineConcFormat[i], lines.lineConcFormat[i], sizeof lineConcFormat[i]);
    // The previous count goes in as an argument, so the result may depend on the call before.
    hiddenLineCount = hiddenLines(mainMode, forms::selCon->AccessMode, hiddenLineCount);

    // In main mode 4 the third column has no width, position or amplitude. This runs ahead of the
    // time check, so a change of mode hides them without waiting for the next display.
    // showExtraReadings keeps the same exception.
    if (mainMode == 4) {
        for (int r = 4; r < 7; ++r)
            column[2][r]->hide();
    }

    const std::int64_t t = platform::tickMs() / 1000;
    // Counted in whole seconds. Shown at 100 with a period of 5, the labels are next written at
    // 105, and calls from 101 to 104 end here. A changed period takes effect after the next
    // display, since the time of that one is already fixed.
    if (t < nextShowTime)
        return;
    nextShowTime = t + logSettings.updatePeriod;

    ReadingsState state;
    // The counter belongs to the reading thread, hence the atomic load. One failure is enough to
    // show the connection as lost.
    state.noConnection = forms::selCon->ReadingsThread->FailCount.load() != 0;
    state.measureModeSetting = measureModeSetting;
    state.temperatureUnit = forms::calls.temperatureUnit();
    state.pressureUnit = forms::calls.pressureUnit();
    state.hiddenLineCount = hiddenLineCount;
    const ReadingsTexts texts = readingsTexts(vars, lines, state);

    Label2->setText(toQ(texts.status));
    // The normal colour is set as explicitly as the red one; otherwise the red would stay after
    // the connection has come back.
    setBackground(Label2, texts.noConnection ? QColor(Qt::red) : palette().color(QPalette::Button));
    Label35->setVisible(texts.serviceMode);
    // Also replaces the ". . ." that ChangeMeasureMode leaves there after a successful request.
    LabelMeasureMode->setText(toQ(texts.measureMode));
    Label71->setText(toQ(texts.serial));

    QFrame* panels[4] = {Panel1, Panel2, Panel3, Panel4};
    for (int i = 0; i < 4; ++i) {
        panels[i]->setVisible(i < texts.columns);
        // Columns past the count are hidden and keep their old texts.
        if (i >= texts.columns)
            continue;
        // The last column of main mode 6 keeps its concentrations and line width.
        column[i][0]->setText(toQ(texts.column[i][0]));
        // The test lets rows 5 and 6, position and amplitude, through for each shown column, even
        // when the column has no concentrations to show.
        for (int r = 1; r < 7; ++r)
            if (texts.concentrations[i] || r > 4)
                showReading(column[i][r], texts.column[i][r]);
    }

    showReading(LabelTransmisVal, texts.transmission);
    showReading(LabelGasTempVal, texts.gasTemperature);
    LabelGasTempCapt->setText(toQ(texts.gasTemperatureCaption));
    showReading(LabelGasPressVal, texts.gasPressure);
    LabelGasPressCapt->setText(toQ(texts.gasPressureCaption));
    showReading(LabelDryConvtVal, texts.dryConversion);

    Panel7->setVisible(texts.spectral);
    QLabel* spectralValues[3] = {Label67, Label68, Label69};
    if (texts.spectral)
        for (int r = 0; r < 3; ++r)
            showReading(spectralValues[r], texts.spectralTemp[r]);

    // Hidden extra readings are not updated. When they are switched on, the labels show their
    // earlier texts until the next display is due.
    if (tag(Panel8) != 0) {
        QLabel* extras[10] = {Label50, Label51, Label52, Label53, Label54, Label55, Label56, Label57, Label75, Label58};
        for (int r = 0; r < 10; ++r)
            showReading(extras[r], texts.extra[r]);
        // Within the visible panels the air pressure row comes and goes by itself, caption and
        // value together.
        Label49->setVisible(texts.airPressure);
        Label58->setVisible(texts.airPressure);
    }
}

// The one place that switches the extra readings after construction, so the Tag, the frame's
// pressed look, the row titles and the panels cannot disagree. Rows 4 to 6 of the gas-line table
// belong to the extra readings too.
void TfrmInstReadText::showExtraReadings(bool on)
{
    setTag(Panel8, on ? 1 : 0);
    Panel8->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    const bool mainMode4 = instrumentVars.settings.mainMode == 4;
    for (QLabel* caption : {Label78, Label79, Label80})
        caption->setVisible(on);
    // The layout keeps rows 5 to 7 in their places under the concentrations.
    for (int c = 0; c < 4; ++c) {
        // In main mode 4, column 2 stays without these rows even when the switch is on, as in
        // ShowReadings.
        for (int r = 4; r < 7; ++r)
            column[c][r]->setVisible(on && !(c == 2 && mainMode4));
    }
    Panel5->setVisible(on);
    Panel6->setVisible(on);
    // Geometry is current at once, for whoever reads it before the next event.
    relayout(Label80);
    relayout(column[0][6]);
}

void TfrmInstReadText::SpeedButton1Click()
{
    showExtraReadings(tag(Panel8) == 0);
}

// Returns 0 when the mode is accepted or already set, 1 when the instrument's mode differed from
// the setting beforehand, 2 when the mode is locked by the electrical inputs, 3 when the
// transmission failed and 4 for an unknown answer. Codes 2 to 4 replace an earlier 1, and each
// code other than 0 has raised an alert.
int TfrmInstReadText::ChangeMeasureMode(int mode)
{
    int result = 0;
    // Keeps the mode within 0 to 3; a 5 would become 1.
    mode &= 3;
    // The readings tell what mode the instrument is in, and the setting what was last asked for
    // here. A difference is reported, but the request still goes on.
    if (instrumentVars.readings.measureMode != measureModeSetting) {
        forms::selCon->Alert("Current measure mode is different from software setting.\n"
                         "Make sure electrical inputs to AUX-connector is set to 'Normal'.");
        result = 1;
    }
    if (mode == measureModeSetting)
        return result;
    // Stored before the instrument has answered and left in place whatever the answer is.
    // restoreNormalMode decides by this value.
    measureModeSetting = mode;

    // A request that never reached the link (the queue timed out) must not be
    // judged on the status of some earlier exchange. Demo runs exchange
    // nothing and keep the status they have.
    if (!linkState.demoMode)
        codecState.lastACKstatus = ACK_NONE;
    const MeasureModeRecord record{{-1.0f, -1.0f, -1.0f}, mode};
    const bool sent = setMeasureMode(record);
    // The status of the exchange decides the outcome; the sent flag only serves to discard a
    // status that belongs to another exchange.
    int status = codecState.lastACKstatus;
    // Our own exchange fails only with a negative status; a status of 0 or more
    // after a failure was left by the reader's exchange while this one waited.
    if (!sent && status >= 0)
        status = ACK_NONE;
    if (status == 0) {
        // Accepted, but the instrument has yet to report the new mode. The dots stay until
        // ShowReadings next writes the label.
        LabelMeasureMode->setText(QStringLiteral(". . ."));
    } else if (status == 1) {
        forms::selCon->Alert("Couldn't set measure mode.\nMeasure mode locked by electrical inputs to AUX-connector.");
        result = 2;
    } else if (status < 0) {
        // The format prints the minus sign itself, so it needs the magnitude. A status of -18
        // becomes 18, printed as "-0x  12" with the number padded to four places. Negating as
        // unsigned is defined for the lowest int as well.
        forms::selCon->Alert("Couldn't set measure mode.\nTransmission failed: -0x%4X",
                         0u - static_cast<unsigned>(status));
        result = 3;
    } else {
        forms::selCon->Alert("Couldn't set measure mode.\nUnknown ACKstatus: %d", status);
        result = 4;
    }
    return result;
}

// Does nothing when the window was never made or the setting is already 0. Otherwise it announces
// the change and sends mode 0 through ChangeMeasureMode, which raises its own alert if that fails.
void restoreNormalMode()
{
    if (!frmInstReadText || frmInstReadText->measureModeSetting == 0)
        return;
    forms::selCon->Alert("Restoring measure mode to 'Normal'...");
    frmInstReadText->ChangeMeasureMode(0);
}

void TfrmInstReadText::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Measurements");
    forms::selCon->EnableTimer1();
    // Access levels other than User start with the extra readings open, at each showing of the
    // window.
    showExtraReadings(forms::selCon->AccessMode != Access::User);
    ButtonExit->setText(forms::selCon->AccessMode != Access::Service ? QStringLiteral("E&xit program") : QStringLiteral("E&xit menu"));
    EditUpdatePeriod->setText(QString::number(logSettings.updatePeriod));
    // Called for its side effects: it hides the edit and puts the period into the button's
    // caption. It also moves the focus to that button, so Button1 has to take the focus after it.
    EditUpdatePeriodExit();
    Button1->setFocus();
    // Starting from the instrument's own mode means ChangeMeasureMode reports no difference until
    // one of the two changes.
    measureModeSetting = instrumentVars.readings.measureMode;
    // The value comes from the instrument, so it is checked before it is used as a list index.
    if (measureModeSetting >= 0 && measureModeSetting < 4)
        ComboBoxMeasureMode->setCurrentIndex(measureModeSetting);
    // Still subject to the update period: if the window is reopened before the next display is
    // due, the old texts stay until then.
    ShowReadings();
}

// At service level closing just returns to the menu, so there is no question. At the other levels
// closing ends the program and the user has to confirm.
bool TfrmInstReadText::FormCloseQuery()
{
    return forms::selCon->AccessMode == Access::Service || askExitProgram();
}

void TfrmInstReadText::FormClose()
{
    // The tool windows close along with this one. The pointers are tested because some of these
    // windows may not exist, and hidden ones are left alone.
    for (TForm* form : std::initializer_list<TForm*>{dlgMinMax, frmInstReadGraph, frmInstReadSecHarm, frmLogReadings,
                                                     forms::errorLog, forms::tcpConfig}) {
        if (form && form->isVisible())
            form->Close();
    }
    if (forms::selCon->AccessMode != Access::Service)
        forms::selCon->exitProgram(true);
    else
        showOrFocusForm(forms::serviceMenu);
}

bool TfrmInstReadText::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        // At service level the menu is brought up before this window closes, and FormClose then
        // asks for it once more. At other levels Close leads to the exit question.
        if (forms::selCon->AccessMode == Access::Service)
            forms::serviceMenu->show();
        Close();
        return true;
    }
    // The reload keys work from this window too, but act only while the spectrum window is open.
    // They count as handled in either case.
    if (key == Qt::Key_F2 || key == Qt::Key_F5) {
        if (frmInstReadSecHarm->isVisible())
            frmInstReadSecHarm->ButtonReloadClick();
        return true;
    }
    return false;
}

void TfrmInstReadText::ButtonExitClick()
{
    Close();
}

void TfrmInstReadText::Button1Click()
{
    showOrFocusForm(frmInstReadGraph);
    // A disabled graph window is taken to be waiting for its axis dialog, so the dialog is brought
    // to the front instead of a window that takes no input.
    QWidget* target = frmInstReadGraph->isEnabled() ? static_cast<QWidget*>(frmInstReadGraph) : dlgMinMax;
    target->raise();
    target->activateWindow();
}

void TfrmInstReadText::Button2Click()
{
    showOrFocusForm(frmInstReadSecHarm);
}

void TfrmInstReadText::Button3Click()
{
    if (frmLogReadings->isVisible()) {
        frmLogReadings->raise();
        // While the log window is disabled, its variable selection has the input, so that one gets
        // the focus. The log window is raised first, so the selection ends up above it.
        showOrFocusForm(frmLogReadings->isEnabled() ? static_cast<QWidget*>(frmLogReadings) : frmSelLogVar);
    } else {
        showOrFocusForm(frmLogReadings);
    }
}

void TfrmInstReadText::Button4Click()
{
    if (forms::errorLog->isVisible())
        forms::errorLog->activateWindow();
    else
        forms::errorLog->show();
}

void TfrmInstReadText::Button5Click()
{
    showOrFocusForm(forms::measureConf);
}

void TfrmInstReadText::Button7Click()
{
    showOrFocusForm(forms::calibrateInstrument);
}

void TfrmInstReadText::Button8Click()
{
    showOrFocusForm(forms::fileDownUp);
}

void TfrmInstReadText::Button11Click()
{
    showOrFocusForm(forms::tcpConfig);
}

void TfrmInstReadText::Button12Click()
{
    forms::about->show();
}

void TfrmInstReadText::Button13Click()
{
    showOrFocusForm(forms::instrumentControl);
}

// Sets up the menu for the present lines and pops it up. Below service level, main mode 6 hides
// the line before the last and gives its number to the last. With three lines, items 0 and 2 are
// shown, numbered 1 and 2.
void TfrmInstReadText::ButtonGasParamClick()
{
    const SettingsVars& settings = instrumentVars.settings;
    const int n = lineCount(settings);
    QAction* items[4] = {N11, N21, N31, N41};
    int k = 0;
    for (int j = 0; j < n; ++j) {
        // A previous pop-up may have hidden the item, so it is shown again before the exceptions
        // apply.
        items[j]->setVisible(true);
        const bool last = j == n - 1;
        if (settings.mainMode == 6 && forms::selCon->AccessMode != Access::Service && last) {
            // Stepping k back makes it the index of the line to hide and, plus one, the number
            // that the last line takes over. With n = 3 it goes from 2 to 1.
            --k;
            items[k]->setVisible(false);
        }
        items[j]->setText(toQ(forms::gasLineMenuCaption(j, k + 1)));
        ++k;
    }
    for (int j = n; j < 4; ++j)
        items[j]->setVisible(false);
    // popup() returns at once; the choice arrives later in LinenoSelect through the triggered
    // signal.
    PopupMenuGasParam->popup(QCursor::pos());
}

// Goes by the item's position, not by the number in its caption. The third item opens line index 2
// even when ButtonGasParamClick has numbered it 2.
void TfrmInstReadText::LinenoSelect(QAction* sender)
{
    forms::openGasLineEditor(sender == N11 ? 0 : sender == N21 ? 1 : sender == N31 ? 2 : 3);
}

void TfrmInstReadText::LabelGasTempClick()
{
    forms::calls.openConfiguration(forms::ConfigList::TemperatureMethod);
}

void TfrmInstReadText::LabelGasPressClick()
{
    forms::calls.openConfiguration(forms::ConfigList::PressureMethod);
}

void TfrmInstReadText::LabelDryConvtClick()
{
    forms::calls.openConfiguration(forms::ConfigList::H2OMethod);
}

// Swaps the mode text for the combo box, preselected with the mode the instrument reports; a mode
// outside 0 to 3 leaves the last selection. The box must get the focus, because losing it is what
// commits the choice.
void TfrmInstReadText::MeasureModeClick()
{
    LabelMeasureMode->hide();
    const int mode = instrumentVars.readings.measureMode;
    if (mode >= 0 && mode < 4)
        ComboBoxMeasureMode->setCurrentIndex(mode);
    ComboBoxMeasureMode->show();
    ComboBoxMeasureMode->setFocus();
}

void TfrmInstReadText::MeasureModeExit()
{
    const int index = ComboBoxMeasureMode->currentIndex();
    // Hidden before the request is sent: an alert from ChangeMeasureMode may move the focus, and
    // eventFilter ignores a focus loss of a hidden box.
    ComboBoxMeasureMode->hide();
    ButtonMeasureMode->show();
    LabelMeasureMode->show();
    // The index is -1 when nothing is selected, and then nothing is sent. An unchanged choice ends
    // early inside ChangeMeasureMode.
    if (index >= 0)
        ChangeMeasureMode(index);
}

void TfrmInstReadText::ButtonUpdatePeriodClick()
{
    // The plain caption replaces the one with the current value, since the value now stands in the
    // edit next to it.
    ButtonUpdatePeriod->setText(QStringLiteral("Screen update period (s)"));
    EditUpdatePeriod->show();
    relayout(EditUpdatePeriod);
    EditUpdatePeriod->setFocus();
}

// Commits the edit, or restores the current period if the text is no good, and returns to the
// button view. Enter, a focus loss, a press on the background and FormShow all come here.
void TfrmInstReadText::EditUpdatePeriodExit()
{
    // Hiding the edit and moving the focus further down can send a focus loss that leads back here
    // through eventFilter. The flag stops that second run, and the scope guard clears it on each
    // way out.
    if (committingPeriod_)
        return;
    committingPeriod_ = true;
    const ScopeExit clear([this] { committingPeriod_ = false; });

    const std::string text = fromQ(EditUpdatePeriod->text());
    long v = 0;
    // Reads the leading digits: "12s" gives 12 and an empty text 0. It stops once the value is
    // above 1000, so the number cannot overflow however long the text is.
    for (char c : text) {
        if (c < '0' || c > '9' || v > 1000)
            break;
        v = v * 10 + (c - '0');
    }
    // Accepts 1 to 120 seconds. An entry of 0 or 150 is put back to the period in use.
    if (v >= 1 && v <= 120)
        logSettings.updatePeriod = static_cast<int>(v);
    else
        EditUpdatePeriod->setText(QString::number(logSettings.updatePeriod));
    // Written at each commit, also when the period has not changed.
    regWriteInt("UPDATE_TIME", logSettings.updatePeriod);
    EditUpdatePeriod->hide();
    ButtonUpdatePeriod->setText(QStringLiteral("Screen &update period ") + EditUpdatePeriod->text() +
                                QStringLiteral(" sec."));
    relayout(EditUpdatePeriod);
    ButtonUpdatePeriod->setFocus();
}

// Each preference handler works in the same steps: store the choice, refresh the menu titles, then
// save it to the registry. The list runs False, True, so the index is the value itself.
void TfrmInstReadText::NotifyOnOkClick(QAction* sender)
{
    forms::selCon->NotifyOnOK = actionIndex(sender, {notifyFalse, notifyTrue});
    updatePreferenceCaptions();
    regWriteInt("NotifyOnOK", forms::selCon->NotifyOnOK);
}

void TfrmInstReadText::UploadOnEnterClick(QAction* sender)
{
    forms::selCon->UploadOnEnter = actionIndex(sender, {uploadFalse, uploadTrue});
    updatePreferenceCaptions();
    regWriteInt("UploadOnEnter", forms::selCon->UploadOnEnter);
}

void TfrmInstReadText::PlotLineWidthClick(QAction* sender)
{
    // Index 0 stands for width 1, hence the added one: N32 gives 3.
    forms::selCon->PlotLineWidth = actionIndex(sender, {N12, N22, N32, N42}) + 1;
    updatePreferenceCaptions();
    regWriteInt("PlotLineWidth", forms::selCon->PlotLineWidth);
}

// Routes events of the watched widgets to the handlers and then passes them on to the base class,
// so the widgets still get them.
bool TfrmInstReadText::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ComboBoxMeasureMode && type == QEvent::FocusOut) {
        // A box that is already hidden has been committed, by Enter for instance, so its late
        // focus loss is ignored. The same holds for the edit below.
        if (leavesControl(event) && ComboBoxMeasureMode->isVisible())
            guarded([this] { MeasureModeExit(); });
    } else if (watched == EditUpdatePeriod) {
        if (type == QEvent::FocusOut && leavesControl(event) && EditUpdatePeriod->isVisible())
            guarded([this] { EditUpdatePeriodExit(); });
        else if (type == QEvent::MouseButtonDblClick)
            guarded([this] { ButtonUpdatePeriodClick(); });
    } else if (type == QEvent::MouseButtonPress) {
        if (watched == LabelMeasureMode)
            guarded([this] { MeasureModeClick(); });
        else if (watched == LabelGasTempCapt)
            guarded([this] { LabelGasTempClick(); });
        else if (watched == LabelGasPressCapt)
            guarded([this] { LabelGasPressClick(); });
        else if (watched == LabelDryConvtCapt)
            guarded([this] { LabelDryConvtClick(); });
        else if (watched == Panel8)
            guarded([this] { SpeedButton1Click(); });
        else if (EditUpdatePeriod->isVisible())  // the background
            guarded([this] { EditUpdatePeriodExit(); });
    } else if (type == QEvent::Enter || type == QEvent::Leave) {
        // The four clickable labels turn blue under the mouse and go back to the window's own text
        // colour when it leaves.
        if (watched == LabelGasTempCapt || watched == LabelGasPressCapt || watched == LabelDryConvtCapt ||
            watched == LabelMeasureMode) {
            auto* caption = static_cast<QLabel*>(watched);
            QPalette palette = caption->palette();
            palette.setColor(QPalette::WindowText, type == QEvent::Enter ? QColor(Qt::blue)
                                                                         : this->palette().color(QPalette::WindowText));
            caption->setPalette(palette);
        }
    }
    return TForm::eventFilter(watched, event);
}

// A plain widget passes an unhandled press on to its parent, so a press on the client background
// arrives here after eventFilter has already closed the edit. The visibility test then keeps it
// from being committed again.
void TfrmInstReadText::mousePressEvent(QMouseEvent* event)
{
    if (EditUpdatePeriod->isVisible())
        guarded([this] { EditUpdatePeriodExit(); });
    TForm::mousePressEvent(event);
}
