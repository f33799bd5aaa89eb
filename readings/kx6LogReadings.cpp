#include "kx6LogReadings.h"

#include <string>

#include "data/instrument_vars.h"

TfrmLogReadings* frmLogReadings = nullptr;

TfrmLogReadings::TfrmLogReadings(QWidget* parent) : TForm(parent)
{
    setCaption(" Log readings");
}

void TfrmLogReadings::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Log readings");
}
