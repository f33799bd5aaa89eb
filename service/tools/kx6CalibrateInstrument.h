// The calibration window: per gas line the measured value, a true value and a
// choice (No, Yes, Adjust), sent as one calibration request; an accepted
// calibration is saved and its signature and time go into the info group.
#pragma once

#include <string>

#include "data/instrument_vars.h"
#include "kit/form_kit.h"
#include "kit/forms.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class QVBoxLayout;

class TfrmCalibrateInstrument : public TForm {
    Q_OBJECT
public:
    explicit TfrmCalibrateInstrument(QWidget* parent = nullptr);

    // The table and the gas conditions from the image; the true values stay as typed.
    void RefreshTable();
    void RadioButton1Click();
    void RadioButton2Click();
    void ButtonCalibrateClick();
    void ButtonExitClick();
    void Button3Click();
    void ChangeVar(QComboBox* sender);
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    // The text of a cell of SG or SG1; row 0 is the header, rows past the end read as empty.
    static std::string cellText(const QTableWidget* grid, int row, int column);

    QLabel* Label1;
    QLabel* Label4;
    QWidget* Panel1;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QTableWidget* SG1;
    QPushButton* Button3;
    QLabel* LabelNoConnection;
    QTableWidget* SG;
    QLabel* Label5;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QPushButton* ButtonCalibrate;
    QPushButton* ButtonExit;

    // Kept for the life of the program.
    CalibrationRequest calibrationRequest{};

protected:
    void FormShow() override;

private:
    // The constructor's steps, in their order.
    void buildLastCalibration();  // its caption and its date and time pickers
    // The grid of pressure, temperature and path length, and its button; the
    // grid and the pickers only show.
    void buildConditions();
    // The gas lines' grid and, beside its rows, their lists, returned as a
    // column; both grids' rows are as high as a list.
    QVBoxLayout* buildGasTable();
    void buildModeChoice();  // proportional or global, its password, the signature
    void layOut(QVBoxLayout* lists);
    void connectControls();

    QComboBox* list(int i) const;
    bool readingsFailing() const;
    void setTrueValues(int rows);
};
