/*
 * Shows the network settings window under a plain caption, then adds the instrument's serial
 * number when FormShow runs.
 */
#include "kx6TCPConfig.h"

#include <string>

#include "data/instrument_vars.h"

TfrmTCPConfig* frmTCPConfig = nullptr;

TfrmTCPConfig::TfrmTCPConfig(QWidget* parent) : TForm(parent)
{
    setCaption(" TCP/IP");
}

void TfrmTCPConfig::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " TCP/IP");
}
