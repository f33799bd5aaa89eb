#include "kx6ErrorLog.h"

#include <string>

#include "data/instrument_vars.h"

TfrmErrorLog* frmErrorLog = nullptr;

TfrmErrorLog::TfrmErrorLog(QWidget* parent) : TForm(parent)
{
    setCaption(" Error log");
}

void TfrmErrorLog::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Error log");
}
