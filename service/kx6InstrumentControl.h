// Manual instrument control. Its controls come with its own change; until then
// the window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmInstrumentControl : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstrumentControl(QWidget* parent = nullptr);

    // The system-log actions, which the error-log window offers too: save the
    // new lines to a chosen file, or move the read position back 100 lines.
    void ButtonSaveSyslogClick();
    void ButtonRewindSyslogClick();
};

extern TfrmInstrumentControl* frmInstrumentControl;
