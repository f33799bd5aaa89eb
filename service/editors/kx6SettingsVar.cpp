/*
 * Builds a four-page settings window and moves values between its controls, the program's image of
 * the analyser's settings in instrumentVars, and the analyser itself. A SettingsFields record
 * stands between controls and image: fill() writes one to the controls, fields() reads one back,
 * and filled_ keeps the state last filled in or stored, so an update can hand the rules both
 * versions. A reload reads the analyser into the image and then fills the controls. An update
 * works on a copy of the image, which replaces the image only after the rules and any main-mode
 * change have passed, and is then sent. The background and modulation buttons send their commands
 * at once, without waiting for an update.
 */
#include "kx6SettingsVar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>
#include <vector>

#include "data/assign.h"
#include "data/enums.h"
#include "data/firmware.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "platform/message_sink.h"
#include "readings/kx6ReadThread.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6SettingsVar_rules.h"
#include "service/tools/kx6CalibrateInstrument.h"

namespace {

// Each item carries its mode value as item data, so the list position and the mode value are
// independent. listObject and selectObject work on that data, not on the index.
void addItems(QComboBox* list, const std::vector<ModeItem>& items)
{
    for (const ModeItem& item : items)
        list->addItem(toQ(item.text), item.value);
}

// The selected item's value; none when nothing is selected.
std::optional<int> listObject(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toInt();
}

// findData gives -1 for a value the list does not offer, and setCurrentIndex(-1) then clears the
// selection. listObject reports that state as no value, so an unknown mode does not turn into the
// first item.
void selectObject(QComboBox* list, int value)
{
    list->setCurrentIndex(list->findData(value));
}

// The zero/span conversion's report, a question when it asks one.
bool showConversion(const ZeroSpanConversion& c)
{
    platform::MessageBoxRequest request;
    request.caption = "Alert";
    request.text = c.text;
    request.icon = platform::BoxIcon::Warning;
    // Only a Yes answer returns true. A plain report has just an OK button, so its result is false
    // and carries no decision.
    request.buttons = c.ask ? platform::BoxButtons::YesNo : platform::BoxButtons::Ok;
    return platform::showMessageBox(request) == platform::BOX_YES;
}

}  // namespace

// The pages must exist before connectHandlers runs, because it connects controls that the build
// steps create. Connecting last also means that nothing done while building reaches these
// handlers.
TfrmSettingsVar::TfrmSettingsVar(QWidget* parent) : TVarEditor("&Reload settings", parent)
{
    setCaption(" Settings variables");
    stayOpenWhileChanged = true;
    spectrumKeys = true;

    PageControl1 = new QTabWidget(this);
    buildLaserPage();
    buildTemperaturePage();
    buildModesPage();
    buildModulationPage();

    auto* layout = new QVBoxLayout;
    layout->addWidget(PageControl1);
    layout->addLayout(buttonRow());
    layOutAtLeast(this, layout, QSize(440, 487));

    connectHandlers();
}

QGridLayout* TfrmSettingsVar::newPage(const char* title)
{
    auto* page = new QWidget;
    PageControl1->addTab(page, toQ(title));
    auto* grid = new QGridLayout(page);
    return grid;
}

QLineEdit* TfrmSettingsVar::edit()
{
    auto* e = new QLineEdit(this);
    watch(e);
    return e;
}

// Unlike edit() and list(), this does not call watch(). The click handlers of the boxes set
// changed themselves, so a new check box needs a handler in connectHandlers to count as a change.
QCheckBox* TfrmSettingsVar::check(const char* caption)
{
    return new QCheckBox(toQ(caption), this);
}

QComboBox* TfrmSettingsVar::list()
{
    auto* l = new QComboBox(this);
    watch(l);
    return l;
}

// A null range passes a null label on to the base class's row, for the rows that show no limits.
void TfrmSettingsVar::row(QGridLayout* grid, const char* caption, QWidget* control, const char* range)
{
    auto* captionLabel = new QLabel(toQ(caption), this);
    QLabel* rangeLabel = range ? new QLabel(toQ(range), this) : nullptr;
    TVarEditor::row(grid, captionLabel, control, rangeLabel);
}

void TfrmSettingsVar::buildLaserPage()
{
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
}

void TfrmSettingsVar::buildTemperaturePage()
{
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
}

void TfrmSettingsVar::buildModesPage()
{
    QGridLayout* page3 = newPage("Page &3:");
    row(page3, "Main measure mode", Edit22 = edit());
    row(page3, "Gain mode", Edit23 = edit());
    row(page3, "Zero Mode", ComboBoxZeroMode = list());
    row(page3, "Span mode", ComboBoxSpanMode = list());
    row(page3, "Line track mode", Edit25 = edit());
    row(page3, "PLC-1 output", Label54 = new QLabel(QStringLiteral("Gas 1"), this));
    row(page3, "PLC-2 output", ComboBox1 = list());
    row(page3, "PLC-3 output", ComboBox2 = list());
    // These items carry no data: the item index itself is the output code, which changeMainMode
    // stores in setPLC2 and setPLC3. The order of PLC_OUTPUTS must therefore stay in step with
    // those codes.
    for (QComboBox* plc : {ComboBox1, ComboBox2})
        for (const char* name : PLC_OUTPUTS)
            plc->addItem(toQ(name));
    // The label is kept as a member so that FormShow can enable or grey it together with its edit.
    Label24 = new QLabel(QStringLiteral("PLC output limit (mA)"), this);
    Edit7 = edit();
    {
        const int r = page3->rowCount();
        page3->addWidget(Label24, r, 0);
        page3->addWidget(Edit7, r, 1);
    }
    row(page3, "ZUR-link format", Edit26 = edit());
    row(page3, "Air pressure sensor", CheckBox1 = check("Off"));
    CheckBox2 = check("Off");
    EditPLCoutError_mA = edit();
    {
        // The row number is taken once, before anything is added. Calling rowCount() again for the
        // second widget would give the next row, and the three parts would no longer stand side by
        // side.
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
}

void TfrmSettingsVar::buildModulationPage()
{
    // This page is not made with newPage, because it stacks a group box and a second grid in a
    // vertical layout instead of using one grid.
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
    // Here a checked box means that the test is off, so its caption runs Enabled/Disabled instead
    // of Off/On, and it has its own click handler.
    row(page4, "Piezo test disable", CheckBox7 = check("Enabled"));
    page4Layout->addStretch();
}

void TfrmSettingsVar::connectHandlers()
{
    // textEdited fires for typing only, not for setText. Filling the form therefore does not mark
    // the laser temperature as edited by the user.
    connect(Edit14, &QLineEdit::textEdited, this, [this] { laserTempEdited_ = true; });
    onFieldExit(Edit14, [this] { CheckLaserTempOnExit(); });
    for (QCheckBox* box : {CheckBox1, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        connect(box, &QCheckBox::clicked, this, [this, box] { guarded([this, box] { CheckBoxClick(box); }); });
    connect(CheckBox7, &QCheckBox::clicked, this, [this] { guarded([this] { CBOnClickDisable(); }); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBoxError2mAClick(); }); });
    onClick(ButtonSignToggle, [this] { ButtonSignToggleClick(); });
    onClick(ButtonClrBackground, [this] { ButtonClrBackgroundClick(); });
    onClick(ButtonRecBackground, [this] { ButtonRecBackgroundClick(); });
    onClick(ButtonDoModCal, [this] { ButtonDoModCalClick(); });
}

// Also called by fill() to bring the captions in line. It marks the form as changed each time, so
// a caller that only fills must clear the flag afterwards, as ButtonReloadClick does.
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

// Each call overwrites the current's text with a preset: 2.0 when the box is checked, 0.0 when it
// is not. The edit opens only if the firmware is new enough and the box is checked. fill() has to
// put the image's own value back after calling this.
void TfrmSettingsVar::CheckBoxError2mAClick()
{
    CheckBox2->setText(CheckBox2->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    changed = true;
    EditPLCoutError_mA->setEnabled(firmware61f16 && CheckBox2->isChecked());
    EditPLCoutError_mA->setText(CheckBox2->isChecked() ? QStringLiteral("2.0") : QStringLiteral("0.0"));
}

// The order matters. The version flags come first, because the reload uses them for the mode
// conversion and for enabling the error current. The mode lists are filled before the reload,
// because it selects items in them. The flag is cleared last, so opening the window does not count
// as a change.
void TfrmSettingsVar::FormShow()
{
    const char* version = instrumentVars.info.progVer;
    // A result of zero or more means the same version or a later one.
    firmware61c1_ = compareFirmwareVersion(version, FW_6_1C1) >= 0;
    const bool c2 = compareFirmwareVersion(version, FW_6_1C2) >= 0;
    const bool e3 = compareFirmwareVersion(version, FW_6_1E3) >= 0;
    const bool e4 = compareFirmwareVersion(version, FW_6_1E4) >= 0;
    firmware61f16 = compareFirmwareVersion(version, FW_6_1F1_6) >= 0;
    // The span items depend on the firmware version, so the lists are rebuilt on every show.
    // Clearing them also drops the selection, which the reload then makes again.
    ComboBoxZeroMode->clear();
    ComboBoxSpanMode->clear();
    addItems(ComboBoxZeroMode, zeroModeItems());
    addItems(ComboBoxSpanMode, spanModeItems(version));
    ComboBoxZeroMode->setEnabled(firmware61c1_);
    Label24->setEnabled(c2);
    Edit7->setEnabled(c2);
    ComboBoxSyslogLev->setEnabled(e3);
    CheckBox7->setEnabled(e4);
    ButtonReloadClick();
    changed = false;
}

// Pairs each edit with the member that holds its text. Filling and reading both use this one
// table, so a new edit added here works in both directions.
std::vector<TfrmSettingsVar::EditField> TfrmSettingsVar::editFields() const
{
    using F = SettingsFields;
    return {
        {Edit1, &F::laserDC},         {Edit2, &F::reductionDC},     {Edit3, &F::darkDC},
        {Edit4, &F::servoNormal},     {Edit5, &F::servoZero},       {Edit6, &F::servoSpan},
        {Edit8, &F::rampSlope},       {Edit9, &F::rampStep},        {Edit10, &F::rampDelay},
        {Edit11, &F::darkDelay},      {Edit12, &F::timerCount},     {Edit13, &F::rawAvgs},
        {Edit14, &F::laserTempSet},   {Edit16, &F::tempSetSlope},   {Edit17, &F::avLinePosCount},
        {Edit18, &F::peltPumpCorrect}, {Edit19, &F::Nhwhm},         {Edit20, &F::foldFactor},
        {Edit21, &F::foldOrder},      {Edit22, &F::mainMode},       {Edit23, &F::gainMode},
        {Edit25, &F::trackMode},      {Edit7, &F::PLCoutLimit},     {Edit26, &F::ZURlinkFmt},
        {EditPLCoutError_mA, &F::errorCurrent},
    };
}

// Kept apart from editFields so that a modulation calibration can refill these edits without
// discarding what the user typed elsewhere.
std::vector<TfrmSettingsVar::EditField> TfrmSettingsVar::modulationEdits() const
{
    using F = SettingsFields;
    return {
        {Edit27, &F::amplitude},   {Edit28, &F::phase},       {Edit29, &F::cos0offset}, {Edit30, &F::sin0offset},
        {Edit31, &F::StepPerVcos}, {Edit32, &F::StepPerVsin}, {Edit33, &F::V0offset},
    };
}

std::vector<std::pair<QCheckBox*, bool SettingsFields::*>> TfrmSettingsVar::checkFields() const
{
    using F = SettingsFields;
    return {
        {CheckBox5, &F::dualPath},     {CheckBox1, &F::airPressSensor}, {CheckBox2, &F::errorCurrentOn},
        {CheckBox3, &F::negativeConc}, {CheckBox4, &F::backgrCorrect},  {CheckBox6, &F::serviceMode},
        {CheckBox7, &F::piezoTestDisabled},
    };
}

// A snapshot of the controls with no checks on the values. A mode list without a selection gives
// an empty optional, while the output and syslog lists give index -1.
SettingsFields TfrmSettingsVar::fields() const
{
    SettingsFields f;
    readEdits(editFields(), f);
    readEdits(modulationEdits(), f);
    for (const auto& [box, on] : checkFields())
        f.*on = box->isChecked();
    f.laserTempEdited = laserTempEdited_;
    // The button's caption is the only place where the form keeps the sign, so it is read like an
    // edit's text.
    f.signCaption = fromQ(ButtonSignToggle->text());
    f.zeroMode = listObject(ComboBoxZeroMode);
    f.spanMode = listObject(ComboBoxSpanMode);
    f.plc2 = ComboBox1->currentIndex();
    f.plc3 = ComboBox2->currentIndex();
    f.syslogLevel = ComboBoxSyslogLev->currentIndex();
    return f;
}

// Fills every control from one record and then takes the new baseline. The handlers called along
// the way set changed, and the caller resets it.
void TfrmSettingsVar::fill(const SettingsFields& f)
{
    fillEdits(editFields(), f);
    fillModulation(f);
    laserTempEdited_ = false;
    Label52->setText(toQ(f.serviceTempSet));
    ButtonSignToggle->setText(toQ(f.signCaption));
    // An empty optional leaves the list's selection as it stands.
    if (f.zeroMode)
        selectObject(ComboBoxZeroMode, *f.zeroMode);
    if (f.spanMode)
        selectObject(ComboBoxSpanMode, *f.spanMode);
    ComboBox1->setCurrentIndex(f.plc2);
    ComboBox2->setCurrentIndex(f.plc3);
    ComboBoxSyslogLev->setCurrentIndex(f.syslogLevel);
    // The captions follow every change made here, as a click's would.
    for (const auto& [box, on] : checkFields())
        box->setChecked(f.*on);
    // setChecked does not emit clicked, so the handlers have to be called by hand to update the
    // captions.
    for (QCheckBox* box : {CheckBox1, CheckBox3, CheckBox4, CheckBox5, CheckBox6})
        CheckBoxClick(box);
    CBOnClickDisable();
    CheckBoxError2mAClick();
    // CheckBoxError2mAClick has just replaced this text with its preset. With the box checked and
    // 3.5 in the record, the edit would show 2.0 without this line.
    setWholeText(EditPLCoutError_mA, toQ(f.errorCurrent));
    // Read back from the controls rather than copied from f, so the baseline has exactly the form
    // that a later fields() call gives for untouched controls.
    filled_ = fields();
}

// Refreshes the baseline for these edits only. The other members of filled_ stay, so unsaved edits
// on the other pages still differ from it.
void TfrmSettingsVar::fillModulation(const SettingsFields& f)
{
    fillEdits(modulationEdits(), f);
    readEdits(modulationEdits(), filled_);
}

void TfrmSettingsVar::selectModes(int zeroMode, int spanMode)
{
    selectObject(ComboBoxZeroMode, zeroMode);
    selectObject(ComboBoxSpanMode, spanMode);
}

// Reads straight into the image and then fills the form from it. When the read fails, the error is
// reported and the form shows what the image holds.
void TfrmSettingsVar::ButtonReloadClick()
{
    SettingsVars& s = instrumentVars.settings;
    reportGet([&] { return getSettings(s); }, "Could not get settings variables.\nTransmission failed.");
    fill(settingsFields(s));
    // The conversion works on the image and can ask the user through showConversion. The mode
    // lists were filled before it ran, so they are selected again from the image afterwards.
    convertZeroSpan(s, firmware61c1_, instrumentVars.info.progVer, showConversion);
    selectModes(s.zeroMode, s.spanMode);
    // Filling and selecting have marked the form as changed, so this must come last.
    changed = false;
}

// Goes through the rules, then the main-mode question, then the store and the upload. A refusal or
// a No returns before the image is touched and leaves changed as it was, so the user can correct
// the form and try again.
void TfrmSettingsVar::ButtonUpdateClick()
{
    // Stored only when the whole update goes ahead: another window's write of
    // the settings would send whatever a refused one had left in the image.
    SettingsVars next = instrumentVars.settings;
    const int oldMainMode = next.mainMode;
    // showConversion is passed in as a function, so the rules can put a question to the user
    // without knowing about widgets.
    const SettingsContext context{instrumentVars.guard, instrumentVars.gasline, instrumentVars.backgr, firmware61c1_,
                                  instrumentVars.info.progVer, showConversion};
    const SettingsApplied applied = applySettingsFields(fields(), filled_, context, next);
    // Done before the refusal check, so the lists show the modes the rules settled on even when a
    // later field is refused.
    if (applied.modesTaken)
        selectModes(applied.zeroMode, applied.spanMode);
    if (!applied.refusal.empty()) {
        selCon().Alert("%s", applied.refusal.c_str());
        return;
    }
    const bool modeChanged = next.mainMode != oldMainMode;
    if (modeChanged && !changeMainMode(next))
        return;
    // Cleared before fields() is called below, because fields() copies this flag into the new
    // baseline.
    if (applied.laserTempTaken)
        laserTempEdited_ = false;
    instrumentVars.settings = next;
    // The image now holds what the texts say.
    filled_ = fields();
    upload(modeChanged, oldMainMode);
    changed = false;
}

// Returns false when the user declines or logging is on, and the caller then drops the whole
// update. Windows are closed only after both checks, so a refused change leaves them open.
bool TfrmSettingsVar::changeMainMode(SettingsVars& next)
{
    if (!askYesNo("Change 'Main measure mode'?"))
        return false;
    if (logSettings.textLog.on || logSettings.recordLog.on) {
        selCon().Alert("%s", "Logging must be turned off");
        return false;
    }
    // The casts give the braced list one element type, without which the loop would not compile. A
    // window that was not created is null and is skipped.
    for (TForm* dependent : {static_cast<TForm*>(frmLineParam), static_cast<TForm*>(frmCalibrateInstrument),
                             forms::instReadText})
        if (dependent && dependent->isVisible())
            dependent->Close();
    // An output can be valid in the old mode and refused in the new one, so both are tested
    // against next.mainMode. A refused output does not stop the update: the list falls back to a
    // default and the user is told.
    if (plcOutputRefused(ComboBox1->currentIndex(), next.mainMode)) {
        selCon().Alert("%s", "This PLC-2 output cannot be selected");
        ComboBox1->setCurrentIndex(PLC_TRANSMISSION);
    }
    if (plcOutputRefused(ComboBox2->currentIndex(), next.mainMode)) {
        selCon().Alert("%s", "This PLC-3 output cannot be selected");
        ComboBox2->setCurrentIndex(PLC_NONE);
    }
    // The rules filled next before the lists could be reset above, so the outputs are stored again
    // from the lists. Index -1, no selection, keeps the code already in next instead of being cast
    // to a byte as 255.
    if (ComboBox1->currentIndex() >= 0)
        next.setPLC2 = static_cast<byte>(ComboBox1->currentIndex());
    if (ComboBox2->currentIndex() >= 0)
        next.setPLC3 = static_cast<byte>(ComboBox2->currentIndex());
    return true;
}

// Sends the image, which must already hold the new settings. After a main-mode change the gas-line
// records are read again as well, since they belong to the mode.
void TfrmSettingsVar::upload(bool modeChanged, int oldMainMode)
{
    SettingsVars& s = instrumentVars.settings;
    if (!succeeded([&] { return putSettings(s); })) {
        selCon().Alert("%s", "Could not upload settings variables.\nUpload failed.");
        // The analyser kept its mode, so the program keeps its gas-line count.
        s.mainMode = oldMainMode;
        return;
    }
    Label52->setText(toQ(settingsFields(s).serviceTempSet));
    if (!modeChanged) {
        selCon().Notify("%s", "Settings variables updated successfully");
        return;
    }
    selCon().Notify("%s", "Settings variables updated successfully\n"
                          "Press OK and wait until gasline variables are updated");
    // A failed line is reported and the loop goes on with the next one. The closing message
    // appears only when every line was read.
    bool allRead = true;
    const int lines = lineCount(s);
    for (int i = 0; i < lines; ++i) {
        GaslineVars& line = instrumentVars.gasline[i];
        line.lineNr = i;
        if (!reportGet([&] { return getGasline(line); },
                       "Could not get gasline variables.\nTransmission failed.\nTry again or restart program."))
            allRead = false;
    }
    if (allRead)
        selCon().Notify("%s", "Gasline variables updated successfully");
}

void TfrmSettingsVar::CheckLaserTempOnExit()
{
    // Without this check, just passing through the field could raise the alert for a value the
    // user never typed.
    if (!laserTempEdited_)
        return;
    float x = 0;
    assignFloat(x, editText(Edit14));
    // Nothing is stored or restored here: a refused text stays in the edit. The edited flag stays
    // set too, so leaving the field again repeats the check until an update takes the value or the
    // form is refilled.
    if (laserTempPasses(x, instrumentVars.settings, instrumentVars.guard))
        changed = true;
    else
        selCon().Alert("%s", LASER_TEMP_REFUSAL);
}

void TfrmSettingsVar::ButtonSignToggleClick()
{
    // Any caption other than 1 becomes 1, so two clicks go from 1 to -1 and back.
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
    if (!succeeded([] { return sendCommand(CMD_CLEAR_BACKGR); })) {
        selCon().Alert("%s", "Could not clear background.\nTransmission failed.");
        return;
    }
    // The background is held twice, in its own array and in each spectrum point. Both are zeroed,
    // and only after the analyser has accepted the command, so the program does not show a
    // clearing that did not happen.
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
    // The calibration window is closed only after the user has agreed, and before the recording
    // starts.
    if (frmCalibrateInstrument && frmCalibrateInstrument->isVisible())
        frmCalibrateInstrument->Close();
    if (!succeeded([] { return recordBackground(); })) {
        selCon().Alert("%s", "Could not record background.\nTransmission failed.");
        return;
    }
    // The analyser adds the recording to its existing background, so the sum is known only there
    // and has to be read back. The spectrum's copies are updated only after that read succeeds.
    if (!succeeded([] { return getBackground(instrumentVars.backgr); })) {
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
    if (!succeeded([] { return sendCommand(CMD_CAL_MODULATION); })) {
        selCon().Alert("%s", "Could not execute command.\nTransmission failed.");
    } else {
        selCon().Alert("%s", "Modulation parameters calibrated");
        // Read into a copy, because the answer holds all the settings. Only the modulation part is
        // taken over, and the rest of the image stays as it was.
        SettingsVars fresh = instrumentVars.settings;
        if (reportGet([&] { return getSettings(fresh); },
                      "Could not get modulation parameters.\nTransmission failed.")) {
            instrumentVars.settings.modulation = fresh.modulation;
            changed = true;
        }
    }
    // Runs after success and failure alike, so the edits end up showing the image's modulation
    // values and any unsaved typing in them is replaced. Only the modulation members of f are set,
    // which is enough because fillModulation uses no others.
    SettingsFields f;
    modulationFields(instrumentVars.settings.modulation, f);
    fillModulation(f);
}
