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
#include <QTimer>
#include <QVBoxLayout>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "readings/kx6ReadThread.h"
#include "link/protocol.h"
#include "link/requests.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "kit/forms.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadSecHarm.h"
#include "readings/kx6LogReadings.h"
#include "readings/kx6MinMaxDlg.h"
#include "readings/kx6SelLogVar.h"

TfrmInstReadText* frmInstReadText = nullptr;

namespace {

constexpr int GAS_H2O = 10;
constexpr int ROW_HEIGHT = 16;

void setLabelText(QLabel* label, const char* format, ...) KX_PRINTF(2, 3);

void setLabelText(QLabel* label, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    label->setText(formatText(format, args));
    va_end(args);
}

QLabel* newLabel(QWidget* parent, const char* text, int x, int y, int w, int h = ROW_HEIGHT)
{
    auto* label = new QLabel(toQ(text), parent);
    label->setGeometry(x, y, w, h);
    return label;
}

QLabel* newBoldLabel(QWidget* parent, int x, int y, int w)
{
    QLabel* label = newLabel(parent, "", x, y, w);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void setBackground(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// Digits of a format run, at most two; -1 when there are more.
int digitRun(const char*& p)
{
    int value = 0;
    int count = 0;
    while (*p >= '0' && *p <= '9') {
        if (++count > 2)
            return -1;
        value = value * 10 + (*p++ - '0');
    }
    return value;
}

// Width and precision of a concentration format; false when it has another shape.
bool parseConcFormat(const char* format, int& width, int& precision, bool& zeroPad)
{
    const char* p = format;
    if (*p++ != '%')
        return false;
    zeroPad = p[0] == '0' && p[1] >= '0' && p[1] <= '9';
    width = digitRun(p);
    if (width < 0 || *p++ != '.')
        return false;
    precision = digitRun(p);
    return precision >= 0 && p[0] == 'f' && p[1] == '\0';
}

// A focus loss that moves to another control of this window, not one to the
// control's own pop-up or to another window.
bool leavesControl(QEvent* event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

const char* const modeNames[] = {"Normal", "Zero", "Span", "Maintenance"};

std::string preferenceCaption(const char* name, const std::string& value)
{
    return std::string(name) + " (" + value + ")";
}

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

bool isConcFormat(const char* format)
{
    int width = 0;
    int precision = 0;
    bool zeroPad = false;
    return format && parseConcFormat(format, width, precision, zeroPad);
}

std::string formatConcentration(const char* concFmt, double value, const char* unit)
{
    // The format is never handed to printf: only its two numbers are.
    int width = 7;
    int precision = 3;
    bool zeroPad = false;
    if (!concFmt || !parseConcFormat(concFmt, width, precision, zeroPad)) {
        width = 7;
        precision = 3;
        zeroPad = false;
    }
    if (!unit)
        unit = "";
    char text[256];
    if (zeroPad)
        std::snprintf(text, sizeof text, "%0*.*f %s", width, precision, value, unit);
    else
        std::snprintf(text, sizeof text, "%*.*f %s", width, precision, value, unit);
    return text;
}

TfrmInstReadText::TfrmInstReadText(QWidget* parent) : TForm(parent)
{
    setCaption(" Measurements");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The menu bar sits above a client area of the design's size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    layout->setMenuBar(MainMenu1);
    auto* client = new QWidget(this);
    client->setFixedSize(631, 418);
    client->installEventFilter(this);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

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
    for (QMenu* menu : {prefNotifyOnOK, prefUploadOnEnter, prefPlotLineWidth})
        menu->setToolTipsVisible(true);
    for (QAction* item : {notifyFalse, notifyTrue})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { NotifyOnOkClick(item); }); });
    for (QAction* item : {uploadFalse, uploadTrue})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { UploadOnEnterClick(item); }); });
    for (QAction* item : {N12, N22, N32, N42})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { PlotLineWidthClick(item); }); });

    // Status line.
    Label70 = newLabel(client, "Status:", 8, 8, 44);
    Label2 = newBoldLabel(client, 54, 8, 150);
    Label1 = newLabel(client, "Serial No.:", 212, 8, 64);
    Label71 = newBoldLabel(client, 278, 8, 92);
    Label35 = newLabel(client, "SERVICE", 372, 8, 50);
    Label35->setAlignment(Qt::AlignCenter);
    setBackground(Label35, Qt::yellow);
    Label35->hide();
    ButtonMeasureMode = new QPushButton(QStringLiteral("Mode:"), client);
    ButtonMeasureMode->setGeometry(424, 4, 50, 24);
    LabelMeasureMode = newBoldLabel(client, 480, 8, 110);
    LabelMeasureMode->installEventFilter(this);
    ComboBoxMeasureMode = new QComboBox(client);
    for (const char* name : modeNames)
        ComboBoxMeasureMode->addItem(toQ(name));
    ComboBoxMeasureMode->setGeometry(480, 4, 120, 24);
    ComboBoxMeasureMode->hide();
    ComboBoxMeasureMode->installEventFilter(this);
    onClick(ButtonMeasureMode, [this] { MeasureModeClick(); });
    onKeyDown(ComboBoxMeasureMode, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return)
            return false;
        ButtonMeasureMode->setFocus();
        // Without a focus change (the window inactive) the commit still happens.
        if (ComboBoxMeasureMode->isVisible())
            MeasureModeExit();
        return true;
    });

    // The gas-line table: row titles, then one column per line.
    const int tableTop = 34;
    Panel9 = new QFrame(client);
    Panel9->setGeometry(8, tableTop, 130, 7 * ROW_HEIGHT);
    const char* rowTitles[7] = {"",          "Concentration Inst", "Concentration Avg", "Concentration Std",
                                "Line width", "Line position",      "Line amplitude"};
    QLabel* titles[7];
    for (int r = 0; r < 7; ++r)
        titles[r] = newLabel(Panel9, rowTitles[r], 0, r * ROW_HEIGHT, 130);
    Label78 = titles[4];
    Label79 = titles[5];
    Label80 = titles[6];
    QFrame** panels[4] = {&Panel1, &Panel2, &Panel3, &Panel4};
    for (int c = 0; c < 4; ++c) {
        *panels[c] = new QFrame(client);
        (*panels[c])->setGeometry(140 + c * 100, tableTop, 99, 7 * ROW_HEIGHT);
        for (int r = 0; r < 7; ++r) {
            column[c][r] = newLabel(*panels[c], "", 0, r * ROW_HEIGHT, 99);
            column[c][r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        QFont font = column[c][0]->font();
        font.setBold(true);
        column[c][0]->setFont(font);
        (*panels[c])->hide();
    }

    // Spectral temperatures.
    Panel7 = new QFrame(client);
    Panel7->setGeometry(8, 154, 236, 3 * ROW_HEIGHT);
    Label63 = newLabel(Panel7, "Spectral Temp. Inst", 0, 0, 130);
    Label67 = newLabel(Panel7, "", 132, 0, 104);
    Label33 = newLabel(Panel7, "Spectral Temp. Avg", 0, ROW_HEIGHT, 130);
    Label68 = newLabel(Panel7, "", 132, ROW_HEIGHT, 104);
    Label34 = newLabel(Panel7, "Spectral Temp. Std", 0, 2 * ROW_HEIGHT, 130);
    Label69 = newLabel(Panel7, "", 132, 2 * ROW_HEIGHT, 104);
    for (QLabel* value : {Label67, Label68, Label69})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Panel7->hide();

    // Single values; three captions open the configuration editor.
    const int valuesTop = 208;
    LabelTransmisCapt = newLabel(client, "Transmission (%)", 8, valuesTop, 170, 18);
    LabelTransmisVal = newLabel(client, "", 180, valuesTop, 64, 18);
    LabelGasTempCapt = newLabel(client, "Gas Temperature (C)", 8, valuesTop + 18, 170, 18);
    LabelGasTempVal = newLabel(client, "", 180, valuesTop + 18, 64, 18);
    LabelGasPressCapt = newLabel(client, "Gas Pressure (Bar abs.)", 8, valuesTop + 36, 170, 18);
    LabelGasPressVal = newLabel(client, "", 180, valuesTop + 36, 64, 18);
    LabelDryConvtCapt = newLabel(client, "Dry conversion factor", 8, valuesTop + 54, 170, 18);
    LabelDryConvtVal = newLabel(client, "", 180, valuesTop + 54, 64, 18);
    for (QLabel* value : {LabelTransmisVal, LabelGasTempVal, LabelGasPressVal, LabelDryConvtVal})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* caption : {LabelGasTempCapt, LabelGasPressCapt, LabelDryConvtCapt}) {
        caption->setCursor(Qt::PointingHandCursor);
        caption->installEventFilter(this);
    }

    // Extra readings.
    Panel5 = new QFrame(client);
    Panel5->setGeometry(250, 154, 140, 10 * ROW_HEIGHT);
    Panel6 = new QFrame(client);
    Panel6->setGeometry(390, 154, 50, 10 * ROW_HEIGHT);
    struct Extra {
        QLabel** value;
        const char* caption;
    };
    const Extra extras[] = {
        {&Label50, "Max. Direct"},          {&Label51, "Dark Direct"},
        {&Label52, "Laser temp. (V)"},      {&Label53, "Laser temp. err. (V)"},
        {&Label54, "Peltier pump (A)"},     {&Label55, "Modulation ampl. (V)"},
        {&Label56, "TU temperature (C)"},   {&Label57, "RU temperature (C)"},
        {&Label75, "Extra current input (mA)"}, {&Label58, "Air pressure (Bar abs.)"},
    };
    int row = 0;
    for (const Extra& extra : extras) {
        QLabel* caption = newLabel(Panel5, extra.caption, 0, row * ROW_HEIGHT, 140);
        if (extra.value == &Label58)
            Label49 = caption;
        *extra.value = newLabel(Panel6, "", 0, row * ROW_HEIGHT, 50);
        (*extra.value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ++row;
    }

    Panel8 = new QFrame(client);
    Panel8->setGeometry(250, 318, 190, 24);
    Panel8->setFrameShape(QFrame::Panel);
    Panel8->setLineWidth(2);
    Panel8->setCursor(Qt::PointingHandCursor);
    Panel8->installEventFilter(this);
    setTag(Panel8, 1);
    // The label only shows the caption; the hidden button carries Alt+H.
    auto* panelCaption = newLabel(Panel8, "", 0, 0, 190, 24);
    panelCaption->setTextFormat(Qt::RichText);
    panelCaption->setText(QStringLiteral("S<u>h</u>ow extra readings"));
    panelCaption->setAlignment(Qt::AlignCenter);
    panelCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    SB1dummy = new QPushButton(QStringLiteral("&h"), Panel8);
    SB1dummy->setGeometry(0, 0, 0, 0);
    SB1dummy->setFocusPolicy(Qt::NoFocus);
    onClick(SB1dummy, [this] { SpeedButton1Click(); });

    // The tool buttons.
    struct ButtonRow {
        QPushButton** button;
        const char* caption;
        void (TfrmInstReadText::*handler)();
    };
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
    int y = 34;
    for (const ButtonRow& b : buttons) {
        *b.button = new QPushButton(toQ(b.caption), client);
        (*b.button)->setGeometry(444, y, 183, 26);
        onClick(*b.button, [this, handler = b.handler] { (this->*handler)(); });
        y += 28;
    }
    ButtonUpdatePeriod = new QPushButton(QStringLiteral("Screen &update period (s)"), client);
    ButtonUpdatePeriod->setGeometry(444, y + 8, 183, 26);
    onClick(ButtonUpdatePeriod, [this] { ButtonUpdatePeriodClick(); });
    EditUpdatePeriod = new QLineEdit(QStringLiteral("5"), client);
    EditUpdatePeriod->setMaxLength(4);
    EditUpdatePeriod->setGeometry(587, y + 8, 40, 26);
    EditUpdatePeriod->hide();
    EditUpdatePeriod->installEventFilter(this);
    onKeyDown(EditUpdatePeriod, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return)
            return false;
        EditUpdatePeriodExit();
        return true;
    });
    ButtonExit = new QPushButton(QStringLiteral("E&xit"), client);
    ButtonExit->setGeometry(444, y + 44, 183, 26);
    onClick(ButtonExit, [this] { ButtonExitClick(); });

    PopupMenuGasParam = new QMenu(this);
    N11 = PopupMenuGasParam->addAction(QStringLiteral("1"));
    N21 = PopupMenuGasParam->addAction(QStringLiteral("2"));
    N31 = PopupMenuGasParam->addAction(QStringLiteral("3"));
    N41 = PopupMenuGasParam->addAction(QStringLiteral("4"));
    for (QAction* item : {N11, N21, N31, N41})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { LinenoSelect(item); }); });

    // Out-of-range stored periods count as missing: a bad option must never
    // make the readings loop poll without pause.
    logSettings.updatePeriod = registryUpdatePeriod();
    updatePreferenceCaptions();
}

QLabel* TfrmInstReadText::label(int number) const
{
    const int index = number - 3;
    if (index < 0 || index >= 28)
        return nullptr;
    return column[index / 7][index % 7];
}

void TfrmInstReadText::updatePreferenceCaptions()
{
    prefNotifyOnOK->setTitle(toQ(preferenceCaption("Notify on success", forms::selCon->NotifyOnOK ? "True" : "False")));
    prefUploadOnEnter->setTitle(
        toQ(preferenceCaption("Upload on Enter", forms::selCon->UploadOnEnter ? "True" : "False")));
    prefPlotLineWidth->setTitle(
        toQ(preferenceCaption("Plot Line Thickness", std::to_string(forms::selCon->PlotLineWidth))));
}

void TfrmInstReadText::ShowReadings()
{
    const InstrumentVars& vars = instrumentVars;
    const ReadingsRecord& readings = vars.readings;
    const int mainMode = vars.settings.mainMode;
    const int n = lineCount(vars.settings);

    for (int i = 0; i < n; ++i) {
        const GaslineVars& line = vars.gasline[i];
        gasName[i] = valueToName(line.gasType, gasNames);
        unitName[i] = valueToName(line.gasUnit, unitNames);
        nameSuffix[i] = vars.config.dryBasis != 0 && readings.measureMode != 2 && line.gasType != GAS_H2O ? "-dry" : "";
        // The field may come without its terminating NUL.
        std::memcpy(concFormat_[i], line.concFmt, sizeof concFormat_[i]);
        concFormat_[i][sizeof concFormat_[i] - 1] = '\0';
        std::snprintf(lineConcFormat[i], sizeof lineConcFormat[i], "%s %%s", concFormat_[i]);
    }

    if (forms::selCon->AccessMode != 0) {
        if (mainMode >= 1 && mainMode <= 4)
            hiddenLineCount = 0;
        else if (mainMode == 5 || mainMode == 7)
            hiddenLineCount = 1;
        else if (mainMode == 6)
            hiddenLineCount = 2;
    }

    if (mainMode == 4) {
        for (int r = 4; r < 7; ++r)
            column[2][r]->hide();
    }

    const std::int64_t t = platform::tickMs() / 1000;
    if (t < nextShowTime)
        return;
    nextShowTime = t + logSettings.updatePeriod;

    if (forms::selCon->ReadingsThread->FailCount.load() != 0) {
        Label2->setText(QStringLiteral("No connection"));
        setBackground(Label2, Qt::red);
    } else {
        Label2->setText(toQ(valueToName(readings.instrStatus, statusNames)));
        setBackground(Label2, palette().color(QPalette::Button));
    }

    Label35->setVisible((vars.settings.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) != 0);

    if (measureModeSetting != 0 && measureModeSetting != readings.measureMode)
        LabelMeasureMode->setText(QStringLiteral(". . ."));
    else if (readings.measureMode >= 0 && readings.measureMode < 4)
        LabelMeasureMode->setText(ComboBoxMeasureMode->itemText(readings.measureMode));
    else
        LabelMeasureMode->clear();

    setLabelText(Label71, "%u", static_cast<unsigned>(vars.info.instSerNo));

    QFrame* panels[4] = {Panel1, Panel2, Panel3, Panel4};
    for (QFrame* panel : panels)
        panel->hide();
    const bool spectral = mainMode >= 5 && mainMode <= 7;
    for (int i = 0; i < n - hiddenLineCount && i < 4; ++i) {
        panels[i]->show();
        const bool last = i == n - 1;
        const char* unit = (spectral && last && i > 0 ? unitName[i - 1] : unitName[i]).c_str();
        if (mainMode == 4 && last)
            setLabelText(column[i][0], "%s-in%s", gasName[i].c_str(), nameSuffix[i].c_str());
        else
            setLabelText(column[i][0], "%s%s", gasName[i].c_str(), nameSuffix[i].c_str());
        if (!(mainMode == 6 && last)) {
            const char* concFmt = concFormat_[i];
            column[i][1]->setText(toQ(formatConcentration(concFmt, readings.gasConcInst[i], unit)));
            column[i][2]->setText(toQ(formatConcentration(concFmt, readings.gasConcAvg[i], unit)));
            column[i][3]->setText(toQ(formatConcentration(concFmt, readings.gasConcVar[i], unit)));
            setLabelText(column[i][4], "%7.3f", readings.lineWidth[i]);
        }
        setLabelText(column[i][5], "%7.2f", readings.linePosition[i]);
        setLabelText(column[i][6], "%7.5f", readings.peakSignal[i]);
    }

    setLabelText(LabelTransmisVal, "%7.2f", readings.transmission);

    // A stored unit code that is not in the editor's lists shows C and Bar.
    int tUnit = forms::calls.temperatureUnit ? forms::calls.temperatureUnit() : -1;
    if (tUnit < 0)
        tUnit = UNIT_C;
    int pUnit = forms::calls.pressureUnit ? forms::calls.pressureUnit() : -1;
    if (pUnit < 0)
        pUnit = UNIT_BAR;
    setLabelText(LabelGasTempVal, "%7.2f", static_cast<double>(kelvinToUnit(readings.gasTemperature, tUnit)));
    setLabelText(LabelGasTempCapt, "Gas Temperature (%s)", unitToStr(tUnit));
    setLabelText(LabelGasPressVal, "%7.4g", static_cast<double>(barToUnitFactor(pUnit) * readings.gasPressure));
    setLabelText(LabelGasPressCapt, "Gas Pressure (%s abs.)", unitToStr(pUnit));
    setLabelText(LabelDryConvtVal, "%7.3f", readings.dryConversionFactor);

    if (mainMode > 4) {
        Panel7->show();
        const char* concFmt = concFormat_[n - 1];
        const char* unit = unitName[n - 1].c_str();
        Label67->setText(toQ(formatConcentration(concFmt, readings.spectralTempInst, unit)));
        Label68->setText(toQ(formatConcentration(concFmt, readings.spectralTempAv, unit)));
        Label69->setText(toQ(formatConcentration(concFmt, readings.spectralTempVar, unit)));
    } else {
        Panel7->hide();
    }

    if (tag(Panel8) != 0) {
        setLabelText(Label50, "%d", static_cast<int>(readings.maxDirect));
        setLabelText(Label51, "%d", static_cast<int>(readings.darkDirect));
        setLabelText(Label52, "%7.4f", readings.laserTemp);
        setLabelText(Label53, "%7.3f", readings.laserTempErr);
        setLabelText(Label54, "%7.3f", readings.peltierPump);
        setLabelText(Label55, "%7.3f", readings.modAmpl);
        setLabelText(Label56, "%7.1f", readings.tuTemp);
        setLabelText(Label57, "%7.1f", readings.ruTemp);
        setLabelText(Label75, "%8.3f", readings.inputExtra);
        setLabelText(Label58, "%7.3f", readings.airPressure);
        const bool airSensor = vars.settings.airPressSensor != 0;
        Label49->setVisible(airSensor);
        Label58->setVisible(airSensor);
    }
}

void TfrmInstReadText::showExtraReadings(bool on)
{
    setTag(Panel8, on ? 1 : 0);
    Panel8->setFrameShadow(on ? QFrame::Sunken : QFrame::Raised);
    const bool mainMode4 = instrumentVars.settings.mainMode == 4;
    for (QLabel* caption : {Label78, Label79, Label80})
        caption->setVisible(on);
    for (int c = 0; c < 4; ++c) {
        for (int r = 4; r < 7; ++r)
            column[c][r]->setVisible(on && !(c == 2 && mainMode4));
    }
    Panel5->setVisible(on);
    Panel6->setVisible(on);
    // Rows 5 to 7 keep their places under the concentrations.
    for (int r = 4; r < 7; ++r) {
        const int top = 64 + (r - 4) * ROW_HEIGHT;
        QLabel* titles[3] = {Label78, Label79, Label80};
        titles[r - 4]->move(0, top);
        for (int c = 0; c < 4; ++c)
            column[c][r]->move(column[c][r]->x(), top);
    }
}

void TfrmInstReadText::SpeedButton1Click()
{
    showExtraReadings(tag(Panel8) == 0);
}

int TfrmInstReadText::ChangeMeasureMode(int mode)
{
    int result = 0;
    mode &= 3;
    if (instrumentVars.readings.measureMode != measureModeSetting) {
        forms::selCon->Alert("Current measure mode is different from software setting.\n"
                         "Make sure electrical inputs to AUX-connector is set to 'Normal'.");
        result = 1;
    }
    if (mode == measureModeSetting)
        return result;
    measureModeSetting = mode;

    // A request that never reached the link (the queue timed out) must not be
    // judged on the status of some earlier exchange. Demo runs exchange
    // nothing and keep the status they have.
    if (!demoMode)
        lastACKstatus = ACK_NONE;
    const MeasureModeRecord record{{-1.0f, -1.0f, -1.0f}, mode};
    const bool sent = setMeasureMode(record);
    int status = lastACKstatus;
    // Our own exchange fails only with a negative status; a status of 0 or more
    // after a failure was left by the reader's exchange while this one waited.
    if (!sent && status >= 0)
        status = ACK_NONE;
    if (status == 0) {
        LabelMeasureMode->setText(QStringLiteral(". . ."));
    } else if (status == 1) {
        forms::selCon->Alert("Couldn't set measure mode.\nMeasure mode locked by electrical inputs to AUX-connector.");
        result = 2;
    } else if (status < 0) {
        forms::selCon->Alert("Couldn't set measure mode.\nTransmission failed: -0x%4X",
                         0u - static_cast<unsigned>(status));
        result = 3;
    } else {
        forms::selCon->Alert("Couldn't set measure mode.\nUnknown ACKstatus: %d", status);
        result = 4;
    }
    return result;
}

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
    showExtraReadings(forms::selCon->AccessMode != 1);
    ButtonExit->setText(forms::selCon->AccessMode != 0 ? QStringLiteral("E&xit program") : QStringLiteral("E&xit menu"));
    EditUpdatePeriod->setText(QString::number(logSettings.updatePeriod));
    EditUpdatePeriodExit();
    Button1->setFocus();
    measureModeSetting = instrumentVars.readings.measureMode;
    if (measureModeSetting >= 0 && measureModeSetting < 4)
        ComboBoxMeasureMode->setCurrentIndex(measureModeSetting);
    ShowReadings();
}

bool TfrmInstReadText::FormCloseQuery()
{
    return forms::selCon->AccessMode == 0 || askExitProgram();
}

void TfrmInstReadText::FormClose()
{
    for (TForm* form : std::initializer_list<TForm*>{dlgMinMax, frmInstReadGraph, frmInstReadSecHarm, frmLogReadings,
                                                     forms::errorLog, forms::tcpConfig}) {
        if (form && form->isVisible())
            form->Close();
    }
    if (forms::selCon->AccessMode != 0)
        forms::selCon->exitProgram(true);
    else
        showOrFocusForm(forms::serviceMenu);
}

bool TfrmInstReadText::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        if (forms::selCon->AccessMode == 0)
            forms::serviceMenu->show();
        Close();
        return true;
    }
    // F2 and F5 reload the spectrum window; it has no reload yet.
    return key == Qt::Key_F2 || key == Qt::Key_F5;
}

void TfrmInstReadText::ButtonExitClick()
{
    Close();
}

void TfrmInstReadText::Button1Click()
{
    showOrFocusForm(frmInstReadGraph);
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

void TfrmInstReadText::ButtonGasParamClick()
{
    const SettingsVars& settings = instrumentVars.settings;
    const int n = lineCount(settings);
    QAction* items[4] = {N11, N21, N31, N41};
    int k = 0;
    for (int j = 0; j < n; ++j) {
        items[j]->setVisible(true);
        const bool last = j == n - 1;
        if (settings.mainMode == 6 && forms::selCon->AccessMode != 0 && last) {
            --k;
            items[k]->setVisible(false);
        }
        items[j]->setText(toQ(forms::gasLineMenuCaption(j, k + 1)));
        ++k;
    }
    for (int j = n; j < 4; ++j)
        items[j]->setVisible(false);
    PopupMenuGasParam->popup(QCursor::pos());
}

void TfrmInstReadText::LinenoSelect(QAction* sender)
{
    forms::openGasLineEditor(sender == N11 ? 0 : sender == N21 ? 1 : sender == N31 ? 2 : 3);
}

void TfrmInstReadText::LabelGasTempClick()
{
    // The editor's pages come with the editor itself.
    showOrFocusForm(forms::measureConf);
}

void TfrmInstReadText::LabelGasPressClick()
{
    showOrFocusForm(forms::measureConf);
}

void TfrmInstReadText::LabelDryConvtClick()
{
    showOrFocusForm(forms::measureConf);
}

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
    ComboBoxMeasureMode->hide();
    ButtonMeasureMode->show();
    LabelMeasureMode->show();
    if (index >= 0)
        ChangeMeasureMode(index);
}

void TfrmInstReadText::ButtonUpdatePeriodClick()
{
    ButtonUpdatePeriod->setText(QStringLiteral("Screen update period (s)"));
    ButtonUpdatePeriod->resize(Button8->width() - EditUpdatePeriod->width(), ButtonUpdatePeriod->height());
    EditUpdatePeriod->show();
    EditUpdatePeriod->setFocus();
}

void TfrmInstReadText::EditUpdatePeriodExit()
{
    if (committingPeriod_)
        return;
    committingPeriod_ = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{committingPeriod_};

    const std::string text = fromQ(EditUpdatePeriod->text());
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || v > 1000)
            break;
        v = v * 10 + (c - '0');
    }
    if (v >= 1 && v <= 120)
        logSettings.updatePeriod = static_cast<int>(v);
    else
        EditUpdatePeriod->setText(QString::number(logSettings.updatePeriod));
    regWriteInt("UPDATE_TIME", logSettings.updatePeriod);
    EditUpdatePeriod->hide();
    ButtonUpdatePeriod->setText(QStringLiteral("Screen &update period ") + EditUpdatePeriod->text() +
                                QStringLiteral(" sec."));
    ButtonUpdatePeriod->resize(Button8->width(), ButtonUpdatePeriod->height());
    ButtonUpdatePeriod->setFocus();
}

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
    forms::selCon->PlotLineWidth = actionIndex(sender, {N12, N22, N32, N42}) + 1;
    updatePreferenceCaptions();
    regWriteInt("PlotLineWidth", forms::selCon->PlotLineWidth);
}

bool TfrmInstReadText::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ComboBoxMeasureMode && type == QEvent::FocusOut) {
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

void TfrmInstReadText::mousePressEvent(QMouseEvent* event)
{
    if (EditUpdatePeriod->isVisible())
        guarded([this] { EditUpdatePeriodExit(); });
    TForm::mousePressEvent(event);
}
