/*
 * Runs the manual control window: each button sends one request to the analyser and reports the
 * outcome in a box. Laser, cooler, reset and sleep go through a shared belief about what is
 * switched on, which picks the next command and the captions. The belief moves only after a
 * request has succeeded, so a failed transmission leaves the captions as they were. Activating the
 * window decides afresh which switches may be used. The system-log buttons leave the belief alone.
 */
#include "kx6InstrumentControl.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

#include "data/messages.h"
#include "kit/form_layout.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "service/connection/kx6mainf.h"
#include "service/editors/var_editor.h"
#include "service/tools/kx6ADControl.h"
#include "service/tools/kx6CalibrateInstrument.h"

namespace {

constexpr int AD_STATISTICS_SAMPLES = 1000;
constexpr int SYSLOG_REWIND_LINES = -100;

// The pointer is tested first because the window may not exist; a hidden one is left as it is.
void closeCalibrationWindow()
{
    if (frmCalibrateInstrument && frmCalibrateInstrument->isVisible())
        frmCalibrateInstrument->Close();
}

}  // namespace

TfrmInstrumentControl::TfrmInstrumentControl(QWidget* parent) : TForm(parent)
{
    setCaption("Manual control");
    // CustomizeWindowHint drops the default decorations, so just the hints listed here appear;
    // there is no maximise button, in keeping with the fixed layout.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The window is the parent of each button, so Qt deletes them with it.
    auto button = [this](const char* caption) { return new QPushButton(QString::fromLatin1(caption), this); };
    ButtonLaserOnOff = button("Turn &laser on/off");
    ButtonTECOnOff = button("Turn &TEC on/off");
    ButtonTECOnOff->setToolTip(QStringLiteral("TEC = Thermo Electric Cooler / heater"));
    ButtonReset = button("&Reset micro-controller");
    ButtonSleepMode = button("Enter '&SLEEPMODE'");
    ButtonADstatistics = button("Collect &AD statistics");
    ButtonADstatistics->setToolTip(QStringLiteral("AD Statistics will be written to syslog."));
    ButtonInputsOutputs = button("&Current loops and digital i/o ...");
    ButtonSaveSyslog = button("Sa&ve system log ...");
    ButtonRewindSyslog = button("Re&wind system log 100 lines");
    ButtonExit = button("E&xit menu");

    SaveDialogSysLog.filter = "Text file|*.txt";
    SaveDialogSysLog.defaultExt = "txt";

    auto* column = new QVBoxLayout;
    for (QPushButton* b : {ButtonLaserOnOff, ButtonTECOnOff, ButtonReset, ButtonSleepMode, ButtonADstatistics,
                           ButtonInputsOutputs, ButtonSaveSyslog, ButtonRewindSyslog, ButtonExit})
        column->addWidget(b);
    setFixedLayout(this, column, QSize(230, 330));

    onClick(ButtonLaserOnOff, [this] { ButtonLaserOnOffClick(); });
    onClick(ButtonTECOnOff, [this] { ButtonTECOnOffClick(); });
    onClick(ButtonReset, [this] { ButtonResetClick(); });
    onClick(ButtonSleepMode, [this] { ButtonSleepModeClick(); });
    onClick(ButtonADstatistics, [this] { ButtonADstatisticsClick(); });
    onClick(ButtonInputsOutputs, [this] { ButtonInputsOutputsClick(); });
    onClick(ButtonSaveSyslog, [this] { ButtonSaveSyslogClick(); });
    onClick(ButtonRewindSyslog, [this] { ButtonRewindSyslogClick(); });
    onClick(ButtonExit, [this] { ButtonExitClick(); });
}

void TfrmInstrumentControl::FormShow()
{
    setCaption(serialCaption(" Manual control"));
}

// Runs on each activation and not just on show, so a change of access mode or service flags made
// in another window takes effect on return.
void TfrmInstrumentControl::FormActivate()
{
    closeCalibrationWindow();
    // Without a connection window the access counts as User, which leaves both switches disabled.
    const Access accessMode = forms::selCon ? forms::selCon->AccessMode : Access::User;
    const SettingsVars& settings = instrumentVars.settings;
    const SwitchEnabling enabling =
        switchEnabling(accessMode, settings.serviceFlags, instrumentVars.info.progVer);
    ButtonLaserOnOff->setEnabled(enabling.laser);
    ButtonTECOnOff->setEnabled(enabling.tec);
    UpdateCaptions();
}

// Gives input back to the instrument read-out window if that is still on screen; a hidden or
// absent one is not touched.
void TfrmInstrumentControl::FormClose()
{
    if (forms::instReadText && forms::instReadText->isVisible())
        forms::instReadText->setEnabled(true);
}

bool TfrmInstrumentControl::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    Close();
    return true;
}

void TfrmInstrumentControl::UpdateCaptions()
{
    ButtonLaserOnOff->setText(toQ(laserCaption(belief)));
    ButtonTECOnOff->setText(toQ(tecCaption(belief)));
}

// Receives the result of a request already sent, since the caller's argument is evaluated first.
// The belief must change before the report is built, because the report reads the new state:
// laserOff 1 becomes 0, the box says "Laser is now on", and the caption then offers "off".
void TfrmInstrumentControl::runCommand(bool ok, BeliefCommand command)
{
    if (!ok) {
        selCon().Alert("%s", COMMAND_FAILED);
        return;
    }
    applyCommand(belief, command);
    selCon().Alert("%s", commandReport(command, belief).c_str());
    UpdateCaptions();
}

void TfrmInstrumentControl::ButtonLaserOnOffClick()
{
    closeCalibrationWindow();
    const bool turnOn = belief.laserOff != 0;
    // Only switching on asks for the status first; a negative state means the analyser is not
    // measuring, and no switch command is sent. Switching off goes out without this check.
    if (turnOn) {
        LaserStatus status{};
        if (!getLaserStatus(status)) {
            selCon().Alert("%s", COMMAND_FAILED);
            return;
        }
        if (status.state < 0) {
            selCon().Alert("Cannot turn laser on.\nInstrument not in measuring mode.");
            return;
        }
    }
    runCommand(switchLaser(turnOn), BeliefCommand::Laser);
}

void TfrmInstrumentControl::ButtonTECOnOffClick()
{
    closeCalibrationWindow();
    // The command is picked from the belief before runCommand flips it: tecOff 1 sends CMD_TEC_ON
    // and leaves tecOff 0.
    runCommand(sendCommand(belief.tecOff ? CMD_TEC_ON : CMD_TEC_OFF), BeliefCommand::Tec);
}

void TfrmInstrumentControl::ButtonResetClick()
{
    runCommand(sendCommand(CMD_RESET), BeliefCommand::Reset);
}

void TfrmInstrumentControl::ButtonSleepModeClick()
{
    runCommand(sendCommand(CMD_SLEEP), BeliefCommand::Sleep);
}

void TfrmInstrumentControl::ButtonADstatisticsClick()
{
    closeCalibrationWindow();
    if (collectAdStatistics(AD_STATISTICS_SAMPLES))
        selCon().Alert("AD statistics collected");
    else
        selCon().Alert("%s", COMMAND_FAILED);
}

void TfrmInstrumentControl::ButtonInputsOutputsClick()
{
    // Any answer but Yes returns before anything is sent, so the analyser and the belief stay
    // unchanged.
    if (askQuestion("Current loops and digital i/o", "Instrument will be put in sleepmode.\nProceed?") !=
        platform::BOX_YES)
        return;
    if (!sendCommand(CMD_SLEEP)) {
        selCon().Alert("Transmission failed.");
        return;
    }
    // The analyser sleeps whichever button sent it there.
    applyCommand(belief, BeliefCommand::Sleep);
    UpdateCaptions();
    setEnabled(false);  // the outputs window enables it again when it closes
    showOrFocusForm(frmADControl);
}

void TfrmInstrumentControl::ButtonSaveSyslogClick()
{
    // No readings requests while the log comes in.
    const TimerPause pause(readingsTimer());

    // The suggested name carries the serial number, so logs of different analysers get different
    // names.
    SaveDialogSysLog.fileName = syslogFileName(instrumentVars.info.instSerNo);
    std::string path;
    // Cancelling leaves without contacting the analyser; the pause is a local object, so it ends
    // on this path too.
    if (!fileDialogSink().saveFile(SaveDialogSysLog, path))
        return;
    const SyslogReport report = syslogSaveReport(saveSyslog(path));
    if (report.alert)
        selCon().Alert("%s", report.text.c_str());
    else
        selCon().Notify("%s", report.text.c_str());
}

void TfrmInstrumentControl::ButtonRewindSyslogClick()
{
    if (!rewindSyslog(SYSLOG_REWIND_LINES)) {
        selCon().Alert("Could not execute command.\nTransmission failed");
        return;
    }
    platform::MessageBoxRequest done;
    done.caption = AppCaption;
    done.text = "System log rewound OK";
    platform::showMessageBox(done);
}

void TfrmInstrumentControl::ButtonExitClick()
{
    Close();
}
