// The password window: user mode, or the analyser's own password for
// advanced (service) mode.
#pragma once

#include "kit/form_kit.h"
#include "kit/forms.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPassword : public TForm {
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    void ButtonAdvancedClick();
    void ButtonUserModeClick();
    void Button3Click() {}

    QPushButton* ButtonUserMode;
    QFrame* Bevel1;
    QLabel* Label1;
    QLineEdit* EditPassword;
    QPushButton* ButtonAdvanced;

protected:
    void FormCreate();
    void FormShow() override;
    bool FormCloseQuery() override;
};
