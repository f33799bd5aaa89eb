// The info editor: the analyser's identity, calibration stamp, modem string
// and network settings.
#pragma once

#include "kit/forms.h"
#include "service/editors/var_editor.h"
#include <string>
#include <vector>
#include "service/editors/kx6InfoVar_rules.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

class TfrmInfoVar : public TVarEditor {
    Q_OBJECT
public:
    explicit TfrmInfoVar(QWidget* parent = nullptr);

    void ButtonReloadClick() override;
    void ButtonUpdateClick() override;
    void CheckBoxClick();
    void ButtonModemDefaultClick();

    QLabel* Label1;
    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label17;
    QLabel* Label18;
    QLabel* Label19;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QCheckBox* CheckBox1;
    QPushButton* ButtonModemDefault;

protected:
    void FormShow() override;

private:
    using EditField = FieldEdit<InfoFields>;
    // Edit1 .. Edit12 and their fields.
    std::vector<EditField> editFields() const;
    InfoFields fields() const;
    InfoFields filled_;  // as the last reload filled them in
};
