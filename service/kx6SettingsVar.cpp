/*
 * Edits the analyser's settings in a four-page window. FormShow derives the firmware flags, builds
 * the mode lists from them and reloads; a reload reads the settings into instrumentVars.settings,
 * the shared image, and fills the controls from it. An update goes the other way: it checks the
 * fields, writes them into the image and uploads that, then reads the gas lines again if the main
 * mode changed. The changed flag marks edits, but some handlers that set it also run while the
 * window is being filled, so filling must end by clearing it.
 */
#include "kx6SettingsVar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "data/assign.h"
#include "data/enums.h"
#include "data/firmware.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "service/kx6CalibrateInstrument.h"
#include "service/kx6LineParams.h"
#include "link/requests.h"
#include "platform/message_sink.h"
#include "kit/forms.h"
#include "readings/kx6ReadThread.h"

TfrmSettingsVar* frmSettingsVar = nullptr;

namespace {

// Rows of the span-mode list from release 6.1c1 on; 3 and 4 are kept only to
// be converted.
struct ModeItem {
    int value;
    const char* name;
};
const ModeItem NEW_SPAN_MODES[] = {
    {0, "NO_ACTION"},  {1, "OFFLINE_CLOSEDCELL"}, {2, "INLINE_OPENCELL"},   {3, "(Obsolete)"},
    {4, "(Obsolete)"}, {5, "INLINE_CLOSEDCELL"},
};
const ModeItem SCALE_WITH_OPL = {6, "Scale with OPL"};
const ModeItem OTHER_SPAN_MODE = {-10, "OTHER"};

// The position of a name is the byte kept in setPLC2 and setPLC3, so the order is fixed and the
// constants below must match it: Gas 3 is row 3, PLC_GAS3.
const char* const PLC_OUTPUTS[] = {"None", "Gas 1", "Gas 2", "Gas 3", "Transmission", "Spectral temperature"};
constexpr int PLC_NONE = 0;
constexpr int PLC_GAS2 = 2;
constexpr int PLC_GAS3 = 3;
constexpr int PLC_TRANSMISSION = 4;
constexpr int PLC_SPECTRAL_TEMP = 5;

// Value 5 named INLINE_CLOSEDCELL becomes the row "5: INLINE_CLOSEDCELL" with 5 attached, which
// selectObject searches for and listObject returns. snprintf cuts a longer text to 63 characters.
void addMode(QComboBox* list, int value, const char* name)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d: %s", value, name);
    list->addItem(toQ(text), value);
}

// The list's value, or the image's when the list offers none.
int listObject(const QComboBox* list, int current)
{
    return list->currentIndex() < 0 ? current : list->currentData().toInt();
}

// A value without a row makes findData return -1, which clears the selection; listObject then
// hands the image's value back, so showing an unlisted mode does not replace it.
void selectObject(QComboBox* list, int value)
{
    list->setCurrentIndex(list->findData(value));
}

void askBox(const char* caption, const char* text, platform::BoxIcon icon, platform::BoxButtons buttons,
            int* result = nullptr)
{
    platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    const int answer = platform::showMessageBox(request);
    if (result)
        *result = answer;
}

bool askYesNo(const char* text)
{
    int answer = 0;
    askBox(AppCaption.c_str(), text, platform::BoxIcon::None, platform::BoxButtons::YesNo, &answer);
    return answer == platform::BOX_YES;
}

// A current output the new main mode cannot drive.
bool plcOutputRefused(int output, int mode)
{
    // Spectral temperature needs mode 5 or higher, Gas 3 needs mode 3 or 4, and Gas 2 is refused
    // in modes 1 and 5. Mode 1 thus leaves None, Gas 1 and Transmission; those three pass in every
    // mode, and so does -1, an empty selection.
    return (output == PLC_SPECTRAL_TEMP && mode < 5) || (output == PLC_GAS3 && mode != 3 && mode != 4)
           || (output == PLC_GAS2 && (mode == 1 || mode == 5));
}

int intOf(const QLineEdit* edit)
{
    int value = 0;
    assignInt(value, editText(edit));
    return value;
}

float floatOf(const QLineEdit* edit)
{
    float value = 0;
    assignFloat(value, editText(edit));
    return value;
}

std::uint32_t unsignedOf(const QLineEdit* edit)
{
    std::uint32_t value = 0;
    assignUnsigned(value, editText(edit));
    return value;
}

// Gas lines of a main mode, none for a mode the analyser should not hold.
int safeLineCount(const SettingsVars& settings)
{
    // Mode 8 or -1 gives 0, so a loop over the lines does nothing instead of calling lineCount
    // with a mode it does not know.
    return settings.mainMode >= 0 && settings.mainMode <= 7 ? lineCount(settings) : 0;
}

}  // namespace

// Builds the pages with small local helpers: edit and list create a control and register it with
// watch, while check only creates one, as the check boxes get their click handlers at the end.
// PageControl1 must exist before newPage adds to it. No settings are read here; FormShow does
// that.
TfrmSettingsVar::TfrmSettingsVar(QWidget* parent) : TVarEditor("&Reload settings", parent)
{
    setCaption(" Settings variables");
    resize(432, 487);
    setMinimumSize(440, 482);
    setMaximumSize(448, 525);
    stayOpenWhileChanged = true;
    spectrumKeys = true;

    PageControl1 = new QTabWidget(this);
    auto newPage = [this](const char* title) {
        auto* page = new QWidget;
        PageControl1->addTab(page, toQ(title));
        auto* grid = new QGridLayout(page);
        return grid;
    };
    auto edit = [this] {
        auto* e = new QLineEdit(this);
        watch(e);
        return e;
    };
    auto check = [this](const char* caption) { return new QCheckBox(toQ(caption), this); };
    auto list = [this] {
        auto* l = new QComboBox(this);
        watch(l);
        return l;
    };
    // Appends a row below the last one, with the caption, the control and, if given, the allowed
    // range in three columns. The range is only text; the check itself is in ButtonUpdateClick.
    auto row = [this](QGridLayout* grid, const char* caption, QWidget* control, const char* range = nullptr) {
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(toQ(caption), this), r, 0);
        grid->addWidget(control, r, 1);
        if (range)
            grid->addWidget(new QLabel(toQ(range), this), r, 2);
    };

    QGridLayout* page1 = newPage("Page &1:");
    row(page1, "Laser DC", Edit1 = edit(), "[0-255]");
    row(page1, "Laser correction", Edit2 = edit(), "[0-255]");
    row(page1, "Laser dark", Edit3 = edit(), "[0-255]");
    row(page1, "Servo Normal", Edit4 = edit(), "[0-255]");
    row(page1, "Servo Zero", Edit5 = edit(), "[0-255]");
    row(page1, "Servo Span", Edit6 = edit(), "[0-255]");
    row(page1, "Dual Path", CheckBox5 = check("Off"));
    row(page1, "Ramp slope", Edit8 = edit(), "[0-4095]");
    row(page1, "Ramp step", Edit9 = edit(), "[0-4]");
    row(page1, "Corr.-Ramp delay (micro sec)", Edit10 = edit());
    row(page1, "Dark duration (micro sec)", Edit11 = edit());
    row(page1, "Timer reload counter", Edit12 = edit());
    row(page1, "Ramp accumulations", Edit13 = edit());

    QGridLayout* page2 = newPage("Page &2:");
    row(page2, "Laser set temperature (V)", Edit14 = edit());
    row(page2, "Service set temperature (V)", Label52 = new QLabel(this));
    row(page2, "TempSet slope (mV/sample)", Edit16 = edit());
    row(page2, "Averaging of line position", Edit17 = edit());
    row(page2, "Peltier pump correction (mV/A)", Edit18 = edit());
    row(page2, "FF Width [samples]", Edit19 = edit());
    row(page2, "FF Factor", Edit20 = edit());
    row(page2, "FF Order [2,4,6]", Edit21 = edit());
    row(page2, "Sign correction (toggle)", ButtonSignToggle = new QPushButton(QStringLiteral("1"), this));

    QGridLayout* page3 = newPage("Page &3:");
    row(page3, "Main measure mode", Edit22 = edit());
    row(page3, "Gain mode", Edit23 = edit());
    row(page3, "Zero Mode", ComboBoxZeroMode = list());
    row(page3, "Span mode", ComboBoxSpanMode = list());
    row(page3, "Line track mode", Edit25 = edit());
    row(page3, "PLC-1 output", Label54 = new QLabel(QStringLiteral("Gas 1"), this));
    row(page3, "PLC-2 output", ComboBox1 = list());
    row(page3, "PLC-3 output", ComboBox2 = list());
    for (QComboBox* plc : {ComboBox1, ComboBox2})
        for (const char* name : PLC_OUTPUTS)
            plc->addItem(toQ(name));
    Label24 = new QLabel(QStringLiteral("PLC output limit (mA)"), this);
    Edit7 = edit();
    {
        // Read once, because the first addWidget in a new row raises rowCount and a second call
        // would put the edit one row lower.
        const int r = page3->rowCount();
        page3->addWidget(Label24, r, 0);
        page3->addWidget(Edit7, r, 1);
    }
    row(page3, "ZUR-link format", Edit26 = edit());
    row(page3, "Air pressure sensor", CheckBox1 = check("Off"));
    CheckBox2 = check("Off");
    EditPLCoutError_mA = edit();
    {
        const int r = page3->rowCount();
        page3->addWidget(new QLabel(QStringLiteral("PLC error output, fixed mA"), this), r, 0);
        page3->addWidget(CheckBox2, r, 1);
        page3->addWidget(EditPLCoutError_mA, r, 2);
    }
    row(page3, "Negative concentrations", CheckBox3 = check("Off"));
    row(page3, "Background correction", CheckBox4 = check("Off"));
    ButtonClrBackground = new QPushButton(QStringLiteral("Clear background"), this);
    ButtonRecBackground = new QPushButton(QStringLiteral("Record background"), this);
    {
        const int r = page3->rowCount();
        page3->addWidget(ButtonClrBackground, r, 0);
        page3->addWidget(ButtonRecBackground, r, 1);
    }

    auto* page4Widget = new QWidget;
    PageControl1->addTab(page4Widget, QStringLiteral("Page &4:"));
    auto* page4Layout = new QVBoxLayout(page4Widget);
    auto* modulationBox = new QGroupBox(QStringLiteral(" Modulation calibration parameters "), page4Widget);
    auto* modulation = new QGridLayout(modulationBox);
    row(modulation, "Modulation amplitude [0-8.4 Volt]", Edit27 = edit());
    row(modulation, "Modulation phase delay (degrees)", Edit28 = edit());
    row(modulation, "COS zero offset [0-4095]", Edit29 = edit());
    row(modulation, "SIN zero offset [0-4095]", Edit30 = edit());
    row(modulation, "DA steps per Volt COS", Edit31 = edit());
    row(modulation, "DA steps per Volt SIN", Edit32 = edit());
    row(modulation, "Peak detect offset (V)", Edit33 = edit());
    ButtonDoModCal = new QPushButton(QStringLiteral("Execute"), this);
    row(modulation, "Calibrate the parameters above", ButtonDoModCal);
    page4Layout->addWidget(modulationBox);
    auto* page4 = new QGridLayout;
    page4Layout->addLayout(page4);
    ComboBoxSyslogLev = new QComboBox(this);
    for (const char* level : {"0 - Normal (minimum)", "1 - Medium", "2 - Full"})
        ComboBoxSyslogLev->addItem(toQ(level));
    // Choosing a level counts as a change like every other field.
    watch(ComboBoxSyslogLev);
    row(page4, "Syslog level", ComboBoxSyslogLev);
    row(page4, "Service mode", CheckBox6 = check("Off"));
    row(page4, "Piezo test disable", CheckBox7 = check("Enabled"));
    page4Layout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttonRow());

    // textEdited fires for typing but not for setText, so filling the field in a reload does not
    // mark it as edited.
    connect(Edit14, &QLineEdit::textEdited, this, [this] { laserTempEdited_ = true; });
    Edit14->installEventFilter(this);
    for (QCheckBox* box : {CheckBox1, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        connect(box, &QCheckBox::clicked, this, [this, box] { guarded([this, box] { CheckBoxClick(box); }); });
    connect(CheckBox7, &QCheckBox::clicked, this, [this] { guarded([this] { CBOnClickDisable(); }); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBoxError2mAClick(); }); });
    onClick(ButtonSignToggle, [this] { ButtonSignToggleClick(); });
    onClick(ButtonClrBackground, [this] { ButtonClrBackgroundClick(); });
    onClick(ButtonRecBackground, [this] { ButtonRecBackgroundClick(); });
    onClick(ButtonDoModCal, [this] { ButtonDoModCalClick(); });
}

bool TfrmSettingsVar::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field for another control of this window; a box or another
    // window taking the focus is no exit.
    if (watched == Edit14 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded([this] { CheckLaserTempOnExit(); });
    }
    return TVarEditor::eventFilter(watched, event);
}

void TfrmSettingsVar::Modified()
{
    ChangeVar();
}

// Also called after setChecked, which does not emit clicked, to bring the caption into line with
// the box. That marks the window as changed, so a caller that is filling it must reset the flag
// afterwards.
void TfrmSettingsVar::CheckBoxClick(QCheckBox* sender)
{
    sender->setText(sender->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    changed = true;
}

void TfrmSettingsVar::CBOnClickDisable()
{
    CheckBox7->setText(CheckBox7->isChecked() ? QStringLiteral("Disabled") : QStringLiteral("Enabled"));
    changed = true;
}

// Puts a starting value in the mA field, 2.0 when switched on and 0.0 when off, over whatever
// stood there. A reload therefore calls this first and writes the stored current after it.
void TfrmSettingsVar::CheckBoxError2mAClick()
{
    CheckBox2->setText(CheckBox2->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    changed = true;
    EditPLCoutError_mA->setEnabled(firmware61f16 && CheckBox2->isChecked());
    EditPLCoutError_mA->setText(CheckBox2->isChecked() ? QStringLiteral("2.0") : QStringLiteral("0.0"));
}

// The firmware flags have to be set first: buildModeLists and convertZeroSpan depend on
// firmware61c1_, and the mA field on firmware61f16. The lists must be filled before the reload,
// which can select only rows that exist.
void TfrmSettingsVar::FormShow()
{
    const char* version = instrumentVars.info.progVer;
    firmware61c1_ = compareFirmwareVersion(version, FW_6_1C1) >= 0;
    const bool c2 = compareFirmwareVersion(version, FW_6_1C2) >= 0;
    const bool e3 = compareFirmwareVersion(version, FW_6_1E3) >= 0;
    const bool e4 = compareFirmwareVersion(version, FW_6_1E4) >= 0;
    firmware61f16 = compareFirmwareVersion(version, FW_6_1F1_6) >= 0;
    buildModeLists();
    Label24->setEnabled(c2);
    Edit7->setEnabled(c2);
    ComboBoxSyslogLev->setEnabled(e3);
    CheckBox7->setEnabled(e4);
    ButtonReloadClick();
    changed = false;
}

// Starts from empty lists, since it runs at each show and would otherwise add the rows again.
// Before 6.1c1 the zero list is disabled, matching convertZeroSpan, which turns any other zero
// mode into 0 there.
void TfrmSettingsVar::buildModeLists()
{
    ComboBoxZeroMode->clear();
    ComboBoxSpanMode->clear();
    for (const NameValue* e = zeroModeNames; e->name[0] != '\0'; ++e)
        addMode(ComboBoxZeroMode, e->value, e->name);
    if (firmware61c1_) {
        ComboBoxZeroMode->setEnabled(true);
        for (const ModeItem& item : NEW_SPAN_MODES)
            addMode(ComboBoxSpanMode, item.value, item.name);
        if (compareFirmwareVersion(instrumentVars.info.progVer, FW_6_1F1_5) >= 0)
            addMode(ComboBoxSpanMode, SCALE_WITH_OPL.value, SCALE_WITH_OPL.name);
        addMode(ComboBoxSpanMode, OTHER_SPAN_MODE.value, OTHER_SPAN_MODE.name);
    } else {
        ComboBoxZeroMode->setEnabled(false);
        for (const NameValue* e = spanModeNames; e->name[0] != '\0'; ++e)
            addMode(ComboBoxSpanMode, e->value, e->name);
    }
}

// Brings the zero and span modes in the image to a pair meant for the firmware. It runs on reload
// and on update and works on the image alone, so selectModes must follow to make the lists agree.
void TfrmSettingsVar::convertZeroSpan()
{
    SettingsVars& s = instrumentVars.settings;
    const int zero = s.zeroMode;
    const int span = s.spanMode;
    int newZero = zero;
    int newSpan = span;
    char text[256];
    // The lambda reads newZero and newSpan by reference, so it must be called after they are
    // settled. Both formats need five strings in this order: old zero, old span, version, new
    // zero, new span.
    auto describe = [&](const char* format) {
        std::snprintf(text, sizeof text, format, valueToName(zero, zeroModeNames),
                      valueToName(span, spanModeNames), instrumentVars.info.progVer,
                      valueToName(newZero, zeroModeNames), valueToName(newSpan, spanModeNames));
    };
    if (firmware61c1_) {
        // From 6.1c1 on only span modes 3 and 4 are converted: 3 becomes 2, 4 becomes 5, and zero
        // mode 0 becomes 1 along with them. So (0,3) turns into (1,2), while (2,4) keeps its zero
        // mode and gives (2,5). Nothing is stored unless the user agrees; after No the question
        // returns whenever the pair is met again.
        if (span != 3 && span != 4)
            return;
        newSpan = span == 3 ? 2 : 5;
        if (zero == 0)
            newZero = 1;
        describe("Obsolete combination (ZERO,SPAN) mode = ( %s , %s )\nfor Eprom version %s.\n"
                 "Convert to (ZERO,SPAN) mode = ( %s , %s )?\nAccept changes?");
        int answer = 0;
        askBox("Alert", text, platform::BoxIcon::Warning, platform::BoxButtons::YesNo, &answer);
        if (answer == platform::BOX_YES) {
            s.zeroMode = newZero;
            s.spanMode = newSpan;
        }
    } else {
        // For older firmware any zero mode but 0 is converted without asking: span 2 becomes 3, 5
        // becomes 4, others stay, and the zero mode drops to 0. (1,2) ends as (0,3), the reverse
        // of the step above. The box only informs.
        if (zero == 0)
            return;
        if (span == 2)
            newSpan = 3;
        else if (span == 5)
            newSpan = 4;
        newZero = 0;
        s.zeroMode = newZero;
        s.spanMode = newSpan;
        describe("Invalid combination (ZERO,SPAN) mode = ( %s , %s )\nfor Eprom version %s.\n"
                 "Converting to (ZERO,SPAN) mode = ( %s , %s )\n");
        askBox("Alert", text, platform::BoxIcon::Warning, platform::BoxButtons::Ok);
    }
}

void TfrmSettingsVar::selectModes()
{
    selectObject(ComboBoxZeroMode, instrumentVars.settings.zeroMode);
    selectObject(ComboBoxSpanMode, instrumentVars.settings.spanMode);
}

void TfrmSettingsVar::fillModulation()
{
    const ModulationVars& m = instrumentVars.settings.modulation;
    setEditText(Edit27, "%.3f", m.amplitude);
    setEditText(Edit28, "%.1f", m.phase);
    setEditText(Edit29, "%i", static_cast<int>(m.cos0offset));
    setEditText(Edit30, "%i", static_cast<int>(m.sin0offset));
    setEditText(Edit31, "%.2f", m.StepPerVcos);
    setEditText(Edit32, "%.2f", m.StepPerVsin);
    setEditText(Edit33, "%.4f", m.V0offset);
}

void TfrmSettingsVar::ButtonReloadClick()
{
    SettingsVars& s = instrumentVars.settings;
    reportGet(getSettings(s), "Could not get settings variables.\nTransmission failed.");

    setEditText(Edit1, "%i", s.laserDC);
    setEditText(Edit2, "%i", s.reductionDC);
    setEditText(Edit3, "%i", s.darkDC);
    setEditText(Edit4, "%i", s.servoNormal);
    setEditText(Edit5, "%i", s.servoZero);
    setEditText(Edit6, "%i", s.servoSpan);
    CheckBox5->setChecked(s.dualPath != 0);
    CheckBoxClick(CheckBox5);
    setEditText(Edit8, "%i", static_cast<int>(s.rampSlope));
    setEditText(Edit9, "%i", s.rampStep);
    setEditText(Edit10, "%u", static_cast<unsigned>(s.rampDelay));
    setEditText(Edit11, "%u", static_cast<unsigned>(s.darkDelay));
    setEditText(Edit12, "%u", static_cast<unsigned>(s.timerCount));
    setEditText(Edit13, "%i", static_cast<int>(s.rawAvgs));

    // Four decimals are shown, so the text may be rounded; as long as the edit flag stays false,
    // an update keeps the image's exact value instead of reading this text back.
    setEditText(Edit14, "%.4f", s.laserTempSet);
    laserTempEdited_ = false;
    Label52->setText(QString::asprintf("%.4f", s.serviceTempSet));
    setEditText(Edit16, "%.3f", s.tempSetSlope);
    setEditText(Edit17, "%i", static_cast<int>(s.avLinePosCount));
    setEditText(Edit18, "%.3f", s.peltPumpCorrect);
    setEditText(Edit19, "%.2f", s.Nhwhm);
    setEditText(Edit20, "%.2f", s.foldFactor);
    setEditText(Edit21, "%i", static_cast<int>(s.foldOrder));
    // The caption is the state: an update reads the sign back from this text, and any stored value
    // other than 1 shows as -1.
    ButtonSignToggle->setText(s.dhSignCorrect == 1 ? QStringLiteral("1") : QStringLiteral("-1"));

    setEditText(Edit22, "%i", static_cast<int>(s.mainMode));
    setEditText(Edit23, "%i", static_cast<int>(s.gainMode));
    convertZeroSpan();
    selectModes();
    setEditText(Edit25, "%i", static_cast<int>(s.trackMode));
    // A byte above 5 has no row and shows as no selection; takePlc then leaves it as it is.
    ComboBox1->setCurrentIndex(s.setPLC2 <= PLC_SPECTRAL_TEMP ? s.setPLC2 : -1);
    ComboBox2->setCurrentIndex(s.setPLC3 <= PLC_SPECTRAL_TEMP ? s.setPLC3 : -1);
    setEditText(Edit7, "%.7g", s.PLCoutLimit);
    setEditText(Edit26, "%i", static_cast<int>(s.ZURlinkFmt));
    CheckBox1->setChecked(s.airPressSensor != 0);
    CheckBoxClick(CheckBox1);
    CheckBox2->setChecked(s.PLCoutError_mA != 0);
    CheckBoxError2mAClick();
    CheckBox3->setChecked(s.negativeConc != 0);
    CheckBoxClick(CheckBox3);
    CheckBox4->setChecked(s.backgrCorrect != 0);
    CheckBoxClick(CheckBox4);

    EditPLCoutError_mA->setEnabled(firmware61f16 && CheckBox2->isChecked());
    // The byte holds tenths of a mA, with 0 for off and 1 standing for 2.0. So 37 shows 3.7, 40
    // shows 4 and 1 shows 2.0, which ButtonUpdateClick turns back into 1.
    const int tenths = s.PLCoutError_mA;
    if (tenths == 1)
        EditPLCoutError_mA->setText(QStringLiteral("2.0"));
    else if (tenths % 10 == 0)
        setEditText(EditPLCoutError_mA, "%d", tenths / 10);
    else
        setEditText(EditPLCoutError_mA, "%d.%d", tenths / 10, tenths % 10);

    CheckBox6->setChecked(s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE);
    CheckBoxClick(CheckBox6);
    CheckBox7->setChecked(s.serviceFlags & SERVICE_FLAG_PIEZO_TEST_DISABLED);
    CBOnClickDisable();
    // Two bits hold the level. The list has rows for 0 to 2, so 3 gives an empty selection, index
    // -1; on update -1 & 3 is 3 again and the bits survive.
    const int level = (s.serviceFlags >> SERVICE_SYSLOG_LEVEL_SHIFT) & 3;
    ComboBoxSyslogLev->setCurrentIndex(level < 3 ? level : -1);
    fillModulation();

    changed = false;
}

// Service mode lifts the limits, but the stored flag counts, not CheckBox6: ticking the box has no
// effect here until an update has written the flags. Otherwise both limits are included: with a
// maximum of 0.8 V and a minimum of 1.6 V, 0.8 and 1.2 pass and 1.7 does not.
bool TfrmSettingsVar::laserTempPasses(float value) const
{
    const SettingsVars& s = instrumentVars.settings;
    const GuardVars& g = instrumentVars.guard;
    // The guard's maximum is the lower voltage.
    return (s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE) || (g.maxLaserTemp <= value && value <= g.minLaserTemp);
}

bool TfrmSettingsVar::anyBackground() const
{
    float sum = 0;
    for (float v : instrumentVars.backgr)
        sum += v;
    return sum != 0;
}

// Takes the controls over roughly in page order, validating as it goes, and uploads only when the
// end is reached without a refusal. The order of the blocks matters: the laser temperature is
// judged by the old service flag and the linewidth rule by the old main mode, because both are
// replaced further down.
void TfrmSettingsVar::ButtonUpdateClick()
{
    SettingsVars& s = instrumentVars.settings;
    const int oldMainMode = s.mainMode;
    // Every refusal ends here; the main mode never stays changed unsent.
    auto refuse = [&] { s.mainMode = oldMainMode; };

    // Three limits chain here: the byte range, the guard's maximum and, for the correction, the
    // laser current itself. With a guard maximum of 150, a DC of 120 passes and then allows
    // corrections of 0 to 120. Both are stored only after both have passed, so the image never
    // gets a new DC with a correction above it.
    const int laserDC = intOf(Edit1);
    if (!checkRange(laserDC, 0, 255, "Laser DC"))
        return refuse();
    if (laserDC > instrumentVars.guard.maxLaserDC) {
        selCon().Alert("%s", "'Laser DC' cannot be larger than 'Max laser DC' (Guard)");
        return refuse();
    }
    const int reduction = intOf(Edit2);
    if (!checkRange(reduction, 0, 255, "Laser correction"))
        return refuse();
    if (reduction > laserDC) {
        selCon().Alert("%s", "'Laser correction' can not be larger than 'Laser DC'");
        return refuse();
    }
    s.laserDC = static_cast<byte>(laserDC);
    s.reductionDC = static_cast<byte>(reduction);

    // Each row ties an edit to its name in messages and to its byte in the image, so these four
    // share one check and one cast. The range check comes before the cast, which would turn 256
    // into 0.
    const struct {
        QLineEdit* edit;
        const char* name;
        byte* field;
    } bytes[] = {
        {Edit3, "Laser dark", &s.darkDC},
        {Edit4, "Servo Normal", &s.servoNormal},
        {Edit5, "Servo Zero", &s.servoZero},
        {Edit6, "Servo Span", &s.servoSpan},
    };
    for (const auto& b : bytes) {
        const int value = intOf(b.edit);
        if (!checkRange(value, 0, 255, b.name))
            return refuse();
        *b.field = static_cast<byte>(value);
    }
    s.dualPath = CheckBox5->isChecked() ? 1 : 0;

    int slope = 0;
    assignIntInRange(slope, editText(Edit8), 0, 4095);
    s.rampSlope = slope;
    const int step = intOf(Edit9);
    if (!checkRange(step, 0, 4, "Ramp step"))
        return refuse();
    s.rampStep = static_cast<byte>(step);
    s.rampDelay = unsignedOf(Edit10);
    s.darkDelay = unsignedOf(Edit11);
    s.timerCount = unsignedOf(Edit12);
    s.rawAvgs = intOf(Edit13);

    // Skipped when nothing was typed, so a stored voltage outside the guard does not block an
    // update of other fields. A new one becomes the service set temperature too.
    if (laserTempEdited_) {
        const float x = floatOf(Edit14);
        if (!laserTempPasses(x)) {
            selCon().Alert("%s", "'Laser set temperature' is out of range (Guard)");
            return refuse();
        }
        s.laserTempSet = x;
        s.serviceTempSet = x;
        laserTempEdited_ = false;
    }

    s.tempSetSlope = floatOf(Edit16);
    s.avLinePosCount = intOf(Edit17);
    s.peltPumpCorrect = floatOf(Edit18);
    s.Nhwhm = floatOf(Edit19);

    const float fold = floatOf(Edit20);
    // A factor of exactly 1.0 excludes linewidth correction on every gas line in use. The new main
    // mode has not been taken over yet, so the lines scanned are those of the old mode.
    if (fold == 1.0f) {
        const int lines = safeLineCount(s);
        for (int i = 0; i < lines; ++i) {
            if (instrumentVars.gasline[i].flags & GASLINE_FLAG_LWIDTH_CORRECT) {
                selCon().Alert("%s", "For 'FF Factor'=1.0 (page 2) 'Linewidth measurements' (Gasline) should be OFF");
                return refuse();
            }
        }
    }
    s.foldFactor = fold;
    s.foldOrder = intOf(Edit21);
    s.dhSignCorrect = ButtonSignToggle->text() == QStringLiteral("1") ? 1 : -1;

    const int mode = intOf(Edit22);
    // lineCount knows modes 0 to 7 only; another would give the program a gas-line count the analyser lacks.
    if (!checkRange(mode, 0, 7, "Main measure mode"))
        return refuse();
    s.mainMode = mode;
    s.gainMode = intOf(Edit23);
    s.zeroMode = listObject(ComboBoxZeroMode, s.zeroMode);
    s.spanMode = listObject(ComboBoxSpanMode, s.spanMode);
    convertZeroSpan();
    selectModes();

    s.trackMode = intOf(Edit25);
    // Run twice: here for the user's choice, and again after a mode change, which may have moved
    // the lists. An empty selection leaves the byte alone.
    auto takePlc = [&] {
        if (ComboBox1->currentIndex() >= 0)
            s.setPLC2 = static_cast<byte>(ComboBox1->currentIndex());
        if (ComboBox2->currentIndex() >= 0)
            s.setPLC3 = static_cast<byte>(ComboBox2->currentIndex());
    };
    takePlc();
    s.PLCoutLimit = floatOf(Edit7);
    s.ZURlinkFmt = intOf(Edit26);
    s.airPressSensor = CheckBox1->isChecked() ? 1 : 0;
    if (!CheckBox2->isChecked()) {
        s.PLCoutError_mA = 0;
    } else {
        // Adding 0.05 before the cut to an integer rounds to the nearest tenth: 3.7 gives 37.5 and
        // is stored as 37, 25.5 gives 255.5 and fits, 25.6 gives 256.5 and is refused. The negated
        // test also refuses NaN. Since 0 in the byte means off, an entry of 0 becomes 1, the code
        // for 2.0, and so does 20 tenths.
        const double tenths = (static_cast<double>(floatOf(EditPLCoutError_mA)) + 0.05) * 10;
        // One byte of tenths: 25.5 mA at most.
        if (!(tenths >= 0 && tenths < 256)) {
            selCon().Alert("%s", "'PLC error output, fixed mA' must be in the range [0-25.5]");
            return refuse();
        }
        const int n = static_cast<int>(tenths);
        s.PLCoutError_mA = static_cast<byte>(n == 0 || n == 20 ? 1 : n);
    }
    s.negativeConc = CheckBox3->isChecked() ? 1 : 0;

    if (CheckBox4->isChecked() && !anyBackground()) {
        selCon().Alert("%s", "Background is not available");
        return refuse();
    }
    s.backgrCorrect = CheckBox4->isChecked() ? 1 : 0;

    // Clears just the bits this window edits and sets them again from the controls; the other
    // service flags keep their stored value.
    byte flags = s.serviceFlags & ~(SERVICE_FLAG_INSTR_SERVICE_MODE | SERVICE_SYSLOG_LEVEL_MASK
                                    | SERVICE_FLAG_PIEZO_TEST_DISABLED);
    if (CheckBox6->isChecked())
        flags |= SERVICE_FLAG_INSTR_SERVICE_MODE;
    if (CheckBox7->isChecked())
        flags |= SERVICE_FLAG_PIEZO_TEST_DISABLED;
    flags |= static_cast<byte>((ComboBoxSyslogLev->currentIndex() & 3) << SERVICE_SYSLOG_LEVEL_SHIFT);
    s.serviceFlags = flags;

    ModulationVars& m = s.modulation;
    m.amplitude = floatOf(Edit27);
    m.phase = floatOf(Edit28);
    int offset = 0;
    assignIntInRange(offset, editText(Edit29), 0, 4095);
    m.cos0offset = offset;
    assignIntInRange(offset, editText(Edit30), 0, 4095);
    m.sin0offset = offset;
    m.StepPerVcos = floatOf(Edit31);
    m.StepPerVsin = floatOf(Edit32);
    m.V0offset = floatOf(Edit33);

    const bool modeChanged = s.mainMode != oldMainMode;
    // Both refusals come before the first window is closed, so a No or a running log leaves the
    // windows as they were. The new mode is already in the image, and refuse takes it back.
    if (modeChanged) {
        if (!askYesNo("Change 'Main measure mode'?"))
            return refuse();
        if (logSettings.textLog.on || logSettings.recordLog.on) {
            selCon().Alert("%s", "Logging must be turned off");
            return refuse();
        }
        for (TForm* dependent : {static_cast<TForm*>(frmLineParam), static_cast<TForm*>(frmCalibrateInstrument),
                                 forms::instReadText})
            if (dependent && dependent->isVisible())
                dependent->Close();
        // Transmission and None pass plcOutputRefused in every mode, so the replacements need no
        // second test. With mode 1, Gas 2 on PLC-2 becomes Transmission and Gas 3 on PLC-3 becomes
        // None.
        if (plcOutputRefused(ComboBox1->currentIndex(), mode)) {
            selCon().Alert("%s", "This PLC-2 output cannot be selected");
            ComboBox1->setCurrentIndex(PLC_TRANSMISSION);
        }
        if (plcOutputRefused(ComboBox2->currentIndex(), mode)) {
            selCon().Alert("%s", "This PLC-3 output cannot be selected");
            ComboBox2->setCurrentIndex(PLC_NONE);
        }
        takePlc();
    }

    if (!putSettings(s)) {
        selCon().Alert("%s", "Could not upload settings variables.\nUpload failed.");
        // The analyser kept its mode, so the program keeps its gas-line count.
        s.mainMode = oldMainMode;
    } else {
        Label52->setText(QString::asprintf("%.4f", s.serviceTempSet));
        if (!modeChanged) {
            selCon().Notify("%s", "Settings variables updated successfully");
        } else {
            selCon().Notify("%s", "Settings variables updated successfully\n"
                                  "Press OK and wait until gasline variables are updated");
            bool allRead = true;
            const int lines = lineCount(s);
            // Only the record is passed, so its lineNr has to say which line is wanted and is set
            // first. A failed line does not end the loop: the rest are still read, each failure is
            // reported, and the closing message appears only if none failed.
            for (int i = 0; i < lines; ++i) {
                instrumentVars.gasline[i].lineNr = i;
                if (!getGasline(instrumentVars.gasline[i])) {
                    allRead = false;
                    selCon().Alert("%s", "Could not get gasline variables.\nTransmission failed.\n"
                                         "Try again or restart program.");
                }
            }
            if (allRead)
                selCon().Notify("%s", "Gasline variables updated successfully");
        }
    }
    changed = false;
}

// Without an edit nothing is checked, so tabbing through the field raises no message about a
// stored value. A bad value stays in the field with the edit flag set, and ButtonUpdateClick tests
// it again.
void TfrmSettingsVar::CheckLaserTempOnExit()
{
    if (!laserTempEdited_)
        return;
    if (laserTempPasses(floatOf(Edit14)))
        changed = true;
    else
        selCon().Alert("%s", "'Laser set temperature' is out of range (Guard)");
}

void TfrmSettingsVar::ButtonSignToggleClick()
{
    ButtonSignToggle->setText(ButtonSignToggle->text() == QStringLiteral("1") ? QStringLiteral("-1")
                                                                               : QStringLiteral("1"));
    changed = true;
}

void TfrmSettingsVar::ButtonClrBackgroundClick()
{
    if (CheckBox4->isChecked()) {
        selCon().Alert("%s", "'Background correction' should be OFF before this command");
        return;
    }
    if (!askYesNo("Clear background?"))
        return;
    if (!sendCommand(CMD_CLEAR_BACKGR)) {
        selCon().Alert("%s", "Could not clear background.\nTransmission failed.");
        return;
    }
    // The program keeps the background twice, as its own array and inside the spectrum readings.
    // Both are zeroed, and only after the command was sent successfully, so a failed one leaves
    // them as they were.
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        instrumentVars.backgr[i] = 0;
        instrumentVars.readings.spectrum[i].backgr = 0;
    }
    selCon().Notify("%s", "Background signal cleared");
    changed = true;
}

void TfrmSettingsVar::ButtonRecBackgroundClick()
{
    if (CheckBox4->isChecked()) {
        selCon().Alert("%s", "'Background correction' should be OFF before this command");
        return;
    }
    if (!askYesNo("Recorded background will be added to the existing one.\nProceed?"))
        return;
    if (frmCalibrateInstrument && frmCalibrateInstrument->isVisible())
        frmCalibrateInstrument->Close();
    // Two steps: the analyser records, then the result is read back. The copies in the spectrum
    // readings are replaced only when both have worked.
    if (!recordBackground()) {
        selCon().Alert("%s", "Could not record background.\nTransmission failed.");
        return;
    }
    if (!getBackground(instrumentVars.backgr)) {
        selCon().Alert("%s", "Could not get background.\nTransmission failed.");
        return;
    }
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        instrumentVars.readings.spectrum[i].backgr = instrumentVars.backgr[i];
    selCon().Notify("%s", "Background signal recorded");
    changed = true;
}

void TfrmSettingsVar::ButtonDoModCalClick()
{
    if (!sendCommand(CMD_CAL_MODULATION)) {
        selCon().Alert("%s", "Could not execute command.\nTransmission failed.");
    } else {
        selCon().Alert("%s", "Modulation parameters calibrated");
        // Reads into a copy and takes over only the modulation part, so the other settings in the
        // image are not replaced by the analyser's.
        SettingsVars fresh = instrumentVars.settings;
        if (getSettings(fresh)) {
            instrumentVars.settings.modulation = fresh.modulation;
            changed = true;
        } else {
            selCon().Alert("%s", "Could not get modulation parameters.\nTransmission failed.");
        }
    }
    // Runs after failures too, so the modulation fields show the image again and entries not yet
    // taken over are dropped.
    fillModulation();
}
