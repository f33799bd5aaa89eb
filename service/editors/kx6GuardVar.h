// The guard editor: the limits inside which the analyser considers itself
// healthy.
#pragma once

#include <vector>

#include "kit/forms.h"
#include "service/editors/kx6GuardVar_rules.h"
#include "service/editors/var_editor.h"

class QLineEdit;

class TfrmGuardVar : public TVarEditor {
    Q_OBJECT
public:
    explicit TfrmGuardVar(QWidget* parent = nullptr);

    void ButtonReloadClick() override;
    void ButtonUpdateClick() override;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    QLineEdit* Edit11;

protected:
    void FormShow() override;

private:
    using EditField = FieldEdit<GuardFields>;
    // Edit1 .. Edit11 and their fields.
    std::vector<EditField> editFields() const;
    GuardFields filled_;  // as the last reload filled them in
};
