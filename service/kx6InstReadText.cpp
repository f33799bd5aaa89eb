/*
 * Runs the measurement window: showing it captions it with the serial number and starts the main
 * form's timer, and AccessMode decides where closing it leads.
 */
#include "kx6InstReadText.h"

#include <QFrame>
#include <QTimer>

#include <string>

#include "data/instrument_vars.h"
#include "kx6mainf.h"
#include "kx6servicemenu.h"

TfrmInstReadText* frmInstReadText = nullptr;

TfrmInstReadText::TfrmInstReadText(QWidget* parent) : TForm(parent)
{
    setCaption(" Measurements");
    Panel8 = new QFrame(this);
}

void TfrmInstReadText::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Measurements");
    frmSelCon->Timer1->start();
}

bool TfrmInstReadText::FormCloseQuery()
{
    // Mode 0 closes unasked, since it only returns to the service menu; in other modes closing
    // ends the program.
    return frmSelCon->AccessMode == 0 || askExitProgram();
}

void TfrmInstReadText::FormClose()
{
    if (frmSelCon->AccessMode != 0)
        exitProgram(true);
    else
        showOrFocusForm(frmServiceMenu);
}

void restoreNormalMode()
{
    // Nothing changes the measure mode yet.
}
