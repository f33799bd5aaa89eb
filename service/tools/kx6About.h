// The About window: the program's name, version and build, the analyser
// family under the current brand and the connected analyser's firmware.
#pragma once

#include "kit/form_kit.h"
#include "kit/forms.h"

class QLabel;
class QPushButton;

class TfrmAbout : public TForm {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;
    void Button1Click();

    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label7;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label2;
    QLabel* Label5;
    QLabel* Label3;
    QLabel* Label6;
    QLabel* Label11;
    QLabel* Label12;
    QPushButton* Button1;

protected:
    void FormShow() override;
};
