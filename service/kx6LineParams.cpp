#include "kx6LineParams.h"

#include <string>

#include "data/enums.h"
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

void openGasLineEditor(int line)
{
    if (frmLineParam->isVisible()) {
        frmLineParam->Close();
        if (frmLineParam->isVisible())
            return;
    }
    frmLineParam->Tag = line;
    showOrFocusForm(frmLineParam);
}

std::string gasLineMenuCaption(int line, int number)
{
    const SettingsVars& settings = instrumentVars.settings;
    std::string caption =
        "Gas &" + std::to_string(number) + ": " + valueToName(instrumentVars.gasline[line].gasType, gasNames);
    if (line == lineCount(settings) - 1) {
        if (settings.mainMode == 4)
            caption += " Input";
        else if (settings.mainMode >= 5 && settings.mainMode <= 7)
            caption += " Temp";
    }
    return caption;
}
