/*
 * Builds the button column of advanced mode and routes each button to an editor, a tool or the
 * program's exit. The constructor fills the button members from one table and ties each to its
 * handler; most handlers just bring up a form held in a global pointer, while the gas line button
 * opens a popup whose choice arrives later in LinenoSelect. Two key shortcuts work on the serial
 * link's speed and report the rate from the shared linkState. Closing this window means leaving
 * the program, so that is confirmed first. Messages and the readings timer go through frmSelCon,
 * which must exist before this window is shown.
 */
#include "kx6servicemenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/protocol.h"
#include "link/requests.h"
#include "link/serial.h"
#include "service/connection/kx6mainf.h"
#include "service/editors/kx6GuardVar.h"
#include "service/editors/kx6InfoVar.h"
#include "service/editors/kx6LineParams.h"
#include "service/editors/kx6MeasureConf.h"
#include "service/editors/kx6SettingsVar.h"
#include "service/tools/kx6About.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6FileDownUp.h"
#include "service/tools/kx6InstrumentControl.h"

namespace {

// Reads the info image in memory and asks the analyser nothing, so a caption shows the number as
// last loaded or edited: 1234 gives "1234 Settings".
std::string serialNumber()
{
    return std::to_string(instrumentVars.info.instSerNo);
}

}  // namespace

TfrmServiceMenu::TfrmServiceMenu(QWidget* parent) : TForm(parent)
{
    // CustomizeWindowHint drops the default title bar buttons, so just the listed ones appear.
    // Maximise is left out, in keeping with the fixed layout set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // One button: the member that receives the pointer, the text with its Alt key after the
    // ampersand, and the method a click calls.
    struct Row {
        QPushButton** button;
        const char* caption;
        void (TfrmServiceMenu::*handler)();
    };
    // Row order is the order on screen, so Button11 stands above Button10 and the exit comes last.
    // The letters after the ampersands all differ; a new row needs an unused one, or its Alt key
    // becomes ambiguous.
    const Row rows[] = {
        {&Button1, "&Measurements", &TfrmServiceMenu::Button1Click},
        {&Button2, "&Setting variables", &TfrmServiceMenu::Button2Click},
        {&Button3, "&Config variables", &TfrmServiceMenu::Button3Click},
        {&Button4, "&Gasline variables", &TfrmServiceMenu::Button4Click},
        {&Button5, "G&uard variables", &TfrmServiceMenu::Button5Click},
        {&Button6, "&Info variables", &TfrmServiceMenu::Button6Click},
        {&Button7, "Ma&nual instrument control", &TfrmServiceMenu::Button7Click},
        {&Button8, "C&alibrate instrument", &TfrmServiceMenu::Button8Click},
        {&Button9, "&File download / upload", &TfrmServiceMenu::Button9Click},
        {&Button11, "Ab&out", &TfrmServiceMenu::Button11Click},
        {&Button10, "E&xit program", &TfrmServiceMenu::Button10Click},
    };
    auto* column = new QVBoxLayout;
    // The handler is copied into the lambda, since rows is gone once the constructor returns and a
    // click comes later.
    for (const Row& row : rows) {
        *row.button = new QPushButton(QString::fromLatin1(row.caption), this);
        (*row.button)->setMinimumSize(199, 28);
        column->addWidget(*row.button);
        onClick(*row.button, [this, handler = row.handler] { (this->*handler)(); });
    }
    column->addStretch();
    setFixedLayout(this, column, QSize(279, 373));

    PopupMenu1 = new QMenu(this);
    N11 = PopupMenu1->addAction(QStringLiteral("1"));
    N21 = PopupMenu1->addAction(QStringLiteral("2"));
    N31 = PopupMenu1->addAction(QStringLiteral("3"));
    N41 = PopupMenu1->addAction(QStringLiteral("4"));
    for (QAction* item : {N11, N21, N31, N41})
        connect(item, &QAction::triggered, this, [this, item] { guarded([&] { LinenoSelect(item); }); });

    centreOnScreen(this);
}

void TfrmServiceMenu::FormShow()
{
    frmSelCon->EnableTimer1();
}

void TfrmServiceMenu::Button1Click()
{
    showOrFocusForm(forms::instReadText);
}

void TfrmServiceMenu::Button2Click()
{
    frmSettingsVar->setCaption(serialNumber() + " Settings");
    showOrFocusForm(frmSettingsVar);
}

void TfrmServiceMenu::Button3Click()
{
    showOrFocusForm(frmMeasureConf);
}

// The menu is fitted to the settings image on every click, as the number of lines can change in
// between. With two lines, items 0 and 1 are shown with fresh captions and items 2 and 3 are
// hidden.
void TfrmServiceMenu::Button4Click()
{
    const int n = lineCount(instrumentVars.settings);
    QAction* items[] = {N11, N21, N31, N41};
    for (int j = 0; j < 4; ++j) {
        items[j]->setVisible(j < n);
        if (j < n)
            items[j]->setText(toQ(forms::gasLineMenuCaption(j, j + 1)));
    }
    // popup() returns at once, so the choice is not known here; it reaches LinenoSelect through
    // the triggered signal.
    PopupMenu1->popup(QCursor::pos());
}

void TfrmServiceMenu::LinenoSelect(QAction* sender)
{
    forms::openGasLineEditor(sender == N11 ? 0 : sender == N21 ? 1 : sender == N31 ? 2 : 3);
}

void TfrmServiceMenu::Button5Click()
{
    frmGuardVar->setCaption(serialNumber() + " Guard");
    showOrFocusForm(frmGuardVar);
}

void TfrmServiceMenu::Button6Click()
{
    frmInfoVar->setCaption(serialNumber() + " Info");
    showOrFocusForm(frmInfoVar);
}

void TfrmServiceMenu::Button7Click()
{
    showOrFocusForm(frmInstrumentControl);
}

void TfrmServiceMenu::Button8Click()
{
    showOrFocusForm(frmCalibrateInstrument);
}

void TfrmServiceMenu::Button9Click()
{
    showOrFocusForm(frmFileDownUp);
}

// Goes straight to the exit without the question that FormCloseQuery asks.
void TfrmServiceMenu::Button10Click()
{
    exitProgram(true);
}

void TfrmServiceMenu::Button11Click()
{
    showOrFocusForm(frmAbout);
}

// Returns true when the key is used up. Escape closes the window whatever the modifiers; otherwise
// Ctrl+F toggles the speed and Ctrl+G detects it. Both are used up even when the link type rules
// them out, so nothing happens then.
bool TfrmServiceMenu::FormShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape) {
        Close();
        return true;
    }
    if (!(modifiers & Qt::ControlModifier) || (key != Qt::Key_F && key != Qt::Key_G))
        return false;
    // Only a plain serial link: on a modem the port change would drop the call.
    if (linkState.linkMode != LinkMode::Serial || linkState.modemLink)
        return true;
    if (key == Qt::Key_F) {
        speedToggle();
    } else {
        // Adding Shift raises the tries from 2 to 7. A result above zero counts as found.
        const int tries = (modifiers & Qt::ShiftModifier) ? 7 : 2;
        if (detectComSpeed(static_cast<std::uint8_t>(linkState.comIndex), tries) > 0)
            frmSelCon->Alert("COM speed is %dbps!", linkState.comBaud);
        else
            frmSelCon->Alert("Error detecting COM speed!");
    }
    return true;
}

// From 9600 it asks for speed code 6, from any other rate for code 1, so the result depends on the
// rate linkState holds now.
void TfrmServiceMenu::speedToggle()
{
    const int k = linkState.comBaud == 9600 ? 6 : 1;
    const int r = setComSpeed(k);
    if (r == ACK_NOT_IMPLEMENTED || r == ACK_NONE)
        frmSelCon->Alert("Not implemented!");
    else if (r != 0)
        frmSelCon->Alert("Error changing speed: 0x%08x", static_cast<unsigned>(r));
    // Reached after a refusal as well, so the user sees the rate linkState holds either way.
    frmSelCon->Alert("COM speed is %dbps!", linkState.comBaud);
}

// False keeps the window open. After a yes, the whole program ends and not just this window.
bool TfrmServiceMenu::FormCloseQuery()
{
    if (!askExitProgram())
        return false;
    exitProgram(true);
    return true;
}
