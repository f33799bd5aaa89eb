/*
 * Keeps the modem dialog and hangs up a dialled call, using modemOnline to tell whether there is
 * one.
 */
#include "kx6ModemConnect.h"

#include "link/input_ring.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "service/kx6mainf.h"

TfrmModemCon* frmModemCon = nullptr;
std::uint8_t modemOnline = 0;

TfrmModemCon::TfrmModemCon(QWidget* parent) : TForm(parent)
{
    setCaption("Modem connection");
}

void TfrmModemCon::FormClose()
{
    if (frmSelCon)
        frmSelCon->setEnabled(true);
}

void modemHangUp()
{
    if (modemOnline != 1)
        return;
    flushInputBuffer();
    putLine("+++");
    // Without this pause the modem could take ATH as call data.
    platform::sleepMs(500);
    putLine("ATH");
    modemOnline = 0;
}
