/*
 * Moves the configuration group between the analyser, its image in instrumentVars.config and the
 * controls on four tabs. A reload gets the group and the clock, ShowConfig prints the image into
 * the controls, and filled_ keeps the contents as they stood then. An upload hands the present
 * contents and filled_ to applyConfigFields, so that untouched texts leave the image's values
 * alone, and then sends the image with putConfig. User changes pass through ChangeVar, which
 * applies the method rules and sets changed, while filling_ keeps the program's own fills from
 * counting as such. The clock travels apart from the group, under its own flag timeChanged.
 */
#include "kx6MeasureConf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/requests.h"
#include "platform/registry.h"
#include "service/connection/kx6mainf.h"

namespace {

// Each item carries its unit code as data, so the list order can change without touching the
// stored option. A code that is not in codes makes findData return -1, which clears the selection;
// pressureUnit() and temperatureUnit() then answer bar and C.
template <std::size_t N>
void fillUnitList(QComboBox* list, const int (&codes)[N], const char* option, int fallback)
{
    for (int code : codes)
        list->addItem(toQ(unitToStr(code)), code);
    int chosen = 0;
    if (!regReadInt(option, chosen) || chosen == 0)
        chosen = fallback;
    list->setCurrentIndex(list->findData(chosen));
}

// These items carry no data: an item's position is itself the method code that fields() reads and
// the rules compare.
template <std::size_t N>
void addItems(QComboBox* list, const char* const (&items)[N])
{
    for (const char* item : items)
        list->addItem(toQ(item));
}

void setCheckCaption(QCheckBox* box)
{
    box->setText(box->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

}  // namespace

// PageControl1 has to exist before the pages are built, because newPage adds its tab there, and
// the pages before the unit lists are connected. The order of the four build calls fixes the tab
// indexes that FormShow (3), openAt (0 and 2) and LabelTFlangeClick (0) use.
TfrmMeasureConf::TfrmMeasureConf(QWidget* parent) : TVarEditor("&Reload variables", parent)
{
    setCaption(" Config");
    closeQuestion = "Upload changes to configuration variables?";

    PageControl1 = new QTabWidget(this);
    buildInputPage();
    buildPathPage();
    buildExtraInputPage();
    buildSensorPage();

    ButtonReadings = new QPushButton(QStringLiteral("Reload readings (&P, T, date)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonReadings);
    buttons->addStretch();
    auto* layout = new QVBoxLayout;
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    layout->addLayout(buttonRow());
    layOutAtLeast(this, layout, QSize(422, 368));

    // The redraws take their numbers from the image and not from the edits, so text typed in a
    // half since the last fill gives way to the image's value.
    onClick(ButtonReadings, [this] { ReloadReadings(); });
    // A unit change is no value change: the flag stays as it was.
    connect(ComboBoxPUnit, &QComboBox::activated, this, [this] { guarded([this] { RedrawPressIn(); }); });
    connect(ComboBoxTUnit, &QComboBox::activated, this, [this] { guarded([this] { RedrawTempIn(); }); });
}

// textChanged fires for the program's own setText as well as for typing, hence the test of
// filling_. Without it every fill would run the method rules half way through and mark the
// variables as changed.
QLineEdit* TfrmMeasureConf::edit()
{
    auto* e = new QLineEdit(this);
    connect(e, &QLineEdit::textChanged, this, [this] {
        if (!filling_)
            guarded([this] { ChangeVar(); });
    });
    return e;
}

// activated comes only from a choice by the user, not from setCurrentIndex, so neither a fill nor
// the reset in refuseMethods leads back into ChangeVar.
template <std::size_t N>
QComboBox* TfrmMeasureConf::methodList(const char* const (&items)[N])
{
    auto* l = new QComboBox(this);
    addItems(l, items);
    connect(l, &QComboBox::activated, this, [this] { guarded([this] { ChangeVar(); }); });
    return l;
}

QLabel* TfrmMeasureConf::label(const char* text)
{
    return new QLabel(toQ(text), this);
}

// clicked is not emitted by setChecked, so a fill has to call CheckBoxSetCaption itself to bring
// "Yes" or "No" into line, as ShowConfig does.
QCheckBox* TfrmMeasureConf::check()
{
    auto* box = new QCheckBox(QStringLiteral("No"), this);
    connect(box, &QCheckBox::clicked, this, [this, box] { guarded([this, box] { CheckBoxSetCaption(box); }); });
    return box;
}

// The stretch under the grid keeps the rows together at the top when the window is taller than the
// page needs. Pages get their tab index from the order of the calls.
QGridLayout* TfrmMeasureConf::newPage(const char* title)
{
    auto* page = new QWidget;
    PageControl1->addTab(page, toQ(title));
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addStretch();
    return grid;
}

void TfrmMeasureConf::buildInputPage()
{
    QGridLayout* page1 = newPage("Page &1");
    row(page1, label("Pressure input method"), ComboBoxPinMethod = methodList(INPUT_METHODS));
    ComboBoxPUnit = new QComboBox(this);
    fillUnitList(ComboBoxPUnit, PRESSURE_UNITS, "UNIT_P_INPUT", UNIT_BAR);
    row(page1, label("Current pressure"), LabelPcurrent = label(), ComboBoxPUnit);
    row(page1, label("Fixed gas pressure"), EditP1 = edit(), LabelPUnit1 = label());
    row(page1, label("PLC 4 mA gas pressure"), EditP2 = edit(), LabelPUnit2 = label());
    row(page1, label("PLC 20 mA gas pressure"), EditP3 = edit(), LabelPUnit3 = label());
    row(page1, label("Temperature input method"), ComboBoxTinMethod = methodList(INPUT_METHODS));
    ComboBoxTUnit = new QComboBox(this);
    fillUnitList(ComboBoxTUnit, TEMPERATURE_UNITS, "UNIT_T_INPUT", UNIT_C);
    row(page1, label("Current temperature"), LabelTcurrent = label(), ComboBoxTUnit);
    row(page1, label("Fixed gas temperature"), EditT1 = edit(), LabelTUnit1 = label());
    row(page1, label("PLC 4 mA gas temperature"), EditT2 = edit(), LabelTUnit2 = label());
    row(page1, label("PLC 20 mA gas temperature"), EditT3 = edit(), LabelTUnit3 = label());
}

void TfrmMeasureConf::buildPathPage()
{
    QGridLayout* page2 = newPage("Page &2");
    row(page2, label("Optical path through gas (m)"), Edit7 = edit());
    row(page2, label("Optical path through flanges (m)"), Edit8 = edit());
    row(page2, label("Optical path through RU & TU (m)"), Edit9 = edit());
    LabelTFlange = label("Gas temperature in flanges (C)");
    LabelTFlange->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the press and the hover colour are caught in eventFilter.
    LabelTFlange->installEventFilter(this);
    row(page2, LabelTFlange, Edit10 = edit());
    row(page2, label("Concentration averagings"), Edit11 = edit());
    row(page2, label("Linewidth averagings"), Edit12 = edit());
    row(page2, label("Linewidth adaptive averaging"), CheckBoxLWidthAdaptive = check());
    row(page2, label("Spectral temperature averagings"), Edit13 = edit());
    // This call has to come before the loop below, which connects the two pickers.
    row(page2, label("Instrument time "), newInstrumentTimePickers(this, DateTimePicker1, DateTimePicker2));
    // The pickers are filled with their signals blocked: only the user's changes count.
    for (QDateTimeEdit* picker : std::initializer_list<QDateTimeEdit*>{DateTimePicker1, DateTimePicker2})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] { ChangeVarTime(); });
}

void TfrmMeasureConf::buildExtraInputPage()
{
    QGridLayout* page3 = newPage("Page &3");
    row(page3, label("Extra current input (flow) select"), ComboBoxExtraInSelect = methodList(EXTRA_INPUTS));
    row(page3, label("Extra PLC 4 mA value"), Edit23 = edit());
    row(page3, label("Extra PLC 20 mA value"), Edit24 = edit());
    row(page3, label("Dry gas conversion"), CheckBoxDryConvert = check());
    row(page3, label("H2O input method"), ComboBoxH2OinMethod = methodList(H2O_METHODS));
    // This is a second connection to the same signal. Qt calls slots in the order they were
    // connected, so ChangeVar has already applied the rules and the hint judges the item they left
    // selected.
    connect(ComboBoxH2OinMethod, &QComboBox::activated, this,
            [this] { guarded([this] { ComboBoxH2OinMethodCloseUp(); }); });
    row(page3, label("Fixed H2O (% vol.)"), Edit22 = edit());
    row(page3, LabelH2OcalcCorr = label("Relative hum. (0-1, for H2O calc.)"), EditH2OcalcCorr = edit());
}

void TfrmMeasureConf::buildSensorPage()
{
    QGridLayout* page4 = newPage("Page &4");
    row(page4, label("Transmission reference"), Edit14 = edit());
    row(page4, label("Span reference"), Edit15 = edit());
    row(page4, label("RU temperature sensor offset (C)"), Edit16 = edit());
    row(page4, label("TU temperature sensor offset (C)"), Edit17 = edit());
    auto* airPressSensor = new QGroupBox(QStringLiteral("Air pressure sensor (internal)"), this);
    auto* airGrid = new QGridLayout(airPressSensor);
    row(airGrid, label("Offset at 1 bar (bar)"), Edit18 = edit());
    row(airGrid, label("Sensitivity correction [0 - 0.05bar/V]"), Edit19 = edit());
    page4->addWidget(airPressSensor, page4->rowCount(), 0, 1, 3);
}

// Tab 3 holds the references and sensor offsets and shows only with service access; without a
// connection window it stays hidden. Its edits are filled and read all the same, and being
// untouched they keep the image's values on upload.
void TfrmMeasureConf::FormShow()
{
    setCaption(serialCaption(" Config"));
    PageControl1->setTabVisible(3, frmSelCon && frmSelCon->AccessMode == Access::Service);
    ReloadAll();
}

int TfrmMeasureConf::pressureUnit() const
{
    return effectivePressureUnit(selectedUnitCode(ComboBoxPUnit));
}

int TfrmMeasureConf::temperatureUnit() const
{
    return effectiveTemperatureUnit(selectedUnitCode(ComboBoxTUnit));
}

// Filling and reading both go through this one table, so an edit cannot be filled from one member
// and read into another. Edit10 is listed here although RedrawTempIn sets it too, because its text
// depends on the temperature unit.
std::vector<FieldEdit<ConfigFields>> TfrmMeasureConf::editFields() const
{
    using F = ConfigFields;
    return {
        {Edit7, &F::measureLength},    {Edit8, &F::flangeLength},      {Edit9, &F::rtLength},
        {Edit10, &F::flangeTemp},      {Edit11, &F::mainLoopAvgs},     {Edit12, &F::lwidthAvgs},
        {Edit13, &F::mainLoopTempAvgs}, {Edit23, &F::extraInAt4mA},    {Edit24, &F::extraInAt20mA},
        {Edit22, &F::h2oFixed},        {EditH2OcalcCorr, &F::h2oCalcCorr}, {Edit14, &F::directRefLevel},
        {Edit15, &F::spanCheckLevel},  {Edit16, &F::RUtempOffset},     {Edit17, &F::TUtempOffset},
        {Edit18, &F::airPressOffset},  {Edit19, &F::airPressSensitCorr},
    };
}

// Reads the controls as they stand, both for filled_ after a fill and for the upload. Since both
// sides of the comparison come from the controls, a text that a control shows differently from
// what it was given does not pass for an edit. The current readings, unit names and flange caption
// are display only and stay empty here. A list without a selection gives -1.
ConfigFields TfrmMeasureConf::fields() const
{
    ConfigFields f;
    auto half = [](InputHalf& h, const QComboBox* method, QLineEdit* const (&edits)[3]) {
        h.method = method->currentIndex();
        h.fixed = editText(edits[0]);
        h.at4mA = editText(edits[1]);
        h.at20mA = editText(edits[2]);
    };
    half(f.pressure, ComboBoxPinMethod, {EditP1, EditP2, EditP3});
    half(f.temperature, ComboBoxTinMethod, {EditT1, EditT2, EditT3});
    readEdits(editFields(), f);
    f.lwidthAdaptive = CheckBoxLWidthAdaptive->isChecked();
    f.clock = pickersMoment(DateTimePicker1, DateTimePicker2);
    f.extraInSelect = ComboBoxExtraInSelect->currentIndex();
    f.dryBasis = CheckBoxDryConvert->isChecked();
    f.h2oMethod = ComboBoxH2OinMethod->currentIndex();
    return f;
}

// A method of -1, for a code the list does not hold, clears the selection rather than showing a
// wrong item. The edits and unit labels are matched by position: fixed, 4 mA, 20 mA.
void TfrmMeasureConf::fillHalf(const InputHalf& half, QComboBox* method, QLabel* current,
                               QLineEdit* const (&edits)[3], QLabel* const (&units)[3])
{
    method->setCurrentIndex(half.method);
    current->setText(toQ(half.current));
    const std::string* texts[3] = {&half.fixed, &half.at4mA, &half.at20mA};
    for (int i = 0; i < 3; ++i) {
        setWholeText(edits[i], toQ(*texts[i]));
        units[i]->setText(toQ(half.unitName));
    }
}

void TfrmMeasureConf::RedrawPressIn()
{
    {
        // Puts back the former value instead of false, because ShowConfig calls this with filling_
        // already set and goes on filling afterwards.
        const ScopeExit endFill([this, was = filling_] { filling_ = was; });
        filling_ = true;
        const InputHalf half =
            pressureHalf(instrumentVars.config, instrumentVars.readings.gasPressure, pressureUnit());
        fillHalf(half, ComboBoxPinMethod, LabelPcurrent, {EditP1, EditP2, EditP3},
                 {LabelPUnit1, LabelPUnit2, LabelPUnit3});
        // The texts may now be in another unit, so the reference has to move with them; otherwise
        // each redrawn number would look edited and be converted back from its rounded text. Only
        // this half is renewed, so that edits elsewhere still count.
        filled_.pressure = fields().pressure;
    }
    // The method redrawn from the image faces the rules again.
    if (!filling_)
        refuseMethods();
}

// The flange temperature on page 2 is shown in the same unit, so its text, its caption and its
// entry in filled_ are renewed together with the half on page 1.
void TfrmMeasureConf::RedrawTempIn()
{
    {
        const ScopeExit endFill([this, was = filling_] { filling_ = was; });
        filling_ = true;
        const ConfigVars& c = instrumentVars.config;
        const int u = temperatureUnit();
        fillHalf(temperatureHalf(c, instrumentVars.readings.gasTemperature, u), ComboBoxTinMethod, LabelTcurrent,
                 {EditT1, EditT2, EditT3}, {LabelTUnit1, LabelTUnit2, LabelTUnit3});
        setWholeText(Edit10, toQ(flangeTempText(c, u)));
        LabelTFlange->setText(toQ(flangeTempCaption(u)));
        const ConfigFields shown = fields();
        filled_.temperature = shown.temperature;
        filled_.flangeTemp = shown.flangeTemp;
    }
    // Inside ShowConfig filling_ is still true here, and the rules wait until all the lists are
    // filled. Judged earlier, the H2O method would be weighed against an extra input left from the
    // previous fill.
    if (!filling_)
        refuseMethods();
}

void TfrmMeasureConf::setClockPickers(std::uint32_t t)
{
    setPickers(DateTimePicker1, DateTimePicker2, instrumentTimeToCivil(t));
}

void TfrmMeasureConf::ShowConfig()
{
    // The guard comes first so that filling_ is cleared however the function is left; a flag left
    // set would make later typing go unnoticed.
    const ScopeExit endFill([this] { filling_ = false; });
    filling_ = true;
    RedrawPressIn();
    RedrawTempIn();
    // Read after the two redraws, with the same units, so Edit10 gets the same text twice.
    const ConfigFields f = configFields(instrumentVars.config, instrumentVars.readings, pressureUnit(),
                                        temperatureUnit(), instrumentTime);
    fillEdits(editFields(), f);
    CheckBoxLWidthAdaptive->setChecked(f.lwidthAdaptive);
    // This also sets changed, so a caller that wants a clean state has to clear the flag after
    // ShowConfig, as ReloadAll does.
    CheckBoxSetCaption(CheckBoxLWidthAdaptive);
    CheckBoxDryConvert->setChecked(f.dryBasis);
    CheckBoxSetCaption(CheckBoxDryConvert);
    ComboBoxExtraInSelect->setCurrentIndex(f.extraInSelect);
    ComboBoxH2OinMethod->setCurrentIndex(f.h2oMethod);
    setClockPickers(instrumentTime);
    // Taken once the last control is filled, the clock included, and before the rules may move a
    // list.
    filled_ = fields();
    // The values just read face the method rules as typed ones would.
    refuseMethods();
}

void TfrmMeasureConf::ReloadAll()
{
    reportGet([] { return getConfig(instrumentVars.config); },
              "Could not get configuration variables.\nTransmission failed.");
    getClock();
    ShowConfig();
    // Cleared last, since ShowConfig sets changed on its way.
    changed = false;
    timeChanged = false;
}

void TfrmMeasureConf::getClock()
{
    reportGet([this] { return getInstrumentTime(instrumentTime); },
              "Could not get instrument time.\nTransmission failed.");
}

// Only the clock is requested here; pressure and temperature come from instrumentVars.readings as
// it stands. The redraws also bring both halves back to the image's settings.
void TfrmMeasureConf::ReloadReadings()
{
    getClock();
    setClockPickers(instrumentTime);
    RedrawPressIn();
    RedrawTempIn();
}

void TfrmMeasureConf::ChangeVar()
{
    refuseMethods();
    changed = true;
}

// Collects the four list positions, lets the rules correct them, shows each refusal and writes the
// result back. The extra input is passed in but not written back, because the rules only read it.
// Setting it to item 0 while the H2O method is 1, for instance, moves the H2O list back to 0 with
// an alert.
void TfrmMeasureConf::refuseMethods()
{
    const InstrumentVars& v = instrumentVars;
    MethodChoice choice{ComboBoxPinMethod->currentIndex(), ComboBoxTinMethod->currentIndex(),
                        ComboBoxExtraInSelect->currentIndex(), ComboBoxH2OinMethod->currentIndex()};
    const MethodContext context{v.settings.airPressSensor != 0, v.settings.mainMode,
                                lineGases(v.settings, v.gasline)};
    // The leading :: reaches the rules' function, which this member of the same name would
    // otherwise hide.
    for (const std::string& refusal : ::refuseMethods(choice, context))
        selCon().Alert("%s", refusal.c_str());
    ComboBoxPinMethod->setCurrentIndex(choice.pressure);
    ComboBoxTinMethod->setCurrentIndex(choice.temperature);
    ComboBoxH2OinMethod->setCurrentIndex(choice.h2o);
}

void TfrmMeasureConf::ChangeVarTime()
{
    timeChanged = true;
}

void TfrmMeasureConf::CheckBoxSetCaption(QCheckBox* sender)
{
    setCheckCaption(sender);
    changed = true;
}

// A hint and not a refusal: item 3 stays selected.
void TfrmMeasureConf::ComboBoxH2OinMethodCloseUp()
{
    if (ComboBoxH2OinMethod->currentIndex() == 3)
        selCon().Alert("%s", "This method only works for gas temperature below 90 deg C");
}

void TfrmMeasureConf::LabelTFlangeClick()
{
    PageControl1->setCurrentIndex(0);
    ComboBoxTUnit->setFocus();
}

// Leave returns to the window's own text colour, taken from the form's palette because the label's
// copy has been overwritten. The event is passed on to the base class in every case, so the label
// still handles it.
bool TfrmMeasureConf::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LabelTFlange) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress) {
            guarded([this] { LabelTFlangeClick(); });
        } else if (type == QEvent::Enter || type == QEvent::Leave) {
            QPalette colours = LabelTFlange->palette();
            colours.setColor(QPalette::WindowText,
                             type == QEvent::Enter ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
            LabelTFlange->setPalette(colours);
        }
    }
    return TVarEditor::eventFilter(watched, event);
}

// Showing comes first, because a hidden window reloads when shown, and the page and focus are set
// on the filled window. Index 0 holds both the pressure and the temperature list.
void TfrmMeasureConf::openAt(forms::ConfigList list)
{
    showOrFocusForm(this);
    QComboBox* focused = list == forms::ConfigList::PressureMethod      ? ComboBoxPinMethod
                         : list == forms::ConfigList::TemperatureMethod ? ComboBoxTinMethod
                                                                         : ComboBoxH2OinMethod;
    PageControl1->setCurrentIndex(list == forms::ConfigList::H2OMethod ? 2 : 0);
    focused->setFocus();
}

void TfrmMeasureConf::ButtonUpdateClick()
{
    const int p = pressureUnit();
    const int u = temperatureUnit();
    // The units are kept before any check, so the choice lasts even when the fields are refused.
    // With nothing selected, bar or C is written and replaces the stored code.
    regWriteInt("UNIT_P_INPUT", p);
    regWriteInt("UNIT_T_INPUT", u);
    const ConfigFields f = fields();
    const std::uint32_t t = civilToInstrumentTime(f.clock);
    ConfigVars& c = instrumentVars.config;
    // The units passed here must be those the texts are shown in; the redraw on each unit change
    // sees to that. After a refusal the image is as before and nothing is sent.
    const std::string refusal =
        applyConfigFields(f, filled_, {p, u, lineGases(instrumentVars.settings, instrumentVars.gasline)}, c);
    // Whatever comes of it, closing afterwards does not ask again.
    changed = false;
    if (!refusal.empty()) {
        selCon().Alert("%s", refusal.c_str());
        return;
    }
    // The image now holds what the texts say.
    filled_ = f;
    // A failed upload leaves the new values in the image and filled_ in step with them, so
    // pressing Upload again sends the same values without converting the texts a second time.
    if (!succeeded([&] { return putConfig(c); })) {
        selCon().Alert("%s", "Could not upload configuration variables.\nUpload failed.");
        return;
    }
    // The pickers show the time of the last fill, so an untouched clock is not sent; that would
    // set the analyser back by the minutes the window was open. A failure leaves timeChanged set,
    // and the next upload tries again.
    if (timeChanged) {
        if (succeeded([t] { return setInstrumentTime(t); })) {
            selCon().Notify("%s", "Time updated successfully");
            timeChanged = false;
        } else {
            selCon().Alert("%s", "Could not update instrument time.\nTransmission failed.");
        }
    }
    selCon().Notify("%s", "Configuration variables updated successfully");
}

// An invalid QVariant would convert to 0, which could not be told from an item whose code is 0; -1
// keeps the two apart.
int selectedUnitCode(const QComboBox* list)
{
    const QVariant code = list->currentData();
    return code.isValid() ? code.toInt() : -1;
}
