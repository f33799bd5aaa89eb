// The analyser's network settings editor: its own address, netmask, port,
// gateway and DHCP settings, and the init string it sends to its modem.
#pragma once

#include <array>

#include "kit/forms.h"
#include "service/editors/kx6TCPConfig_rules.h"
#include "service/editors/var_editor.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

class TfrmTCPConfig : public TVarEditor {
    Q_OBJECT
public:
    explicit TfrmTCPConfig(QWidget* parent = nullptr);

    void ButtonReloadClick() override;
    void ButtonUpdateClick() override;
    // Any octet edit: the text becomes its value clamped to 0..255; the third
    // digit moves on to the next control.
    void Edit1Change(QLineEdit* edit);
    void Edit0Change();
    void CheckBoxClick();
    void ButtonModemDefaultClick();

    QLabel* Label8;
    QLineEdit* Edit0;
    QPushButton* ButtonModemDefault;
    QLabel* Label9;
    QWidget* Panel1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLabel* Label10;
    QWidget* Panel4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLabel* Label11;
    QLineEdit* Edit9;
    QLabel* Label12;
    QWidget* Panel5;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLineEdit* Edit12;
    QLineEdit* Edit13;
    QLabel* Label13;
    QWidget* Panel6;
    QLineEdit* Edit14;
    QLineEdit* Edit15;
    QLineEdit* Edit16;
    QLineEdit* Edit17;
    QLabel* Label14;
    QCheckBox* CheckBox1;
    QFrame* Bevel1;

protected:
    void FormShow() override;

private:
    // The four edits of each address row, in AddressRow order.
    std::array<std::array<QLineEdit*, 4>, ADDRESS_ROWS> octets_{};
    TcpConfigFields fields() const;

    // Until a reload succeeds the image may hold no analyser's info group, and
    // an update would write it over the analyser's identity and password.
    bool reloadOk_ = false;
    TcpConfigFields filled_;  // as the last reload left the edits
    bool filling_ = false;
};
