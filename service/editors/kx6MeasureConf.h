// The configuration editor: path lengths, how gas pressure and temperature are
// obtained, averaging, the extra current input, dry-basis conversion and H2O,
// sensor offsets and the analyser's clock. Its two unit lists also choose the
// units the measurement window shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/forms.h"
#include "service/editors/kx6MeasureConf_rules.h"
#include "service/editors/var_editor.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimeEdit;

class TfrmMeasureConf : public TVarEditor {
    Q_OBJECT
public:
    explicit TfrmMeasureConf(QWidget* parent = nullptr);

    // Get the group and the clock, fill, clear both flags.
    void ReloadAll();
    void ButtonReloadClick() override { ReloadAll(); }
    void ButtonUpdateClick() override;
    void ShowConfig();
    void ReloadReadings();
    // Page 1's halves from the image in the selected unit; the change flag stays.
    void RedrawPressIn();
    void RedrawTempIn();
    void setClockPickers(std::uint32_t t);
    // The method rules, then the change flag.
    void ChangeVar();
    void ChangeVarTime();
    void CheckBoxSetCaption(QCheckBox* sender);
    void ComboBoxH2OinMethodCloseUp();
    void LabelTFlangeClick();
    // Shown (reloading when it was hidden) on the list's page, the list focused.
    void openAt(forms::ConfigList list);

    // Whether a picker was changed by the user since the last reload or
    // successful clock update.
    bool timeChanged = false;
    std::uint32_t instrumentTime = 0;

    QTabWidget* PageControl1;
    QPushButton* ButtonReadings;
    // Page 1
    QComboBox* ComboBoxPinMethod;
    QLabel* LabelPcurrent;
    // Items show the unit's name and carry its code; the selection comes from
    // UNIT_P_INPUT / UNIT_T_INPUT (missing or 0: Bar / C). A stored code that
    // is not in its list leaves the list without a selection.
    QComboBox* ComboBoxPUnit;
    QLineEdit* EditP1;
    QLineEdit* EditP2;
    QLineEdit* EditP3;
    QLabel* LabelPUnit1;
    QLabel* LabelPUnit2;
    QLabel* LabelPUnit3;
    QComboBox* ComboBoxTinMethod;
    QLabel* LabelTcurrent;
    QComboBox* ComboBoxTUnit;
    QLineEdit* EditT1;
    QLineEdit* EditT2;
    QLineEdit* EditT3;
    QLabel* LabelTUnit1;
    QLabel* LabelTUnit2;
    QLabel* LabelTUnit3;
    // Page 2
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLabel* LabelTFlange;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QCheckBox* CheckBoxLWidthAdaptive;
    QLineEdit* Edit13;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    // Page 3
    QComboBox* ComboBoxExtraInSelect;
    QLineEdit* Edit23;
    QLineEdit* Edit24;
    QCheckBox* CheckBoxDryConvert;
    QComboBox* ComboBoxH2OinMethod;
    QLineEdit* Edit22;
    QLabel* LabelH2OcalcCorr;
    QLineEdit* EditH2OcalcCorr;
    // Page 4
    QLineEdit* Edit14;
    QLineEdit* Edit15;
    QLineEdit* Edit16;
    QLineEdit* Edit17;
    QLineEdit* Edit18;
    QLineEdit* Edit19;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's pages, in their order.
    void buildInputPage();       // how gas pressure and temperature are obtained
    void buildPathPage();        // path lengths, averaging and the clock
    void buildExtraInputPage();  // the extra current input, dry basis and H2O
    void buildSensorPage();      // references and sensor offsets
    // What the pages are made of: controls on the window whose user changes
    // are a ChangeVar, check boxes that say "Yes" or "No", and a page's grid.
    QLineEdit* edit();
    template <std::size_t N>
    QComboBox* methodList(const char* const (&items)[N]);
    QLabel* label(const char* text = "");
    QCheckBox* check();
    QGridLayout* newPage(const char* title);

    // The edits outside page 1's halves.
    std::vector<FieldEdit<ConfigFields>> editFields() const;
    ConfigFields fields() const;
    int pressureUnit() const;
    int temperatureUnit() const;
    // The method rules' refusals, each list refused back at its first item.
    void refuseMethods();
    // The analyser's clock into instrumentTime, or its failure shown.
    void getClock();
    void fillHalf(const InputHalf& half, QComboBox* method, QLabel* current, QLineEdit* const (&edits)[3],
                  QLabel* const (&units)[3]);

    bool filling_ = false;  // the controls are being filled from the image
    ConfigFields filled_;   // the texts as the image filled them in
};

// The code attached to the selected item; -1 when nothing is selected.
int selectedUnitCode(const QComboBox* list);
