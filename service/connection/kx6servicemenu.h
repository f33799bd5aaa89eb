// The service menu: the hub of advanced mode.
#pragma once

#include "kit/form_kit.h"
#include "kit/forms.h"

class QAction;
class QMenu;
class QPushButton;

// The constructor creates the buttons and the menu as children of this window, and the menu owns
// its actions. Qt deletes them all with the window, so the raw pointers need no delete.
class TfrmServiceMenu : public TForm {
    Q_OBJECT
public:
    explicit TfrmServiceMenu(QWidget* parent = nullptr);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void LinenoSelect(QAction* sender);
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QMenu* PopupMenu1;
    QAction* N11;
    QAction* N21;
    QAction* N31;
    QAction* N41;

protected:
    void FormShow() override;
    bool FormCloseQuery() override;

private:
    // Makes no check of the link itself: FormShortCut must first have ruled out a modem and any
    // link that is not serial.
    void speedToggle();
};
