// The program's windows as a window of the other folder sees them. The
// service windows and the readings windows reach each other only through
// here: each form as a form, the connection window through what it shares
// with every window, and the few calls one folder makes on the other's
// windows. createAllForms fills it in; until then everything is empty.
#pragma once

#include <functional>
#include <string>

#include "data/messages.h"

class TForm;
class TReadingsThread;

// What every window asks of the connection window, the program's main window.
class SelConShared : public SelConMessages {
public:
    int AccessMode = 1;  // 0 service mode, 1 user mode, 3 while the password window waits
    int UploadOnEnter = 0;
    int PlotLineWidth = 1;
    // Lives as long as the program; resumed by the scheduler for each read.
    TReadingsThread* ReadingsThread = nullptr;

    // Switches the readings timer on; one already running keeps its rhythm.
    virtual void EnableTimer1() = 0;
    // The exit road of a main window: the readings timer stops, the Normal
    // measure mode is restored when asked for and the program ends.
    virtual void exitProgram(bool restoreMeasureMode) = 0;
};

namespace forms {

extern SelConShared* selCon;

// Service windows.
extern TForm* serviceMenu;
extern TForm* calibrateInstrument;
extern TForm* measureConf;
extern TForm* fileDownUp;
extern TForm* errorLog;
extern TForm* instrumentControl;
extern TForm* tcpConfig;
extern TForm* about;
extern TForm* lineParam;  // the gas-line editor

// Readings windows.
extern TForm* instReadText;
extern TForm* instReadGraph;
extern TForm* instReadSecHarm;
extern TForm* logReadings;
extern TForm* selLogVar;
extern TForm* minMaxDlg;

// The configuration editor's lists that the measurement window opens it on.
enum class ConfigList { PressureMethod, TemperatureMethod, H2OMethod };

// Calls on a window of the other folder; an empty one is not called.
struct Calls {
    // The configuration editor's temperature and pressure units (unit codes);
    // -1 when the stored code is not in its lists.
    std::function<int()> temperatureUnit;
    std::function<int()> pressureUnit;
    // Shows the configuration editor on the page of the list, the list focused.
    std::function<void(ConfigList)> openConfiguration;
    // The calibration window's table follows the readings.
    std::function<void()> refreshCalibrationTable;
    // The user road of the password window: the measurement window becomes
    // the main window with its readings running.
    std::function<void()> openMeasurementAsMainWindow;
    // Requests the Normal measure mode back, after saying so, when this
    // program changed it.
    std::function<void()> restoreNormalMode;
    // The branding chosen from the program's name: 0 own, 1 or 2 a partner's.
    std::function<int()> brand;
};

extern Calls calls;

// Empties every entry (the forms are gone).
void clear();

// Opens the editor on gas line `line`. An editor open on another line is closed
// first; when it refuses to close it keeps its line, so that no line's values
// are ever written into another line.
void openGasLineEditor(int line);

// The gas-line pop-ups' text for gas line `line` shown as item `number`:
// "Gas &n: " and the gas, with " Input" or " Temp" on the last line of the
// main modes that use it so.
std::string gasLineMenuCaption(int line, int number);

}  // namespace forms
