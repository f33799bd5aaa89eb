/*
 * Defines the program-wide window pointers and the call table, with two helpers for the gas lines.
 * The pointers own nothing: clearing them destroys no window. Opening the gas-line editor needs
 * lineParam to be set beforehand.
 */
#include "forms.h"

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "kit/form_kit.h"

namespace forms {

SelConShared* selCon = nullptr;

TForm* serviceMenu = nullptr;
TForm* calibrateInstrument = nullptr;
TForm* measureConf = nullptr;
TForm* fileDownUp = nullptr;
TForm* errorLog = nullptr;
TForm* instrumentControl = nullptr;
TForm* tcpConfig = nullptr;
TForm* about = nullptr;
TForm* lineParam = nullptr;

TForm* instReadText = nullptr;
TForm* instReadGraph = nullptr;
TForm* instReadSecHarm = nullptr;
TForm* logReadings = nullptr;
TForm* selLogVar = nullptr;
TForm* minMaxDlg = nullptr;

Calls calls;

void clear()
{
    selCon = nullptr;
    // A window pointer added above belongs in this list too, or it would keep its old address
    // after the clear.
    for (TForm** form : {&serviceMenu, &calibrateInstrument, &measureConf, &fileDownUp, &errorLog,
                         &instrumentControl, &tcpConfig, &about, &lineParam, &instReadText, &instReadGraph,
                         &instReadSecHarm, &logReadings, &selLogVar, &minMaxDlg})
        *form = nullptr;
    calls = Calls{};
}

void openGasLineEditor(int line)
{
    if (lineParam->isVisible()) {
        lineParam->Close();
        if (lineParam->isVisible())
            return;
    }
    // Set before the show, so that show work reading Tag finds the new line.
    lineParam->Tag = line;
    showOrFocusForm(lineParam);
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

}  // namespace forms
