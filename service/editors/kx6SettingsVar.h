// The settings editor: laser currents and ramp timing, temperature set points,
// line finding and fold filter, the measure modes, the current outputs,
// background correction and the modulation parameters, with the background and
// modulation commands.
#pragma once

#include "kit/forms.h"
#include "service/editors/var_editor.h"
#include <string>
#include <utility>
#include <vector>
#include "service/editors/kx6SettingsVar_rules.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmSettingsVar : public TVarEditor {
    Q_OBJECT
public:
    explicit TfrmSettingsVar(QWidget* parent = nullptr);

    void ButtonReloadClick() override;
    void ButtonUpdateClick() override;
    void CheckBoxClick(QCheckBox* sender);
    void CBOnClickDisable();
    void CheckBoxError2mAClick();
    void CheckLaserTempOnExit();
    void ButtonSignToggleClick();
    void ButtonClrBackgroundClick();
    void ButtonRecBackgroundClick();
    void ButtonDoModCalClick();

    QTabWidget* PageControl1;
    // Page 1
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QCheckBox* CheckBox5;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    // Page 2
    QLineEdit* Edit14;
    QLabel* Label52;
    QLineEdit* Edit16;
    QLineEdit* Edit17;
    QLineEdit* Edit18;
    QLineEdit* Edit19;
    QLineEdit* Edit20;
    QLineEdit* Edit21;
    QPushButton* ButtonSignToggle;
    // Page 3
    QLineEdit* Edit22;
    QLineEdit* Edit23;
    QComboBox* ComboBoxZeroMode;
    QComboBox* ComboBoxSpanMode;
    QLineEdit* Edit25;
    QLabel* Label54;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLabel* Label24;
    QLineEdit* Edit7;
    QLineEdit* Edit26;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLineEdit* EditPLCoutError_mA;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QPushButton* ButtonClrBackground;
    QPushButton* ButtonRecBackground;
    // Page 4
    QLineEdit* Edit27;
    QLineEdit* Edit28;
    QLineEdit* Edit29;
    QLineEdit* Edit30;
    QLineEdit* Edit31;
    QLineEdit* Edit32;
    QLineEdit* Edit33;
    QPushButton* ButtonDoModCal;
    QComboBox* ComboBoxSyslogLev;
    QCheckBox* CheckBox6;
    QCheckBox* CheckBox7;

    // The firmware is at or after "6.1f1-6" (set on every show).
    bool firmware61f16 = false;

protected:
    void FormShow() override;

private:
    // The constructor's steps, in their order: the four pages, then the handlers.
    void buildLaserPage();        // laser currents and ramp timing
    void buildTemperaturePage();  // set points, line position and fold filter
    void buildModesPage();        // measure modes, current outputs and background
    void buildModulationPage();   // modulation parameters and service flags
    void connectHandlers();
    // What the pages are made of: controls on the window, edits and lists
    // watched for changes, a row of caption, control and range on a page.
    QGridLayout* newPage(const char* title);
    QLineEdit* edit();
    QCheckBox* check(const char* caption);
    QComboBox* list();
    void row(QGridLayout* grid, const char* caption, QWidget* control, const char* range = nullptr);

    using EditField = FieldEdit<SettingsFields>;
    std::vector<EditField> editFields() const;
    std::vector<EditField> modulationEdits() const;
    std::vector<std::pair<QCheckBox*, bool SettingsFields::*>> checkFields() const;
    SettingsFields fields() const;
    void fill(const SettingsFields& fields);
    void fillModulation(const SettingsFields& fields);
    void selectModes(int zeroMode, int spanMode);
    // The main-mode change of the settings next to be stored: asked, refused
    // while logging, the windows that depend on the gas lines closed, the
    // current outputs checked.
    bool changeMainMode(SettingsVars& next);
    void upload(bool modeChanged, int oldMainMode);

    bool firmware61c1_ = false;
    bool laserTempEdited_ = false;  // the user typed in Edit14 since it was filled
    SettingsFields filled_;         // the texts as the image filled them in
};
