#include "kx6MeasureConf.h"

#include <string>

#include "data/instrument_vars.h"

TfrmMeasureConf* frmMeasureConf = nullptr;

TfrmMeasureConf::TfrmMeasureConf(QWidget* parent) : TForm(parent)
{
    setCaption(" Config");
}

void TfrmMeasureConf::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Config");
}
