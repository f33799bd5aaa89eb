#include "kx6InstrumentControl.h"

TfrmInstrumentControl* frmInstrumentControl = nullptr;

TfrmInstrumentControl::TfrmInstrumentControl(QWidget* parent) : TForm(parent)
{
    setCaption("Manual control");
}
