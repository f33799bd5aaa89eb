// Current-loop and relay outputs. Its controls come with its own change; until
// then the window exists, captioned, so that the menus can open it, and gives
// the manual control window, which disabled itself to open it, back on close.
#pragma once

#include "kit/form_kit.h"

class TfrmADControl : public TForm {
    Q_OBJECT
public:
    explicit TfrmADControl(QWidget* parent = nullptr);

protected:
    void FormClose() override;
};

extern TfrmADControl* frmADControl;
