/*
 * Drives a dial-up call from the modem's first command to the hand-over of the open link.
 * ButtonDialClick sends the initialisation and dial line on the window thread, then starts a
 * TModemCallThread that reads the link until the modem connects, the wait runs out or the call is
 * cancelled. ReportResult brings the outcome back to the window thread and gives the dial button
 * its second role, reading the instrument. While the call thread runs, the port and input ring are
 * its own; the window thread has to end that use before it hangs up or closes the link.
 */
#include "kx6ModemConnect.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "data/instrument_vars.h"
#include "data/messages.h"
#include "kit/form_layout.h"
#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "service/connection/kx6ModemConnect_rules.h"
#include "service/connection/kx6Password.h"
#include "service/connection/kx6mainf.h"

ModemTimings modemTimings;
ModemRoadState modemRoad;

namespace {

constexpr int CLIENT_WIDTH = 254;
constexpr int DEFAULT_HEIGHT = 182;
constexpr int EXPERT_HEIGHT = 238;
// The longest single read of the call thread, and so about the longest it takes to notice a
// cancel.
constexpr int CALL_SLICE_MS = 100;

// What has come since the last command: the ring from its read to its write position.
std::string receivedText()
{
    std::string text;
    // Equal positions mean an empty ring, and the step after the last byte wraps to the start. The
    // read position is not moved, so repeated calls return the same text plus whatever has come
    // since.
    for (const char* p = linkState.com.read; p != linkState.com.write; p = p == linkState.com.last ? linkState.com.buf : p + 1)
        text += *p;
    return text;
}

}  // namespace

TfrmModemCon::TfrmModemCon(QWidget* parent) : TForm(parent)
{
    setCaption("Modem connection");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(QStringLiteral("Phone#"), this);
    EditPhoneNo = new QLineEdit(this);
    EditPhoneNo->setMinimumHeight(26);
    ButtonDial = new QPushButton(QStringLiteral("&Dial remote instrument"), this);
    ButtonDial->setMinimumHeight(32);
    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setMinimumHeight(32);
    ButtonCfg = new QPushButton(QStringLiteral("&Expert configuration"), this);
    ButtonCfg->setMinimumHeight(32);
    LabeledEditModemInitLabel = new QLabel(QStringLiteral("&Modem init string (AT commands):"), this);
    LabeledEditModemInit = new QLineEdit(this);
    LabeledEditModemInit->setMinimumHeight(26);
    LabeledEditModemInitLabel->setBuddy(LabeledEditModemInit);

    auto* phone = new QHBoxLayout;
    phone->addWidget(Label1);
    phone->addWidget(EditPhoneNo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonCfg);
    auto* column = new QVBoxLayout;
    column->addLayout(phone);
    column->addWidget(ButtonDial);
    column->addLayout(buttons);
    column->addStretch(1);
    column->addWidget(LabeledEditModemInitLabel);
    column->addWidget(LabeledEditModemInit);
    setFixedLayout(this, column, QSize(CLIENT_WIDTH, DEFAULT_HEIGHT));
    setTabOrder(EditPhoneNo, ButtonDial);
    setTabOrder(ButtonDial, ButtonCancel);
    setTabOrder(ButtonCancel, ButtonCfg);
    setTabOrder(ButtonCfg, LabeledEditModemInit);

    onClick(ButtonDial, [this] { ButtonDialClick(); });
    onClick(ButtonCancel, [this] { ButtonCancelClick(); });
    onClick(ButtonCfg, [this] { ButtonCfgClick(); });
    // Only while the button could be pressed: a waiting call owns the port.
    onEnter(EditPhoneNo, [this] {
        if (ButtonDial->isEnabled())
            ButtonDialClick();
    });

    std::string text;
    if (regReadString("DIALUP", text))
        EditPhoneNo->setText(toQ(text));
    text.clear();
    // A stored but empty string is treated like a missing one.
    if (!regReadString("MODEM_INIT", text) || text.empty())
        text = MODEM_DEFAULT_INIT_STRING;
    LabeledEditModemInit->setText(toQ(text));
    ButtonCfg->setEnabled(true);
    // Two toggles end in the default layout again, but run setExpertConfig for both states, so
    // captions, visibility and size are all set from one place.
    ButtonCfgClick();
    ButtonCfgClick();
    centreOnScreen(this);
}

TfrmModemCon::~TfrmModemCon()
{
    // Ends and joins the call thread before the dialog goes, because its report works on the
    // dialog's controls.
    modemRoad.reset();
}

void TfrmModemCon::setExpertConfig(bool expert)
{
    expertConfig = expert;
    // Both captions keep Alt+E: the key that toggles stays the same.
    ButtonCfg->setText(expert ? QStringLiteral("D&efault configuration") : QStringLiteral("&Expert configuration"));
    LabeledEditModemInitLabel->setVisible(expert);
    LabeledEditModemInit->setVisible(expert);
    setDesignSize(this, QSize(CLIENT_WIDTH, expert ? EXPERT_HEIGHT : DEFAULT_HEIGHT));
    relayout(LabeledEditModemInit);
}

void TfrmModemCon::ButtonCfgClick()
{
    setExpertConfig(!expertConfig);
}

void TfrmModemCon::idleControls()
{
    ButtonDial->setText(QStringLiteral("&Dial connection"));
    // Tag 0 makes the next press dial; ReportResult sets 1, which makes it read the instrument.
    setTag(ButtonDial, 0);
    ButtonDial->setEnabled(true);
    EditPhoneNo->setEnabled(true);
    ButtonCfg->setEnabled(true);
    LabeledEditModemInit->setEnabled(true);
}

void TfrmModemCon::ButtonDialClick()
{
    // Disabled before anything else, which also blocks the Enter key in the phone field until the
    // attempt is over.
    ButtonDial->setEnabled(false);
    if (tag(ButtonDial) != 0) {
        readInstrumentInfo();
        return;
    }
    const std::string phone = fromQ(EditPhoneNo->text());
    // Stored before the checks, so even a refused number is back at the next start.
    regWriteString("DIALUP", phone);
    regWriteString("MODEM_INIT", fromQ(LabeledEditModemInit->text()));
    // A line the modem would take only in part is not sent at all.
    std::string refusal = expertConfig ? initLine(fromQ(LabeledEditModemInit->text())).refusal : std::string();
    if (refusal.empty())
        refusal = dialLine(phone).refusal;
    if (!refusal.empty()) {
        frmSelCon->Alert("%s", refusal.c_str());
        ButtonDial->setEnabled(true);
        return;
    }
    ButtonDial->setText(QStringLiteral("Connecting..."));
    // The commands run on this thread: the caption must show before they do.
    ButtonDial->repaint();

    if (modemInitAndDial(phone)) {
        // The thread of an earlier call may still be held here after its run; it is stopped before
        // its object is replaced.
        if (modemRoad.callThreadOwner)
            modemRoad.callThreadOwner->Stop();
        modemRoad.callThreadOwner = std::make_unique<TModemCallThread>();
        modemRoad.modemCallThread = modemRoad.callThreadOwner.get();
        // Both pointers are set before the thread starts, since its report clears modemCallThread.
        // The button stays disabled until that report or a cancel.
        modemRoad.modemCallThread->Resume();
        return;
    }
    // modemInitAndDial fails only before the dial line goes out, so there is no call to hang up
    // here.
    frmSelCon->Alert("%s", initFailureText(lastReply).c_str());
    ButtonDial->setText(QStringLiteral("&Dial connection"));
    setTag(ButtonDial, 0);
    ButtonDial->setEnabled(true);
    EditPhoneNo->setEnabled(true);
}

void TfrmModemCon::dropCall()
{
    if (modemRoad.modemCallThread) {
        modemRoad.modemCallThread->Terminate();
        // Waits for the link to be free, not for the thread to end: the thread's report needs the
        // window thread, which is busy in this very function.
        modemRoad.modemCallThread->waitOffLink();
    }
    idleControls();
    // Has to come before closeLink, because the hang-up commands still go through the port.
    modemHangUp();
    closeLink();
    linkState.modemLink = 0;
}

void TfrmModemCon::ButtonCancelClick()
{
    // Closing runs dropCall once more through FormClose; modemOnline is 0 by then, so no second
    // hang-up is sent.
    dropCall();
    Close();
}

void TfrmModemCon::FormClose()
{
    // A close from the title bar drops the call as Cancel does; only the
    // hand-over to the password window keeps the link.
    if (!handedOver_)
        dropCall();
    // Cleared for the next use of the dialog, whose close must drop the call again unless it hands
    // over too.
    handedOver_ = false;
    frmSelCon->setEnabled(true);
}

bool TfrmModemCon::FormShortCut(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    ButtonCancelClick();
    frmSelCon->setEnabled(true);
    return true;
}

bool TfrmModemCon::modemCommand(const std::string& command)
{
    // Empties the ring first, so that receivedText holds the answer to this command alone. If no
    // byte comes in time, lastReply stays without a value, which tells silence from a refusal.
    flushInputBuffer();
    lastReply.reset();
    sendText((cleanInitString(command) + "\r").c_str());
    if (waitInput(modemTimings.answerMs) != 0)
        return false;
    platform::sleepMs(modemTimings.settleMs);
    // An echoed long command can bring more than one read: the answer is
    // complete with its result line, or when the modem has gone quiet.
    const std::int64_t deadline = platform::tickMs() + modemTimings.answerMaxMs;
    ModemResult result = ModemResult::None;
    for (;;) {
        // Takes in everything already waiting before the text is judged; the empty body is
        // intended.
        while (readLink(0) > 0) {
        }
        result = modemResult(receivedText(), false);
        if (result != ModemResult::None || platform::tickMs() >= deadline)
            break;
        // With the default timings, a modem that only echoes is given up after a gap of 100 ms,
        // not after the full 3000 ms. The true passed to modemResult marks the answer as ended.
        if (readLink(modemTimings.quietMs) <= 0) {
            result = modemResult(receivedText(), true);
            break;
        }
    }
    // Kept on failure too, for the message that ButtonDialClick shows.
    lastReply = receivedText();
    return result == ModemResult::Ok;
}

bool TfrmModemCon::modemInitAndDial(const std::string& phone)
{
    // Expert mode sends the user's line alone, without the reset command.
    if (expertConfig) {
        if (!modemCommand(fromQ(LabeledEditModemInit->text())))
            return false;
    } else {
        if (!modemCommand(MODEM_RESET_COMMAND))
            return false;
        // Stops at the first command the modem accepts, so the order of the list is an order of
        // preference.
        const bool accepted = std::any_of(std::begin(MODEM_LINK_COMMANDS), std::end(MODEM_LINK_COMMANDS),
                                          [this](const char* command) { return modemCommand(command); });
        if (!accepted)
            return false;
    }
    // Not sent through modemCommand: the result arrives only when the call is made, which can take
    // far longer than answerMaxMs. The call thread waits for it.
    sendText(dialLine(phone).line.c_str());
    platform::sleepMs(modemTimings.settleMs);
    // From here on modemHangUp has a call to end.
    modemRoad.modemOnline = 1;
    return true;
}

void TfrmModemCon::readInstrumentInfo()
{
    int flags;
    try {
        flags = readAllVariables(instrumentVars);
    } catch (...) {
        // handedOver_ is still false, so this close also hangs up and closes the port before the
        // exception travels on.
        Close();
        throw;
    }
    const std::string message = instrumentReadMessage(flags, instrumentVars.info.progVer);
    if (!message.empty()) {
        frmSelCon->Alert("%s", message.c_str());
        Close();
        return;
    }
    // Must be set before Close, since FormClose reads it to decide whether the link survives.
    handedOver_ = true;
    Close();
    ApplicationTitle = AppCaption + std::to_string(instrumentVars.info.instSerNo);
    frmSelCon->hide();
    frmPassword->show();
}

TModemCallThread::TModemCallThread() = default;

TModemCallThread::~TModemCallThread()
{
    // Joined here, while onLink_ and received_ still exist for Execute to use.
    Stop();
}

void TModemCallThread::waitOffLink() const
{
    // The flag is true from construction, so a thread that has not begun to read yet is waited for
    // as well.
    while (onLink_.load())
        platform::sleepMs(5);
}

void TModemCallThread::readFor(int ms)
{
    const std::int64_t deadline = platform::tickMs() + ms;
    for (;;) {
        // A wait of 1000 ms becomes about ten reads of 100 ms. It ends at once when bytes arrive,
        // even if they do not complete an answer.
        const std::int64_t left = deadline - platform::tickMs();
        if (left <= 0 || Terminated())
            return;
        if (readLink(static_cast<int>(std::min<std::int64_t>(left, CALL_SLICE_MS))) > 0)
            return;
    }
}

void TModemCallThread::Execute()
{
    Connected = Aborted = Failed = false;
    int misses = 0;
    while (!Connected && !Aborted && !Failed) {
        // Every wait without a connect counts as a miss, including one cut short by other text.
        // With callMisses at 75 the 76th miss gives up, after about 76 seconds of silence.
        readFor(modemTimings.callReadMs);
        if (modemResult(receivedText(), false) == ModemResult::Connect)
            Connected = true;
        else if (Terminated())
            Aborted = true;
        else if (++misses > modemTimings.callMisses)
            Failed = true;
    }
    // A cancelled call's port is being closed: no further read.
    if (!Aborted) {
        // Gives the rest of the connect line time to arrive. The text is then copied, as the ring
        // is flushed later.
        platform::sleepMs(modemTimings.settleMs);
        readLink(0);
        received_ = receivedText();
    }
    // Comes after the last read and before Synchronize: dropCall waits for this flag on the window
    // thread, where the report has to run.
    onLink_.store(false);
    Synchronize([this] { ReportResult(); });
}

void TModemCallThread::ReportResult()
{
    // Only the plain pointer is cleared; callThreadOwner keeps the object alive while this method
    // runs in it.
    modemRoad.modemCallThread = nullptr;
    // A connect that came while Cancel was ending the call is no longer wanted:
    // the port is closed and the dialog gone.
    if (Connected && Terminated()) {
        Connected = false;
        Aborted = true;
    }
    TfrmModemCon& dialog = *frmModemCon;
    if (Connected) {
        const std::optional<std::string> report = connectReport(received_);
        const char* const noText = nullptr;  // Alert's own box for a missing text
        frmSelCon->Alert(report ? "%s" : noText, report ? report->c_str() : "");
        // Drops the modem's own text, so the exchange with the analyser starts on an empty ring.
        flushInputBuffer();
        dialog.ButtonDial->setText(QStringLiteral("Start communication"));
        setTag(dialog.ButtonDial, 1);
        dialog.ButtonDial->setEnabled(true);
        dialog.ButtonDial->setFocus();
        dialog.EditPhoneNo->setEnabled(false);
        dialog.ButtonCfg->setEnabled(false);
        dialog.LabeledEditModemInit->setEnabled(false);
        return;
    }
    // Sends nothing after a cancel through dropCall, which has already hung up; after a failed
    // call it ends the dialling.
    modemHangUp();
    dialog.idleControls();
    if (Aborted)
        frmSelCon->Alert("Terminated");
    else if (Failed)
        frmSelCon->Alert("Could not make connection");
}

void modemHangUp()
{
    if (modemRoad.modemOnline != 1)
        return;
    flushInputBuffer();
    putLine("+++");
    // "+++" returns the modem from data to command mode. It needs silence after it to be
    // recognised, otherwise "ATH" would pass as data.
    platform::sleepMs(modemTimings.hangUpPauseMs);
    putLine("ATH");
    modemRoad.modemOnline = 0;
}

void stopModemCallThread()
{
    if (modemRoad.callThreadOwner)
        modemRoad.callThreadOwner->Stop();
}

void ModemRoadState::reset()
{
    // The thread is stopped before its object is freed. Its report, which normally clears
    // modemCallThread, does not run on this road, so the pointer is cleared by hand.
    stopModemCallThread();
    callThreadOwner.reset();
    modemCallThread = nullptr;
    modemOnline = 0;
}
