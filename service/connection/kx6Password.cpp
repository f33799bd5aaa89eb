#include "kx6Password.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <string>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"

TfrmPassword::TfrmPassword(QWidget* parent) : TForm(parent)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    ButtonUserMode = new QPushButton(QStringLiteral("&User mode"), this);
    ButtonUserMode->setMinimumSize(190, 34);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Label1 = new QLabel(QStringLiteral("Password for advanced mode:"), this);
    EditPassword = new QLineEdit(this);
    EditPassword->setEchoMode(QLineEdit::Password);
    // The style's own mask character would be a bullet.
    EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EditPassword->setMinimumSize(190, 26);
    ButtonAdvanced = new QPushButton(QStringLiteral("&Advanced mode"), this);
    ButtonAdvanced->setMinimumSize(190, 34);

    // The controls in one centred column, the line across the whole width.
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->addWidget(ButtonUserMode, 0, 1);
    grid->setRowStretch(1, 1);
    grid->addWidget(Bevel1, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->addWidget(Label1, 4, 1);
    grid->addWidget(EditPassword, 5, 1);
    grid->setRowMinimumHeight(6, 18);
    grid->addWidget(ButtonAdvanced, 7, 1);
    setFixedLayout(this, grid, QSize(286, 247));

    setTabOrder(ButtonUserMode, EditPassword);
    setTabOrder(EditPassword, ButtonAdvanced);

    onClick(ButtonUserMode, [this] { ButtonUserModeClick(); });
    onClick(ButtonAdvanced, [this] { ButtonAdvancedClick(); });
    onEnter(EditPassword, [this] { ButtonAdvancedClick(); });

    guarded([this] { FormCreate(); });
    centreOnScreen(this);
}

void TfrmPassword::FormCreate()
{
    frmSelCon->AccessMode = Access::Choosing;
}

void TfrmPassword::FormShow()
{
    setCaption(AppCaption + std::to_string(instrumentVars.info.instSerNo));
    frmSelCon->EnableTimer1();
}

void TfrmPassword::ButtonAdvancedClick()
{
    const InfoVars& info = instrumentVars.info;
    const std::string expected(info.passw, strnlen(info.passw, sizeof info.passw));
    if (fromQ(EditPassword->text()) != expected) {
        frmSelCon->Alert("Invalid password");
        EditPassword->clear();
        return;
    }
    frmServiceMenu->setCaption(AppCaption + std::to_string(info.instSerNo));
    frmServiceMenu->show();
    frmSelCon->AccessMode = Access::Service;
    hide();
}

void TfrmPassword::ButtonUserModeClick()
{
    forms::calls.openMeasurementAsMainWindow();
    frmSelCon->AccessMode = Access::User;
    hide();
}

bool TfrmPassword::FormCloseQuery()
{
    if (!askExitProgram())
        return false;
    exitProgram(false);
    return true;
}
