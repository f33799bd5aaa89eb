// The modem dialog. The dialling comes with its own change; until then the
// dialog exists, captioned, gives the connection window back when it closes,
// and owns the hang-up that every exit road calls.
#pragma once

#include <cstdint>

#include "kit/form_kit.h"

class TfrmModemCon : public TForm {
    Q_OBJECT
public:
    explicit TfrmModemCon(QWidget* parent = nullptr);

protected:
    void FormClose() override;
};

extern TfrmModemCon* frmModemCon;

// A dial command has been sent and the call has not been hung up.
extern std::uint8_t modemOnline;

// Hangs up a dialled call; does nothing when no call is up.
void modemHangUp();
