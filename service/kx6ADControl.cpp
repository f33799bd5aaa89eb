#include "kx6ADControl.h"

TfrmADControl* frmADControl = nullptr;

TfrmADControl::TfrmADControl(QWidget* parent) : TForm(parent)
{
    setCaption("Current loops and digital i/o");
}
