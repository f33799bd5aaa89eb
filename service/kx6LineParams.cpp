/*
 * Captions the gas-line window with the serial number and its Tag counted from one: Tag 0 shows
 * Gas-1.
 */
#include "kx6LineParams.h"

#include <string>

#include "data/instrument_vars.h"

TfrmLineParam* frmLineParam = nullptr;

TfrmLineParam::TfrmLineParam(QWidget* parent) : TForm(parent)
{
    setCaption(" Gasline variables");
}

void TfrmLineParam::FormShow()
{
    setCaption(std::to_string(instrumentVars.info.instSerNo) + " Gas-" + std::to_string(Tag + 1));
}
