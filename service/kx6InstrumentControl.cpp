/*
 * Runs the two system-log actions of the manual control window. Saving holds the connection
 * window's timer, asks for a file name, lets saveSyslog do the transfer and turns its result into
 * a message; rewinding is one call and a message.
 */
#include "kx6InstrumentControl.h"

#include <QTimer>

#include <cstdio>
#include <string>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "link/requests.h"
#include "service/kx6mainf.h"

TfrmInstrumentControl* frmInstrumentControl = nullptr;

TfrmInstrumentControl::TfrmInstrumentControl(QWidget* parent) : TForm(parent)
{
    setCaption("Manual control");
}

void TfrmInstrumentControl::ButtonSaveSyslogClick()
{
    // No readings requests between the blocks of the log; the timer comes back
    // as it was, however the save ends.
    QTimer* timer = frmSelCon->Timer1;
    // The state is read before the stop, so a timer that was already idle is not started
    // afterwards, even when the dialog is cancelled.
    const bool wasActive = timer->isActive();
    timer->stop();
    const ScopeExit restore([timer, wasActive] {
        if (wasActive)
            timer->start();
    });

    FileDialogRequest request;
    request.filter = "Text file|*.txt";
    char name[32];
    // Serial number 42 proposes Syslog00042.txt.
    std::snprintf(name, sizeof name, "Syslog%05d.txt", static_cast<int>(instrumentVars.info.instSerNo));
    request.fileName = name;
    std::string path;
    if (!fileDialogSink().saveFile(request, path))
        return;
    // Results of -2 and -1 are failures, 0 means nothing new, and a positive one is the line
    // count.
    const int lines = saveSyslog(path.c_str());
    if (lines == -2)
        selCon().Alert("Could not write to file");
    else if (lines == -1)
        selCon().Alert("Could not get data.\nTransmission failed.");
    else if (lines == 0)
        selCon().Alert("No new system log data.\nRewind to get old system log.");
    else
        selCon().Notify("%d lines of system log saved to file", lines);
}

void TfrmInstrumentControl::ButtonRewindSyslogClick()
{
    if (rewindSyslog(-100))
        platform::showMessageBox({AppCaption, "System log rewound OK", platform::BoxIcon::None, platform::BoxButtons::Ok});
    else
        selCon().Alert("Could not execute command.\nTransmission failed");
}
