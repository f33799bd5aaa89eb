#include "kx6LineParams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "data/enums.h"
#include "data/firmware.h"
#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "platform/message_sink.h"
#include "service/editors/kx6LineParams_rules.h"

namespace {

// Marks the item that stands for a code the list does not hold.
constexpr int PLACEHOLDER_ROLE = Qt::UserRole + 1;

void addItems(QComboBox* list, const std::vector<CodeItem>& items)
{
    for (const CodeItem& item : items)
        list->addItem(toQ(item.text), item.code);
}

int selectedCode(const QComboBox* list, int fallback)
{
    return list->currentIndex() < 0 ? fallback : list->currentData().toInt();
}

// Selects the item of the code, adding a placeholder for it when the list has
// none, so that the code shows and is sent back as it came.
void selectCode(QComboBox* list, int code)
{
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->itemData(i, PLACEHOLDER_ROLE).toBool())
            list->removeItem(i);
    int index = list->findData(code);
    if (index < 0) {
        const CodeItem item = placeholderItem(code);
        list->addItem(toQ(item.text), item.code);
        index = list->count() - 1;
        list->setItemData(index, true, PLACEHOLDER_ROLE);
    }
    list->setCurrentIndex(index);
}

void showBox(const char* caption, const char* text, platform::BoxIcon icon)
{
    platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.icon = icon;
    platform::showMessageBox(request);
}

bool serviceMode()
{
    return forms::selCon && forms::selCon->AccessMode == Access::Service;
}

}  // namespace

TfrmLineParam::TfrmLineParam(QWidget* parent) : TVarEditor("&Reload parameters", parent)
{
    setCaption(" Gasline variables");
    stayOpenWhileChanged = true;
    spectrumKeys = true;

    PageControl1 = new QTabWidget(this);
    auto* page1Widget = new QWidget;
    PageControl1->addTab(page1Widget, QStringLiteral("Page &1"));
    auto* page1 = new QGridLayout(page1Widget);
    buildGasRows(page1);
    buildConcentrationRows(page1);
    buildLineRows(page1);
    buildSaturationRow(page1);
    page1->setRowStretch(page1->rowCount(), 1);

    buildParameterPage();

    auto* layout = new QVBoxLayout;
    layout->addWidget(PageControl1);
    layout->addLayout(buttonRow());
    layOutAtLeast(this, layout, QSize(434, 532));
}

QLineEdit* TfrmLineParam::edit()
{
    auto* e = new QLineEdit(this);
    connect(e, &QLineEdit::textChanged, this, [this] { guarded([this] { ChangeVar(); }); });
    return e;
}

QLabel* TfrmLineParam::label(const char* text)
{
    return new QLabel(toQ(text), this);
}

void TfrmLineParam::buildGasRows(QGridLayout* page1)
{
    ComboBoxGasType = new QComboBox(this);
    addItems(ComboBoxGasType, gasTypeItems());
    ComboBoxGasType->setCurrentIndex(0);
    connect(ComboBoxGasType, &QComboBox::activated, this, [this] { guarded([this] { ChangeVar(); }); });
    row(page1, label("Measured gas"), ComboBoxGasType);
    ComboBoxGasUnit = new QComboBox(this);
    setVisibleRows(ComboBoxGasUnit, 13);
    fillGasUnitList(ComboBoxGasUnit);
    connect(ComboBoxGasUnit, &QComboBox::activated, this, [this] { guarded([this] { ComboBoxGasUnitChange(); }); });
    row(page1, label("Unit"), ComboBoxGasUnit);
    Edit1 = edit();
    Edit1->setMaxLength(16);
    onFieldExit(Edit1, [this] { Edit1Exit(); });
    row(page1, label("Output format"), Edit1);
    row(page1, PanelAlarm1 = label("Gas conc. alarm level 1 (Relay 3)"), EditAlarm1 = edit(), LabelUnitAlarm1 = label(""));
    row(page1, PanelAlarm2 = label("Gas conc. alarm level 2 (Relay 4)"), EditAlarm2 = edit(), LabelUnitAlarm2 = label(""));
    row(page1, PanelGasAt4mA = label("Gas conc. at 4 mA current out"), Edit4mA = edit(), LabelUnit4mA = label(""));
    row(page1, PanelGasAt20mA = label("Gas conc. at 20 mA current out"), Edit20mA = edit(), LabelUnit20mA = label(""));
}

void TfrmLineParam::buildConcentrationRows(QGridLayout* page1)
{
    Edit5 = new QLineEdit(this);
    Edit6 = new QLineEdit(this);
    connect(Edit5, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit5Change(); }); });
    connect(Edit6, &QLineEdit::textChanged, this, [this] { guarded([this] { Edit6Change(); }); });
    ComboBoxRTFUnit = new QComboBox(this);
    addItems(ComboBoxRTFUnit, rtfUnitItems());
    ComboBoxRTFUnit->setCurrentIndex(ComboBoxRTFUnit->findData(RTF_UNIT_G_NM3));
    connect(ComboBoxRTFUnit, &QComboBox::activated, this, [this] { guarded([this] { ComboBoxRTFUnitChange(); }); });
    row(page1, label("Gas concentration in flanges"), Edit5, ComboBoxRTFUnit);
    // A label without a buddy shows "&" as it is.
    row(page1, label("Gas concentration in RU & TU"), Edit6);
}

void TfrmLineParam::buildLineRows(QGridLayout* page1)
{
    Edit7 = edit();
    Edit7->setMaxLength(3);
    row(page1, label("Min line position [0-63]"), Edit7);
    Edit8 = edit();
    Edit8->setMaxLength(3);
    row(page1, label("Max line position [0-63]"), Edit8);
    row(page1, label("Reference line position"), Edit9 = edit());
    row(page1, label("Max line position deviation"), Edit10 = edit());
    row(page1, label("Calibration constant"), Edit11 = edit());
    row(page1, label("Linewidth constant"), Edit12 = edit());
    CheckBox1 = new QCheckBox(QStringLiteral("Off"), this);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBoxClick(); }); });
    row(page1, label("Linewidth measurements"), CheckBox1);
    row(page1, label("Span line"), Edit40 = edit());
}

void TfrmLineParam::buildSaturationRow(QGridLayout* page1)
{
    LabelHSat = label("Harmonic saturation alarm");
    auto* radios = new QHBoxLayout;
    RadioButtonHIgnore = new QRadioButton(QStringLiteral("Ignore"), this);
    RadioButtonHWarn = new QRadioButton(QStringLiteral("Warn"), this);
    RadioButtonHErr = new QRadioButton(QStringLiteral("Error"), this);
    for (QRadioButton* radio : {RadioButtonHIgnore, RadioButtonHWarn, RadioButtonHErr}) {
        radios->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this, radio] { guarded([this, radio] { RadioButtonHClick(radio); }); });
    }
    {
        const int r = page1->rowCount();
        page1->addWidget(LabelHSat, r, 0);
        page1->addLayout(radios, r, 1, 1, 2);
    }
}

void TfrmLineParam::buildParameterPage()
{
    auto* page2Widget = new QWidget;
    PageControl1->addTab(page2Widget, QStringLiteral("Page &2"));
    auto* page2Layout = new QVBoxLayout(page2Widget);
    auto* parameters = new QGridLayout;
    page2Layout->addLayout(parameters);
    for (int i = 0; i < 24; ++i) {
        EditPar[i] = edit();
        EditPar[i]->setObjectName(QStringLiteral("Edit%1").arg(15 + i));
        const int column = i / 12 * 2;
        parameters->addWidget(new QLabel(QStringLiteral("Par.[%1]").arg(i), this), i % 12, column);
        parameters->addWidget(EditPar[i], i % 12, column + 1);
    }
    page2Layout->addWidget(buildCalculator());
    page2Layout->addStretch();
}

QGroupBox* TfrmLineParam::buildCalculator()
{
    auto* calculatorBox = new QGroupBox(this);
    auto* calculator = new QGridLayout(calculatorBox);
    auto input = [this](const char* text) {
        auto* e = new QLineEdit(toQ(text), this);
        connect(e, &QLineEdit::textChanged, this, [this] { guarded([this] { CalculatorChange(); }); });
        return e;
    };
    calculator->addWidget(label("Conc., %"), 0, 0);
    calculator->addWidget(Edit13 = input("0"), 1, 0);
    calculator->addWidget(label("P, bar"), 0, 1);
    calculator->addWidget(Edit14 = input("1.013"), 1, 1);
    calculator->addWidget(label("T, C"), 0, 2);
    calculator->addWidget(Edit39 = input("23"), 1, 2);
    calculator->addWidget(label("LW:"), 0, 3);
    calculator->addWidget(Label45 = label("1.0"), 1, 3);
    return calculatorBox;
}

void TfrmLineParam::FormShow()
{
    PageControl1->setTabVisible(1, serviceMode());
    hsatSupported = compareFirmwareVersion(instrumentVars.info.progVer, FW_6_1F1_6) >= 0;
    for (QWidget* control : std::initializer_list<QWidget*>{LabelHSat, RadioButtonHIgnore, RadioButtonHWarn,
                                                            RadioButtonHErr})
        control->setEnabled(hsatSupported);
    LoadGasline();
}

void TfrmLineParam::refuseLine()
{
    showBox("Error", "Invalid line number", platform::BoxIcon::Error);
    changed = false;
    Close();
}

void TfrmLineParam::fillGasUnitList(QComboBox* list)
{
    const bool v = compareFirmwareVersion(instrumentVars.info.progVer, FW_6_1B2) >= 0;
    list->clear();
    addItems(list, gasUnitItems(v, selectedCode(ComboBoxGasType, -1)));
    list->setCurrentIndex(list->findData(1));
}

void TfrmLineParam::fillUnitLabels(int unit)
{
    const QString name = toQ(valueToName(unit, unitNames));
    for (QLabel* label : {LabelUnitAlarm1, LabelUnitAlarm2, LabelUnit4mA, LabelUnit20mA})
        label->setText(name);
}

void TfrmLineParam::LoadGasline()
{
    if (!lineInRange()) {
        refuseLine();
        return;
    }
    GaslineVars& g = instrumentVars.gasline[Tag];
    // The record's line number selects the frames; record Tag is line Tag.
    g.lineNr = Tag;
    const int mainMode = instrumentVars.settings.mainMode;
    const Access accessMode = forms::selCon ? forms::selCon->AccessMode : Access::User;
    // The caption and the close question number the line as the pop-up does.
    const int shownNumber = gasLineNumber(Tag, mainMode, accessMode);
    closeQuestion = gasLineCloseQuestion(shownNumber);
    reportGet([&] { return getGasline(g); }, "Could not get gasline variables.\nTransmission failed.");

    editLineNumber = g.lineNr + 1;
    setCaption(serialCaption((" Gas-" + std::to_string(shownNumber)).c_str()));

    const GaslineEnabling enabling = gaslineEnabling(mainMode, g.lineNr, serviceMode());
    ComboBoxGasType->setEnabled(enabling.gasType);
    ComboBoxGasUnit->setEnabled(enabling.gasUnit);
    Edit5->setEnabled(enabling.concentrations);
    Edit6->setEnabled(enabling.concentrations);
    for (QWidget* control : std::initializer_list<QWidget*>{Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit40,
                                                            CheckBox1})
        control->setEnabled(enabling.serviceFields);

    if (!hsatSupported)
        g.flags &= static_cast<byte>(~GASLINE_HSAT_MASK);
    const GaslineFields f = gaslineFields(g, hsatSupported);
    selectCode(ComboBoxGasType, f.gasType);
    fillGasUnitList(ComboBoxGasUnit);
    selectCode(ComboBoxGasUnit, f.gasUnit);
    loadedUnitIndex = ComboBoxGasUnit->currentIndex();
    fillUnitLabels(f.gasUnit);
    EditAlarm2->setEnabled(compareFirmwareVersion(instrumentVars.info.progVer, FW_6_1E1) >= 0);

    fillEdits(editFields(), f);

    flangeConcBase = f.flangeConcBase;
    rtConcBase = f.rtConcBase;
    // A gas without a molar mass can only show g/Nm3.
    if (!hasMolarMass(f.gasType))
        ComboBoxRTFUnit->setCurrentIndex(ComboBoxRTFUnit->findData(RTF_UNIT_G_NM3));
    ComboBoxRTFUnitChange();

    CheckBox1->setChecked(f.lwidthCorrect);
    CheckBoxClick();
    setHSatRadios(f.hsat);
    for (int i = 0; i < 24; ++i)
        setWholeText(EditPar[i], toQ(f.compPar[i]));
    Label45->setText(toQ(printedText("%.3f", lineWidthModel())));
    filled_ = fields();
    changed = false;
}

void TfrmLineParam::ButtonReloadClick()
{
    LoadGasline();
}

std::vector<TfrmLineParam::EditField> TfrmLineParam::editFields() const
{
    using F = GaslineFields;
    return {
        {Edit1, &F::concFmt},       {EditAlarm1, &F::alarm1},        {EditAlarm2, &F::alarm2},
        {Edit4mA, &F::at4mA},       {Edit20mA, &F::at20mA},          {Edit7, &F::minLinePos},
        {Edit8, &F::maxLinePos},    {Edit9, &F::refLinePosSet},      {Edit10, &F::maxLinePosDev},
        {Edit11, &F::calibrationConst}, {Edit12, &F::ratioOffset},   {Edit40, &F::lineNrSpan},
    };
}

GaslineFields TfrmLineParam::fields() const
{
    const GaslineVars& g = instrumentVars.gasline[Tag];
    GaslineFields f;
    f.gasType = selectedCode(ComboBoxGasType, g.gasType);
    f.gasUnit = selectedCode(ComboBoxGasUnit, g.gasUnit);
    readEdits(editFields(), f);
    f.flangeConcBase = flangeConcBase;
    f.rtConcBase = rtConcBase;
    f.lwidthCorrect = CheckBox1->isChecked();
    f.hsat = hsatChoice;
    for (int i = 0; i < 24; ++i)
        f.compPar[i] = editText(EditPar[i]);
    return f;
}

void TfrmLineParam::ButtonUpdateClick()
{
    if (!lineInRange()) {
        refuseLine();
        return;
    }
    GaslineVars& g = instrumentVars.gasline[Tag];
    const GaslineContext context{instrumentVars.settings.foldFactor, instrumentVars.guard.lowSignalLevel,
                                 instrumentVars.guard.lwThreshold};
    const std::string refusal = applyGaslineFields(fields(), filled_, context, g);
    if (refusal == CONC_FORMAT_REFUSAL) {
        // As the field's exit warns of it.
        showBox("Warning!", CONC_FORMAT_REFUSAL, platform::BoxIcon::Warning);
        return;
    }
    if (!refusal.empty()) {
        selCon().Alert("%s", refusal.c_str());
        return;
    }
    // The image now holds what the texts say.
    filled_ = fields();
    if (reportPut([&] { return putGasline(g); }, "Gasline parameters updated successfully",
                  "Could not upload gasline parameters.\nUpload failed."))
        changed = false;
}

void TfrmLineParam::ChangeVar()
{
    Label45->setText(toQ(printedText("%.3f", lineWidthModel())));
    changed = true;
}

void TfrmLineParam::ComboBoxGasUnitChange()
{
    const int unit = selectedCode(ComboBoxGasUnit, -1);
    if (unitRefused(unit, instrumentVars.settings.mainMode, editLineNumber)) {
        selCon().Alert("%s", UNIT_REFUSAL);
        ComboBoxGasUnit->setCurrentIndex(loadedUnitIndex);
        return;
    }
    fillUnitLabels(unit);
    changed = true;
}

void TfrmLineParam::Edit1Exit()
{
    if (!concFormatAccepted(editText(Edit1)))
        showBox("Warning!", CONC_FORMAT_REFUSAL, platform::BoxIcon::Warning);
}

float TfrmLineParam::rtfUnitFactor() const
{
    return ::rtfUnitFactor(selectedCode(ComboBoxRTFUnit, -1), selectedCode(ComboBoxGasType, -1));
}

void TfrmLineParam::ComboBoxRTFUnitChange()
{
    const float factor = rtfUnitFactor();
    flangeShown_ = {concentrationText(flangeConcBase, factor), flangeConcBase};
    rtShown_ = {concentrationText(rtConcBase, factor), rtConcBase};
    {
        // Only the texts change: the bases they show stay exact.
        const QSignalBlocker block5(Edit5);
        const QSignalBlocker block6(Edit6);
        setWholeText(Edit5, toQ(flangeShown_.text));
        setWholeText(Edit6, toQ(rtShown_.text));
    }
    changed = true;
}

void TfrmLineParam::Edit5Change()
{
    const std::string text = editText(Edit5);
    flangeConcBase = text == flangeShown_.text ? flangeShown_.base : floatOf(text) / rtfUnitFactor();
    changed = true;
}

void TfrmLineParam::Edit6Change()
{
    const std::string text = editText(Edit6);
    rtConcBase = text == rtShown_.text ? rtShown_.base : floatOf(text) / rtfUnitFactor();
    changed = true;
}

void TfrmLineParam::CalculatorChange()
{
    Label45->setText(toQ(printedText("%.3f", lineWidthModel())));
}

void TfrmLineParam::CheckBoxClick()
{
    CheckBox1->setText(CheckBox1->isChecked() ? QStringLiteral("On") : QStringLiteral("Off"));
    changed = true;
}

void TfrmLineParam::RadioButtonHClick(QRadioButton* sender)
{
    hsatChoice = sender == RadioButtonHIgnore ? 1 : sender == RadioButtonHErr ? 2 : 0;
    changed = true;
}

void TfrmLineParam::setHSatRadios(int value)
{
    if (value > 2)
        value = 2;
    RadioButtonHIgnore->setChecked(value == 1);
    RadioButtonHWarn->setChecked(value == 0);
    RadioButtonHErr->setChecked(value == 2);
    hsatChoice = static_cast<byte>(value);
}

float TfrmLineParam::lineWidthModel() const
{
    const int gasType = lineInRange() ? instrumentVars.gasline[Tag].gasType : 0;
    return ::lineWidthModel({editText(Edit13), editText(Edit14), editText(Edit39), editText(EditPar[0]),
                             editText(EditPar[1]), editText(EditPar[8]), editText(EditPar[9]),
                             editText(EditPar[11]), gasType});
}
