// Manual instrument control: single commands to the analyser (laser, cooler,
// reset, sleep, AD statistics), the system log's save and rewind, and the way
// into the outputs window.
#pragma once

#include "kit/form_kit.h"
#include "kit/forms.h"
#include "service/tools/kx6InstrumentControl_rules.h"

class QPushButton;

class TfrmInstrumentControl : public TForm {
    Q_OBJECT
public:
    explicit TfrmInstrumentControl(QWidget* parent = nullptr);

    void UpdateCaptions();
    void ButtonLaserOnOffClick();
    void ButtonTECOnOffClick();
    void ButtonResetClick();
    void ButtonSleepModeClick();
    void ButtonADstatisticsClick();
    void ButtonInputsOutputsClick();
    // Also run by the error log window's system-log buttons.
    void ButtonSaveSyslogClick();
    void ButtonRewindSyslogClick();
    void ButtonExitClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    QPushButton* ButtonLaserOnOff;
    QPushButton* ButtonTECOnOff;
    QPushButton* ButtonReset;
    QPushButton* ButtonSleepMode;
    QPushButton* ButtonADstatistics;
    QPushButton* ButtonInputsOutputs;
    QPushButton* ButtonSaveSyslog;
    QPushButton* ButtonRewindSyslog;
    QPushButton* ButtonExit;
    FileDialogRequest SaveDialogSysLog;

    // Kept while the window is hidden and shown again.
    SwitchBelief belief;

protected:
    void FormShow() override;
    void FormActivate() override;
    void FormClose() override;

private:
    // One box either way; on success the belief changes and the captions follow.
    void runCommand(bool ok, BeliefCommand command);
};
