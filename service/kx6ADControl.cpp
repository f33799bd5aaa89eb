#include "kx6ADControl.h"

#include "service/kx6InstrumentControl.h"

TfrmADControl* frmADControl = nullptr;

TfrmADControl::TfrmADControl(QWidget* parent) : TForm(parent)
{
    setCaption("Current loops and digital i/o");
}

void TfrmADControl::FormClose()
{
    if (frmInstrumentControl)
        frmInstrumentControl->setEnabled(true);
}
