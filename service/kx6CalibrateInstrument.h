// The calibration window. Its controls come with its own change; until then the
// window exists, captioned, so that the menus can open it.
#pragma once

#include "kit/form_kit.h"

class TfrmCalibrateInstrument : public TForm {
    Q_OBJECT
public:
    explicit TfrmCalibrateInstrument(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};

extern TfrmCalibrateInstrument* frmCalibrateInstrument;
