// The modem dialog: initialises a dial-up modem on the open serial port,
// dials, waits for the call in its own thread, and on "Start communication"
// reads the analyser and hands over to the password window. It also owns the
// hang-up that every exit road calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/form_kit.h"
#include "kit/forms.h"
#include "platform/worker_thread.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The modem's pauses and time-outs; a test may shorten them for its own life.
struct ModemTimings {
    int answerMs = 500;       // the first byte of an answer to a command
    int settleMs = 100;       // after that byte, and after the dial line
    int quietMs = 100;        // a gap that ends an answer without a result line
    int answerMaxMs = 3000;   // the longest answer to one command
    int callReadMs = 1000;    // one wait of the call thread
    int callMisses = 75;      // waits without "CONNECT" before giving up
    int hangUpPauseMs = 500;  // between "+++" and "ATH"
};

extern ModemTimings modemTimings;

class TfrmModemCon : public TForm {
    Q_OBJECT
public:
    explicit TfrmModemCon(QWidget* parent = nullptr);
    ~TfrmModemCon() override;  // stops and joins the call thread

    void ButtonDialClick();
    void ButtonCancelClick();
    void ButtonCfgClick();
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    // One AT command: true when the modem accepted it.
    bool modemCommand(const std::string& command);
    bool modemInitAndDial(const std::string& phone);
    // The second press: the whole set, then the password window.
    void readInstrumentInfo();

    QLabel* Label1;
    QLineEdit* EditPhoneNo;
    QPushButton* ButtonDial;
    QPushButton* ButtonCancel;
    QPushButton* ButtonCfg;
    QLabel* LabeledEditModemInitLabel;
    QLineEdit* LabeledEditModemInit;

    bool expertConfig = false;
    // The modem's answer to the last command; none when it did not answer.
    std::optional<std::string> lastReply;

    // The dial button and the fields as they are when no call is up.
    void idleControls();

protected:
    void FormClose() override;

private:
    // Hangs up, closes the port and clears the modem link flag.
    void dropCall();
    void setExpertConfig(bool expert);

    bool handedOver_ = false;  // the link now belongs to the connected program
};

class TModemCallThread : public WorkerThread {
public:
    TModemCallThread();
    ~TModemCallThread() override;  // waits for Execute, so it never outlives the flags

    bool Connected = false;
    bool Aborted = false;
    bool Failed = false;

    // Window thread: waits until the thread no longer reads the link, so that
    // the port and the input ring can be used (and closed) safely.
    void waitOffLink() const;

    // Window thread.
    void ReportResult();

protected:
    void Execute() override;

private:
    // One wait of up to ms for bytes, in short slices so that a cancel ends it soon.
    void readFor(int ms);

    std::atomic<bool> onLink_{true};
    std::string received_;
};

// The modem road's state, in one record with one reset.
struct ModemRoadState {
    // The running call thread; cleared when its report has run.
    TModemCallThread* modemCallThread = nullptr;
    // A dial command has been sent and the call has not been hung up.
    std::uint8_t modemOnline = 0;
    // The thread object outlives its run, so that a termination request never
    // reaches a freed thread; the next dial, the dialog or the exit joins it.
    std::unique_ptr<TModemCallThread> callThreadOwner;

    // Back to the state at program start: the call thread ended without its
    // report and gone, no call up.
    void reset();
};

extern ModemRoadState modemRoad;

// Hangs up a dialled call; does nothing when no call is up.
void modemHangUp();

// Exit: ends a running call thread without its report and waits for it.
void stopModemCallThread();
