#include "kx6CalibrateInstrument.h"

#include <string>

#include "data/instrument_vars.h"

TfrmCalibrateInstrument* frmCalibrateInstrument = nullptr;

TfrmCalibrateInstrument::TfrmCalibrateInstrument(QWidget* parent) : TForm(parent)
{
    setCaption(" Calibration");
}

void TfrmCalibrateInstrument::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Calibration");
}
