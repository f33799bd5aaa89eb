// The gas-line editor. Its controls come with its own change; until then the
// window exists, captioned with the line its Tag names, so that the menus can
// open it.
#pragma once

#include <string>

#include "form_kit.h"

class TfrmLineParam : public TForm {
    Q_OBJECT
public:
    explicit TfrmLineParam(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmLineParam* frmLineParam;

// Opens the editor on gas line `line`. An editor open on another line is closed
// first; when it refuses to close it keeps its line, so that no line's values
// are ever written into another line.
void openGasLineEditor(int line);

// The gas-line pop-ups' text for gas line `line` shown as item `number`:
// "Gas &n: " and the gas, with " Input" or " Temp" on the last line of the
// main modes that use it so.
std::string gasLineMenuCaption(int line, int number);
