#include "kx6FileDownUp.h"

#include <string>

#include "data/instrument_vars.h"

TfrmFileDownUp* frmFileDownUp = nullptr;

TfrmFileDownUp::TfrmFileDownUp(QWidget* parent) : TForm(parent)
{
    setCaption(" File");
}

void TfrmFileDownUp::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " File");
}
