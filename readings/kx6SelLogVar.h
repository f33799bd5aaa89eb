// The log-variable selection window: which readings the custom text log
// writes and how its text is laid out. Each loggable reading is a check box
// captioned with its current value; the choice takes effect on accept.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/form_kit.h"
#include "kit/forms.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

constexpr int SEL_LOG_VARIABLES = 41;  // check boxes of column flags 0-40

// A gas line's value as the window captions it: its concentration format
// (the default when unusable) with a one-digit width made 0, then the unit.
std::string selectionValueText(const char* concFmt, double value, const char* unit);

class TfrmSelLogVar : public TForm {
    Q_OBJECT
public:
    explicit TfrmSelLogVar(QWidget* parent = nullptr);

    void ShowValues();
    void AcceptSelection();
    void RestoreSelection();

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;
    void ModifySelect();
    void ButtonCheckAllClick();
    void Button1Click();
    void ButtonAcceptClick();
    void ButtonExitClick();
    void Button5Click();
    void Button6Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox25Click() {}

    // Line panels and their headers.
    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QFrame* Panel4;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label10;
    QLabel* Label1;
    QCheckBox* CheckBox[25];  // CheckBox[1]..CheckBox[24]; [0] unused

    QCheckBox* LabelTransmisVal;
    QCheckBox* LabelGasTempVal;
    QCheckBox* LabelGasPressVal;
    QCheckBox* LabelDryConvtVal;
    QFrame* Panel7;
    QCheckBox* Label67;
    QCheckBox* Label68;
    QCheckBox* Label69;
    QFrame* Panel5;
    QFrame* Panel6;
    QCheckBox* Label50;
    QCheckBox* Label51;
    QCheckBox* Label52;
    QCheckBox* Label53;
    QCheckBox* Label54;
    QCheckBox* Label55;
    QCheckBox* Label56;
    QCheckBox* Label57;
    QCheckBox* Label75;
    QLabel* Label49;
    QCheckBox* Label58;

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox25;
    QCheckBox* CheckBox27;
    QLineEdit* Edit2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QCheckBox* CheckBox26;
    QPushButton* Button5;
    QPushButton* Button6;

    QPushButton* ButtonCheckAll;
    QPushButton* Button1;
    QPushButton* ButtonAccept;
    QPushButton* ButtonExit;

    bool selectionModified = false;

    // The 41 variable check boxes in column-flag order.
    QCheckBox* variable(int flag) const { return variables_[flag]; }

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // The constructor's steps, in their order.
    QGridLayout* buildLinePanels();
    QGridLayout* buildSingleReadings();
    void buildSpectralPanel();
    void buildExtraReadings(QGridLayout* singles, int row);
    void buildLogfileGroup();
    void layOutLogfileGroup();
    QHBoxLayout* buildButtonRow();
    void connectHandlers();
    // A caption, its box and the box's column flag.
    struct Single;
    std::vector<QLabel*> addSingles(QGridLayout* grid, std::initializer_list<Single> rows, int first, int column,
                                    QWidget* parent);

    // The grid column of a line panel's labels and boxes.
    static int linePanelColumn(int panel);
    // A line panel with its header and the boxes of its six rows that are wanted.
    void showLinePanel(int panel, bool shown, const std::array<bool, 6>& boxes);

    // The boxes "Check all" ticks; allOfPanel3 counts line 3's six boxes in
    // main mode 4 too.
    std::vector<QCheckBox*> checkAllSet(bool allOfPanel3) const;

    QCheckBox* variables_[SEL_LOG_VARIABLES] = {};
    QGridLayout* lineGrid_ = nullptr;
    QFrame* linePanels_[4] = {};
    QLabel* lineHeaders_[4] = {};
};
