// Manual instrument control. Its controls come with its own change; until then
// the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmInstrumentControl : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstrumentControl(QWidget* parent = nullptr);
};

extern TfrmInstrumentControl* frmInstrumentControl;
