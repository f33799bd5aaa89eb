// The gas-line editor: gas and unit, output format, alarms, current-output
// scaling, line position, line width and the model parameters of the gas line
// its Tag names, with a calculator of the line-width correction.
#pragma once

#include <vector>

#include "kit/forms.h"
#include "service/editors/kx6LineParams_rules.h"
#include "service/editors/var_editor.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class TfrmLineParam : public TVarEditor {
    Q_OBJECT
public:
    explicit TfrmLineParam(QWidget* parent = nullptr);

    void LoadGasline();
    void ButtonReloadClick() override;
    void ButtonUpdateClick() override;
    // Also recomputes the calculator, which the parameters feed.
    void ChangeVar();
    void ComboBoxGasUnitChange();
    void Edit1Exit();
    void ComboBoxRTFUnitChange();
    void Edit5Change();
    void Edit6Change();
    void CalculatorChange();
    void CheckBoxClick();
    void RadioButtonHClick(QRadioButton* sender);
    void setHSatRadios(int value);
    float rtfUnitFactor() const;
    float lineWidthModel() const;

    QTabWidget* PageControl1;
    // Page 1
    QComboBox* ComboBoxGasType;
    QComboBox* ComboBoxGasUnit;
    QLineEdit* Edit1;
    QLabel* PanelAlarm1;
    QLineEdit* EditAlarm1;
    QLabel* LabelUnitAlarm1;
    QLabel* PanelAlarm2;
    QLineEdit* EditAlarm2;
    QLabel* LabelUnitAlarm2;
    QLabel* PanelGasAt4mA;
    QLineEdit* Edit4mA;
    QLabel* LabelUnit4mA;
    QLabel* PanelGasAt20mA;
    QLineEdit* Edit20mA;
    QLabel* LabelUnit20mA;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QComboBox* ComboBoxRTFUnit;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QCheckBox* CheckBox1;
    QLineEdit* Edit40;
    QLabel* LabelHSat;
    QRadioButton* RadioButtonHIgnore;
    QRadioButton* RadioButtonHWarn;
    QRadioButton* RadioButtonHErr;
    // Page 2: Edit15 .. Edit38 hold Par.[0] .. Par.[23].
    QLineEdit* EditPar[24];
    QLineEdit* Edit13;
    QLineEdit* Edit14;
    QLineEdit* Edit39;
    QLabel* Label45;

    bool hsatSupported = false;
    byte hsatChoice = 0;
    int editLineNumber = 0;
    int loadedUnitIndex = -1;
    float flangeConcBase = 0;
    float rtConcBase = 0;

protected:
    void FormShow() override;

private:
    // The constructor's steps, in their order: page 1 group by group, then page 2.
    void buildGasRows(QGridLayout* page1);  // gas, unit, format, alarms, current outputs
    void buildConcentrationRows(QGridLayout* page1);
    void buildLineRows(QGridLayout* page1);  // line position and line width
    void buildSaturationRow(QGridLayout* page1);
    void buildParameterPage();  // the model parameters and the calculator
    QGroupBox* buildCalculator();
    // Controls on the window; an edit's change is a ChangeVar.
    QLineEdit* edit();
    QLabel* label(const char* text);

    bool lineInRange() const { return Tag >= 0 && Tag <= 2; }
    void refuseLine();
    using EditField = FieldEdit<GaslineFields>;
    // The edits of page 1 that show a field text as it is.
    std::vector<EditField> editFields() const;
    GaslineFields fields() const;
    void fillUnitLabels(int unit);
    void fillGasUnitList(QComboBox* list);

    // A concentration text as the window showed it, with the exact base it
    // came from: that text read back gives the base, not its six digits.
    struct ShownConcentration {
        std::string text;
        float base = 0;
    };
    ShownConcentration flangeShown_, rtShown_;
    GaslineFields filled_;  // as the last load filled them in
};
