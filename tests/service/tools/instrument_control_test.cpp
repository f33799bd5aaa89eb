// The manual control window against the fake analyser: the switches' enabling
// and captions, each command's frames and reports, the laser's own long wait,
// the way into the outputs window, and the system log's save and rewind.
#include "instrument_control_cases.h"
#include "tests/support/editor_fixture.h"

#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6ADControl.h"
#include "service/tools/kx6CalibrateInstrument.h"
#include "service/tools/kx6InstrumentControl.h"
#include "tests/support/file_support.h"
#include "tests/support/full_disk.h"
#include "tests/support/short_timings.h"

namespace {

// Shared by the commands that fail in the link. The rewind's failure text lacks the final full
// stop, so its test spells it out.
const std::string failed = "Could not execute command.\nTransmission failed.";

// Gives every test an analyser state in which both switches are enabled and the laser may be
// turned on, plus a folder of its own for saved logs. Tests set up the peer's faults and the
// dialog answers first, then click a button and compare the frames sent, the boxes shown and the
// captions.
class InstrumentControl : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        {
            // The block ends the life of this handle before peer->state() is called again below.
            const auto state = peer->state();
            state->vars.info.instSerNo = 4711;
            // The lowest version in enablingCases that enables the TEC switch. Together with the
            // service flag and Access::Service it makes both switches usable. This matters because
            // click() on a disabled Qt button does nothing.
            std::strcpy(state->vars.info.progVer, "6.1a2");
            state->vars.settings.serviceFlags = SERVICE_FLAG_INSTR_SERVICE_MODE;
            // With state 1 the laser can be turned on; a later test uses -1 to have it refused.
            state->laserStatus.state = 1;
        }
        // The window takes the serial number, version and flags from this global, so it starts out
        // equal to the peer's variables. Later changes to one do not reach the other.
        instrumentVars = peer->state()->vars;
        frmSelCon->AccessMode = Access::Service;
        // The test's own name is part of the path, so tests of this fixture do not share log
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("kx_manual_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test name give the same path again, and a leftover log would upset the
        // tests that append. Removing a folder that does not exist is no error.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }

    void TearDown() override
    {
        // Tests may start this timer, and TearDown also runs after a failed ASSERT, so it is
        // stopped here rather than in each test.
        frmSelCon->Timer1->stop();
        std::filesystem::remove_all(dir);
        EditorTest::TearDown();
    }

    // Shown and activated as when the user opens it; the frames cleared.
    TfrmInstrumentControl& open()
    {
        // Showing and activating come before clearSent(), so that sentCodes() and texts()
        // afterwards hold only what the test's own clicks caused.
        showOrFocusForm(frmInstrumentControl);
        activate();
        clearSent();
        return *frmInstrumentControl;
    }

    static void activate()
    {
        // sendEvent delivers the event before it returns and does not take ownership, so a local
        // event will do and the form's handling is finished when activate() ends.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(frmInstrumentControl, &activate);
    }

    // Laser first, then TEC; the expected pairs in the tests rely on this order.
    static std::vector<std::string> captions()
    {
        return {frmInstrumentControl->ButtonLaserOnOff->text().toStdString(),
                frmInstrumentControl->ButtonTECOnOff->text().toStdString()};
    }

    static std::vector<std::string> syslogLines(int n, int first = 0)
    {
        std::vector<std::string> lines;
        for (int i = first; i < first + n; ++i)
            lines.push_back("log line " + std::to_string(i));
        return lines;
    }

    // A file that cannot be opened gives an empty list. getline drops the line feed, but a
    // carriage return would stay in the text and fail the comparison.
    static std::vector<std::string> fileLines(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Made empty in SetUp and removed with its contents in TearDown.
    std::filesystem::path dir;
};

}  // namespace

TEST_F(InstrumentControl, ShowNamesTheSerialAndActivationSetsTheSwitches)
{
    for (const EnablingCase& c : enablingCases) {
        SCOPED_TRACE(testing::Message() << int(c.accessMode) << " " << int(c.flags) << " " << c.progVer);
        // Hiding first makes open() show the window anew for each row. The access mode, flags and
        // version must be set before that call, since showing and activating evaluate them.
        frmInstrumentControl->hide();
        frmSelCon->AccessMode = c.accessMode;
        instrumentVars.settings.serviceFlags = c.flags;
        std::strcpy(instrumentVars.info.progVer, c.progVer);
        TfrmInstrumentControl& f = open();
        EXPECT_EQ(f.caption(), "4711 Manual control");
        EXPECT_EQ(f.ButtonLaserOnOff->isEnabled(), c.laser);
        EXPECT_EQ(f.ButtonTECOnOff->isEnabled(), c.tec);
        // The captions follow the belief and not the enabling, so they are the same in every row,
        // even where a switch is disabled.
        EXPECT_EQ(captions(), (std::vector<std::string>{"Turn laser off", "Turn TEC off"}));
        // The other commands are there in every mode.
        for (QPushButton* b : {f.ButtonReset, f.ButtonSleepMode, f.ButtonADstatistics, f.ButtonInputsOutputs,
                               f.ButtonSaveSyslog, f.ButtonRewindSyslog})
            EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(InstrumentControl, EachCommandSendsItsCodeReportsAndMovesTheCaptions)
{
    TfrmInstrumentControl& f = open();
    // The steps run in order on one window, and each expects the belief the step before it left.
    // Both laser rows use the same button: the first turns it off, so the second turns it on.
    // Sleep comes before reset so that the reset has two "on" captions to change back.
    const struct {
        QPushButton* button;
        std::vector<int> codes;
        std::string text;
        std::vector<std::string> captions;
    } steps[] = {
        {f.ButtonLaserOnOff, {CMD_LASER_OFF}, "Laser is now off", {"Turn laser on", "Turn TEC off"}},
        // Turning it on reads the laser status first.
        {f.ButtonLaserOnOff, {CMD_GET_LASERSTATUS, CMD_LASER_ON}, "Laser is now on", {"Turn laser off", "Turn TEC off"}},
        {f.ButtonTECOnOff, {CMD_TEC_OFF}, "TEC is now off", {"Turn laser off", "Turn TEC on"}},
        {f.ButtonTECOnOff, {CMD_TEC_ON}, "TEC is now on", {"Turn laser off", "Turn TEC off"}},
        {f.ButtonSleepMode, {CMD_SLEEP}, "Sleepmode activated.", {"Turn laser on", "Turn TEC on"}},
        {f.ButtonReset, {CMD_RESET}, "Micro-controller reset.", {"Turn laser off", "Turn TEC off"}},
        {f.ButtonADstatistics, {CMD_AD_STATISTICS}, "AD statistics collected", {"Turn laser off", "Turn TEC off"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        clearSent();
        s.button->click();
        EXPECT_EQ(sentCodes(), s.codes);
        // Comparing the whole list also proves that a single box was shown.
        EXPECT_EQ(texts(), std::vector<std::string>{s.text});
        EXPECT_EQ(captions(), s.captions);
    }
    // Read right after the loop, whose last step is the AD statistics command, before another
    // command is sent.
    EXPECT_EQ(peer->state()->lastIntFrame, std::vector<std::int32_t>{1000});

    // The belief outlives closing and opening the window again.
    f.ButtonSleepMode->click();
    f.ButtonExit->click();
    EXPECT_FALSE(f.isVisible());
    open();
    EXPECT_EQ(captions(), (std::vector<std::string>{"Turn laser on", "Turn TEC on"}));
}

TEST_F(InstrumentControl, AFailedCommandReportsOnceAndChangesNothing)
{
    // A named object, so the short timings last until the end of the test and the failing commands
    // do not wait for the normal limits.
    ShortLinkTimings quick;
    TfrmInstrumentControl& f = open();
    f.ButtonSleepMode->click();  // both switches now offer "on"
    // In the starting state a reset wrongly applied would leave the captions as they were. After
    // sleep, a belief wrongly moved by the laser, TEC or reset button shows.
    const std::vector<std::string> before = captions();
    // Stays in force for all the commands below, so the loop sets it just once.
    peer->setCommandStatus(-1);
    for (QPushButton* b : {f.ButtonLaserOnOff, f.ButtonTECOnOff, f.ButtonReset, f.ButtonSleepMode,
                           f.ButtonADstatistics}) {
        SCOPED_TRACE(b->text().toStdString());
        clearSent();
        b->click();
        EXPECT_EQ(texts(), std::vector<std::string>{failed});
        EXPECT_EQ(captions(), before);
    }
}

TEST_F(InstrumentControl, TurningTheLaserOnNeedsAReadableStatusInMeasuringMode)
{
    ShortLinkTimings quick;
    TfrmInstrumentControl& f = open();
    f.ButtonLaserOnOff->click();  // off: no status read
    ASSERT_EQ(captions()[0], "Turn laser on");

    // The first row keeps a good state of 1, so only the lost answer can stop the command. The
    // second answers normally, so only the state -1 can.
    const struct {
        const char* name;
        bool dropStatus;
        int state;
        std::string text;
    } cases[] = {
        {"status not read", true, 1, failed},
        {"not measuring", false, -1, "Cannot turn laser on.\nInstrument not in measuring mode."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fault stays set until cleared; without this the second row would lose its status
        // answer too and report a transmission failure.
        peer->clearFaults();
        if (c.dropStatus)
            peer->setFault(CMD_GET_LASERSTATUS, AnalyserPeer::Fault::Drop);
        peer->state()->laserStatus.state = c.state;
        clearSent();
        f.ButtonLaserOnOff->click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.text});
        // The status request is the whole list, which proves that CMD_LASER_ON was never sent.
        EXPECT_EQ(sentCodes(), std::vector<int>{CMD_GET_LASERSTATUS});  // no laser command
        EXPECT_EQ(captions()[0], "Turn laser on");
    }
}

TEST_F(InstrumentControl, TheLaserWaitsForItsSlowAnswerOnTcpWhereAPlainCommandGivesUp)
{
    ShortLinkTimings quick;  // a plain command's answer must begin within 100 ms
    TfrmInstrumentControl& f = open();
    // 400 ms is longer than the 100 ms a plain command allows but within the laser's own wait. The
    // same delay therefore lets both laser commands succeed and makes sleep fail.
    peer->setFaultMs(400);
    const struct {
        QPushButton* button;
        int code;
        std::string text;
    } cases[] = {
        {f.ButtonLaserOnOff, CMD_LASER_OFF, "Laser is now off"},
        {f.ButtonLaserOnOff, CMD_LASER_ON, "Laser is now on"},
        {f.ButtonSleepMode, CMD_SLEEP, failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        peer->clearFaults();
        // Only the row's own code is delayed. When the laser is turned on, the status read before
        // it is answered at once.
        peer->setFault(c.code, AnalyserPeer::Fault::Delay);
        clearSent();
        c.button->click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.text});
    }
}

TEST_F(InstrumentControl, TheOutputsRoadAsksSendsSleepAndHandsOverToTheOutputsWindow)
{
    ShortLinkTimings quick;
    TfrmInstrumentControl& f = open();

    // The answer is queued before the click, because the question is asked and answered while
    // click() runs. The later clicks queue none and go on to send, so the sink's default counts as
    // consent.
    sink.answer(platform::BOX_NO);
    f.ButtonInputsOutputs->click();
    ASSERT_EQ(sink.boxes().size(), 1u);
    // A copy, because clearSent() below empties the list of boxes while question.text is still
    // needed.
    const platform::MessageBoxRequest question = sink.boxes()[0];
    EXPECT_EQ(question.caption, "Current loops and digital i/o");
    EXPECT_EQ(question.text, "Instrument will be put in sleepmode.\nProceed?");
    EXPECT_EQ(question.icon, platform::BoxIcon::Question);
    EXPECT_EQ(question.buttons, platform::BoxButtons::YesNo);
    EXPECT_TRUE(sentCodes().empty());

    // With sleep refused, the outputs window must stay closed, this window usable and the belief
    // unmoved: the hand-over depends on the command having succeeded.
    peer->setCommandStatus(-1);
    clearSent();
    f.ButtonInputsOutputs->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{question.text, "Transmission failed."}));
    EXPECT_TRUE(f.isEnabled());
    EXPECT_FALSE(frmADControl->isVisible());
    EXPECT_EQ(captions(), (std::vector<std::string>{"Turn laser off", "Turn TEC off"}));

    // Accepts commands again, so the same click now gets through to the outputs window.
    peer->setCommandStatus(0);
    clearSent();
    f.ButtonInputsOutputs->click();
    EXPECT_EQ(sentCodes(), std::vector<int>{CMD_SLEEP});
    EXPECT_EQ(texts(), std::vector<std::string>{question.text});
    EXPECT_FALSE(f.isEnabled());
    EXPECT_TRUE(frmADControl->isVisible());
    // The analyser sleeps, so the switches offer to turn laser and cooler on.
    EXPECT_EQ(captions(), (std::vector<std::string>{"Turn laser on", "Turn TEC on"}));

    // Closing the outputs window gives this one back.
    EXPECT_TRUE(frmADControl->Close());
    EXPECT_TRUE(f.isEnabled());
}

TEST_F(InstrumentControl, SavingTheSyslogAppendsWhatIsNewAndRewindGivesOldLinesAgain)
{
    {
        const auto state = peer->state();
        // 250 lines in blocks of 50 need several requests, so the reported count must add up over
        // the blocks.
        state->syslog = syslogLines(250);
        state->syslogBlockLines = 50;
    }
    TfrmInstrumentControl& f = open();
    const std::filesystem::path file = dir / "log.txt";

    dialogs.answer(file.string());
    f.ButtonSaveSyslog->click();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].fileName, "Syslog04711.txt");
    EXPECT_EQ(dialogs.requests()[0].filter, "Text file|*.txt");
    EXPECT_EQ(texts(), std::vector<std::string>{"250 lines of system log saved to file"});
    EXPECT_EQ(fileLines(file), syslogLines(250));

    // Saving again to the same file finds nothing, because the first save moved the peer's read
    // position to the end of the log.
    sink.clear();
    dialogs.answer(file.string());
    f.ButtonSaveSyslog->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"No new system log data.\nRewind to get old system log."});

    sink.clear();
    f.ButtonRewindSyslog->click();
    EXPECT_EQ(peer->state()->lastIntFrame, std::vector<std::int32_t>{-100});
    dialogs.answer(file.string());
    f.ButtonSaveSyslog->click();
    EXPECT_EQ(texts(), (std::vector<std::string>{"System log rewound OK", "100 lines of system log saved to file"}));
    // Saving appends, so the file ends with 350 lines: all 250 from the first save, then the last
    // 100 once more.
    std::vector<std::string> expected = syslogLines(250);
    for (const std::string& line : syslogLines(100, 150))
        expected.push_back(line);
    EXPECT_EQ(fileLines(file), expected);
}

TEST_F(InstrumentControl, SyslogSaveFailuresAreToldApart)
{
    ShortLinkTimings quick;
    peer->state()->syslog = syslogLines(5);
    TfrmInstrumentControl& f = open();
    const struct {
        const char* name;
        // The folder "missing" is never created, so the file cannot be opened. In the second row
        // the path is good but the first block gets no answer, hence the text without a line
        // count.
        std::filesystem::path path;
        bool dropBlock;
        std::string text;
    } cases[] = {
        {"unwritable", dir / "missing" / "log.txt", false, "Could not write to file"},
        {"no answer", dir / "log.txt", true, "Could not get data.\nTransmission failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer->clearFaults();
        if (c.dropBlock)
            peer->setFault(CMD_GET_SYSLOG, AnalyserPeer::Fault::Drop);
        sink.clear();
        dialogs.answer(c.path.string());
        f.ButtonSaveSyslog->click();
        EXPECT_EQ(texts(), std::vector<std::string>{c.text});
    }
}

TEST_F(InstrumentControl, ASyslogSaveTheDiskDoesNotTakeSaysTheLinesNeedARewind)
{
    {
        const auto state = peer->state();
        // 19 lines in blocks of 12 arrive as 12 and 7. The message must count both blocks, as the
        // instrument has handed them all out and only a rewind gives them again.
        state->syslog = syslogLines(19);
        state->syslogBlockLines = 12;
    }
    TfrmInstrumentControl& f = open();
    dialogs.answer("/dev/full");  // opens, but takes no byte
    f.ButtonSaveSyslog->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not write to file.\n19 lines of system log were read from "
                                                "the instrument and are not saved.\nRewind to get old system log."});
}

TEST_F(InstrumentControl, ASyslogSaveTheDiskTakesOnlyInPartLeavesTheFileAsItWas)
{
    const std::string file = (dir / "Syslog04711.txt").string();
    const std::string refused = "Could not write to file.\n19 lines of system log were read from the instrument and "
                                "are not saved.\nRewind to get old system log.";
    TfrmInstrumentControl& f = open();
    for (const bool existing : {true, false}) {
        // Clears what the previous round left, so that the round without an existing file really
        // starts with none. Removing a missing file is no error.
        std::filesystem::remove(file);
        if (existing)
            filetest::writeBytes(file, "an older save\n");
        const std::string before = existing ? filetest::readBytes(file) : std::string();
        // Inside the first line, inside the first block, inside the second.
        for (const off_t room : {off_t(3), off_t(40), off_t(150)}) {
            SCOPED_TRACE(testing::Message() << (existing ? "existing file" : "new file") << ", room " << room);
            {
                const auto state = peer->state();
                state->syslog = syslogLines(19);
                // Each save reads the log to its end. Without going back to 0 the next round would
                // report that there is no new data.
                state->syslogPos = 0;
                state->syslogBlockLines = 12;
            }
            // The lambda returns 0 if the refusal was the only box and 1 otherwise, and the number
            // is checked after the call.
            const int reported = withRoomFor(file, room, [&] {
                sink.clear();
                dialogs.answer(file);
                f.ButtonSaveSyslog->click();
                return texts() == std::vector<std::string>{refused} ? 0 : 1;
            });
            EXPECT_EQ(reported, 0);
            // A partly written save must leave no trace: an older file keeps its exact bytes, and
            // a file that did not exist before must not exist afterwards.
            EXPECT_EQ(std::filesystem::exists(file), existing);
            EXPECT_EQ(existing ? filetest::readBytes(file) : std::string(), before);
        }
    }
}

TEST_F(InstrumentControl, ALinkLostDuringTheSyslogSaveLeavesAClosedFileWithWhatCame)
{
    ShortLinkTimings quick;
    // Set after ShortLinkTimings is constructed, so that this value is the one in force.
    linkTimings.tcpReopenMs = 300;  // gives up while the analyser is still away
    {
        const auto state = peer->state();
        state->syslog = syslogLines(100);
        state->syslogBlockLines = 20;
    }
    // The analyser stays away for 1200 ms, well beyond the 300 ms allowed for reopening the link.
    peer->setFaultMs(1200);
    // The final 2 lets two requests through before the link goes, so 2 blocks of 20 lines make the
    // 40 lines in the message and in the file.
    peer->setFault(CMD_GET_SYSLOG, AnalyserPeer::Fault::Vanish, -1, 2);
    TfrmInstrumentControl& f = open();
    const std::filesystem::path file = dir / "log.txt";
    dialogs.answer(file.string());
    f.ButtonSaveSyslog->click();

    // back() on an empty list is undefined, so the test stops here if no box was shown. Only the
    // last box is compared, which leaves room for others shown while the link was being lost.
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts().back(), "Could not get data.\nTransmission failed after 40 lines of system log were saved "
                              "to file.\nRewind to get old system log.");
    EXPECT_EQ(fileLines(file), syslogLines(40));
    // Closed: no descriptor of this process leads to it any more.
    const std::filesystem::path saved = std::filesystem::canonical(file);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may be gone by the time its link is read. With the error code the call then
        // returns an empty path, which differs from saved, instead of throwing.
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), error), saved);
    }
    // Ends the fault and restores the link before the fixture is torn down.
    peer->clearFaults();
    peer->link().comeBack();
}

TEST_F(InstrumentControl, TheReadingsTimerPausesForTheSaveAndComesBackAsItWas)
{
    peer->state()->syslog = syslogLines(5);
    TfrmInstrumentControl& f = open();
    QTimer* timer = frmSelCon->Timer1;
    std::vector<bool> activeWhileReporting;
    // Runs while a box is open and notes whether the timer is ticking then. A cancelled save shows
    // no box, so its list stays empty.
    sink.whileOpen([&](const platform::MessageBoxRequest&) { activeWhileReporting.push_back(timer->isActive()); });
    const struct {
        const char* name;
        bool running;
        bool cancel;
    } cases[] = {
        {"running, saved", true, false},
        {"running, cancelled", true, true},
        {"stopped, saved", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        activeWhileReporting.clear();
        if (c.running)
            timer->start();
        else
            timer->stop();
        // An empty optional stands for a dialog the user cancelled.
        dialogs.answer(c.cancel ? std::nullopt : std::optional<std::string>((dir / "log.txt").string()));
        f.ButtonSaveSyslog->click();
        // The timer must return to its earlier state and not simply be started: one that was
        // stopped before the save stays stopped.
        EXPECT_EQ(timer->isActive(), c.running);
        EXPECT_EQ(activeWhileReporting, c.cancel ? std::vector<bool>{} : std::vector<bool>{false});
        // Puts the read position back so that the next save finds the same five lines.
        peer->state()->syslogPos = 0;
    }
}

TEST_F(InstrumentControl, RewindIsConfirmedInAPlainBoxEvenWithNotificationsOff)
{
    ShortLinkTimings quick;
    TfrmInstrumentControl& f = open();
    // With this setting at 0 the box must still appear, since it is the user's only sign that the
    // rewind worked.
    frmSelCon->NotifyOnOK = 0;
    f.ButtonRewindSyslog->click();
    ASSERT_EQ(sink.boxes().size(), 1u);
    const platform::MessageBoxRequest done = sink.boxes()[0];
    EXPECT_EQ(done.text, "System log rewound OK");
    EXPECT_EQ(done.caption, AppCaption);
    EXPECT_EQ(done.icon, platform::BoxIcon::None);
    EXPECT_EQ(done.buttons, platform::BoxButtons::Ok);

    sink.clear();
    peer->setCommandStatus(-1);
    f.ButtonRewindSyslog->click();
    EXPECT_EQ(texts(), std::vector<std::string>{"Could not execute command.\nTransmission failed"});
}

TEST_F(InstrumentControl, EscClosesAndClosingEnablesTheMeasurementWindow)
{
    TfrmInstrumentControl& f = open();
    showOrFocusForm(forms::instReadText);
    // Disabled by hand first, so that finding it enabled later can only come from the closing.
    forms::instReadText->setEnabled(false);
    EXPECT_TRUE(f.FormShortCut(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(forms::instReadText->isEnabled());
    // Hides the measurement window that this test showed, as the window outlives the test.
    forms::instReadText->hide();
}

TEST_F(InstrumentControl, ActivationAndTheLongCommandsCloseTheCalibrationWindow)
{
    TfrmInstrumentControl& f = open();
    // Each lambda has its own type, so std::function is what lets them share one table.
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"activation", [] { activate(); }},
        {"laser", [&] { f.ButtonLaserOnOff->click(); }},
        {"TEC", [&] { f.ButtonTECOnOff->click(); }},
        {"AD statistics", [&] { f.ButtonADstatistics->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown again for each row because the row before closed it, and after open(), whose own
        // activation would close it as well.
        showOrFocusForm(frmCalibrateInstrument);
        // Without this check a calibration window that never opened would pass the test.
        ASSERT_TRUE(frmCalibrateInstrument->isVisible());
        c.run();
        EXPECT_FALSE(frmCalibrateInstrument->isVisible());
    }
}
