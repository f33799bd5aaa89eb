// Current-loop and relay outputs. Its controls come with its own change; until
// then the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmADControl : public TForm {
    Q_OBJECT
public:
    explicit TfrmADControl(QWidget* parent = nullptr);
};

extern TfrmADControl* frmADControl;
