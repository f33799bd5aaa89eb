// The outputs window against the fake analyser: what each tick writes, the
// status line, the inputs shown from the reader, the loop-back test's road and
// the window's close.
#include "outputs_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>

#include "readings/kx6ReadThread.h"
#include "service/tools/AuxTest.h"
#include "service/tools/kx6InstrumentControl.h"
#include "tests/support/short_timings.h"

namespace {

class OutputsWindow : public OutputsTest {
protected:
    static std::vector<std::string> inputTexts(const TfrmADControl& f)
    {
        return {fromQ(f.LabelTempCurr->text()), fromQ(f.LabelPressCurr->text()), fromQ(f.LabelExtraCurr->text())};
    }

    static std::vector<bool> digitalShown(const TfrmADControl& f)
    {
        return {f.CheckBoxZeroIn->isChecked(), f.CheckBoxSpanIn->isChecked(), f.CheckBoxExtra1In->isChecked(),
                f.CheckBoxExtra2In->isChecked()};
    }
};

}  // namespace

TEST_F(OutputsWindow, ShowingSendsBothGroupsAtTheFirstTickAndLaterOnlyWhatChanged)
{
    TfrmADControl& f = open();
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_EQ(f.Timer1->interval(), 4000);
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_EQ(fromQ(f.Label1->text()), "4.0");

    tick(f);
    std::vector<InputsOutputs> sent = sentIO();
    // The loops, the relays, then the reader's request.
    ASSERT_EQ(sentIOCmds(), (std::vector<int>{3, 5, 2}));
    EXPECT_EQ(sent[0].floatData[0], 4.0f);
    EXPECT_EQ(sent[0].floatData[2], 4.0f);
    EXPECT_EQ(sent[1].intData[0], 0);
    EXPECT_EQ(fromQ(f.Label7->text()), "");

    // Several moves between two ticks: one record with the final positions.
    clearSent();
    f.ScrollBar1->setValue(120);
    f.ScrollBar1->setValue(155);
    f.ScrollBar3->setValue(200);
    EXPECT_EQ(fromQ(f.Label1->text()), "15.5");
    EXPECT_EQ(fromQ(f.Label5->text()), "20.0");
    tick(f);
    sent = sentIO();
    ASSERT_EQ(sentIOCmds(), (std::vector<int>{3, 2}));
    EXPECT_FLOAT_EQ(sent[0].floatData[0], 15.5f);
    EXPECT_FLOAT_EQ(sent[0].floatData[1], 4.0f);
    EXPECT_FLOAT_EQ(sent[0].floatData[2], 20.0f);

    clearSent();
    f.CheckBox2->setChecked(true);
    f.CheckBox5->setChecked(true);
    tick(f);
    sent = sentIO();
    ASSERT_EQ(sentIOCmds(), (std::vector<int>{5, 2}));
    EXPECT_EQ(sent[0].intData[0], 0x12);

    clearSent();
    tick(f);
    EXPECT_EQ(sentIOCmds(), std::vector<int>{2});

    // Opened again: the positions left from the last visit go out again.
    ASSERT_TRUE(f.Close());
    open();
    tick(f);
    sent = sentIO();
    ASSERT_EQ(sentIOCmds(), (std::vector<int>{3, 5, 2}));
    EXPECT_FLOAT_EQ(sent[0].floatData[0], 15.5f);
    EXPECT_EQ(sent[1].intData[0], 0x12);
}

// The loop bars are reached by Tab and moved by keys as by a drag: one
// record with the final positions at the next tick.
TEST_F(OutputsWindow, TheLoopBarsTakeTheFocusAndMoveByKeyboard)
{
    TfrmADControl& f = open();
    tick(f);
    clearSent();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ScrollBar1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(f.ScrollBar1->hasFocus());

    const struct {
        Qt::Key key;
        int position;
    } presses[] = {
        {Qt::Key_End, 200},  {Qt::Key_Left, 199},      {Qt::Key_PageUp, 99}, {Qt::Key_Home, 40},
        {Qt::Key_Left, 40},  {Qt::Key_PageUp, 40},     {Qt::Key_Right, 41},  {Qt::Key_Down, 42},
        {Qt::Key_PageDown, 142}, {Qt::Key_Up, 141},    {Qt::Key_Right, 142},
    };
    for (const auto& p : presses) {
        pressKey(QApplication::focusWidget(), p.key);
        EXPECT_EQ(f.ScrollBar1->value(), p.position) << QKeySequence(p.key).toString().toStdString();
    }
    EXPECT_EQ(fromQ(f.Label1->text()), "14.2");

    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.ScrollBar2->hasFocus());
    pressKey(f.ScrollBar2, Qt::Key_End);
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.ScrollBar3->hasFocus());
    pressKey(f.ScrollBar3, Qt::Key_Right);
    EXPECT_EQ(fromQ(f.Label3->text()), "20.0");
    EXPECT_EQ(fromQ(f.Label5->text()), "4.1");

    EXPECT_TRUE(sentIO().empty());
    tick(f);
    const std::vector<InputsOutputs> sent = sentIO();
    ASSERT_EQ(sentIOCmds(), (std::vector<int>{3, 2}));
    EXPECT_FLOAT_EQ(sent[0].floatData[0], 14.2f);
    EXPECT_FLOAT_EQ(sent[0].floatData[1], 20.0f);
    EXPECT_FLOAT_EQ(sent[0].floatData[2], 4.1f);
}

TEST_F(OutputsWindow, AFailedWriteIsShownAndGoesAgainAtTheNextTick)
{
    ShortLinkTimings quick;
    TfrmADControl& f = open();

    // The loops go through, the relays fail: only the relays are sent again.
    peer->setFault(CMD_IO, AnalyserPeer::Fault::Status, -5, 1);
    tick(f);
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{3, 5, 2}));
    EXPECT_EQ(fromQ(f.Label7->text()), "Failed to set outputs FFFFFFFB");
    EXPECT_TRUE(f.relaysChanged);
    EXPECT_FALSE(f.outputsChanged);

    peer->clearFaults();
    clearSent();
    tick(f);
    const std::vector<InputsOutputs> sent = sentIO();
    ASSERT_EQ(sentIOCmds(), (std::vector<int>{5, 2}));
    EXPECT_EQ(fromQ(f.Label7->text()), "");

    // Both fail, and go again together.
    f.ScrollBar2->setValue(60);
    f.CheckBox1->setChecked(true);
    peer->setFault(CMD_IO, AnalyserPeer::Fault::Status, -2);
    clearSent();
    tick(f);
    EXPECT_EQ(fromQ(f.Label7->text()), "Failed to set outputs FFFFFFFE");
    peer->clearFaults();
    clearSent();
    tick(f);
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{3, 5, 2}));
    EXPECT_FLOAT_EQ(sentIO()[0].floatData[1], 6.0f);
    EXPECT_EQ(sentIO()[1].intData[0], 0x01);
    // A tick that writes nothing leaves the line as it is.
    EXPECT_EQ(fromQ(f.Label7->text()), "");
}

TEST_F(OutputsWindow, InputsAreShownFromTheReaderAndFreezeWhileReadsFail)
{
    ShortLinkTimings quick;
    {
        const auto state = peer->state();
        state->inputs.floatData[0] = 4.5f;
        state->inputs.floatData[1] = 12.25f;
        state->inputs.floatData[2] = 19.75f;
        state->inputs.intData[0] = 0x05;  // zero and extra-1
    }
    TfrmADControl& f = open();
    tick(f);
    // The first tick shows what the inputs held before any read.
    EXPECT_EQ(inputTexts(f), (std::vector<std::string>{" 0.00", " 0.00", " 0.00"}));
    // The reader asked with cmd 2 and all else 0, then fetched the reply.
    ASSERT_EQ(sentIOCmds().back(), 2);
    EXPECT_EQ(sentCodes().back(), CMD_GET_IO);
    tick(f);
    EXPECT_EQ(inputTexts(f), (std::vector<std::string>{" 4.50", "12.25", "19.75"}));
    EXPECT_EQ(digitalShown(f), (std::vector<bool>{true, false, true, false}));

    // With the link failing the display keeps the last values.
    peer->state()->inputs.floatData[0] = 8.0f;
    peer->setFault(CMD_GET_IO, AnalyserPeer::Fault::Status, -1);
    tick(f);
    tick(f);
    EXPECT_EQ(inputTexts(f), (std::vector<std::string>{" 4.50", "12.25", "19.75"}));
    peer->clearFaults();
    tick(f);
    tick(f);
    EXPECT_EQ(inputTexts(f)[0], " 8.00");
}

TEST_F(OutputsWindow, TheTickNeverWaitsForASlowReadAndStartsNoSecondOne)
{
    linkTimings.frameHeadMs = LinkTimings{}.frameHeadMs;  // the slow reply is still waited for
    TfrmADControl& f = open();
    tick(f);
    peer->state()->inputs.floatData[1] = 7.0f;
    peer->setFaultMs(600);
    peer->setFault(CMD_GET_IO, AnalyserPeer::Fault::Delay);
    clearSent();
    f.Timer1Timer();
    // Back on the window thread while the read still waits for its reply.
    EXPECT_TRUE(f.ReaderRunning());
    f.Timer1Timer();  // leaves the running read alone
    EXPECT_TRUE(f.ReaderRunning());
    waitForReader(f);
    EXPECT_EQ(sentIOCmds(), std::vector<int>{2});
    EXPECT_EQ(fromQ(f.LabelPressCurr->text()), " 0.00");
    peer->clearFaults();
    f.Timer1Timer();
    EXPECT_EQ(fromQ(f.LabelPressCurr->text()), " 7.00");
    waitForReader(f);
}

TEST_F(OutputsWindow, TheLoopBackTestAsksRunsAndLeavesTheOutputsToBeSentAgain)
{
    TfrmADControl& f = open();
    EXPECT_TRUE(f.ButtonAuxLoopBack->isEnabled());
    tick(f);
    EXPECT_FALSE(f.outputsChanged || f.relaysChanged);

    clearSent();
    sink.answer(platform::BOX_NO);
    f.ButtonAuxLoopBack->click();
    ASSERT_EQ(sink.boxes().size(), 1u);
    const platform::MessageBoxRequest question = sink.boxes()[0];
    EXPECT_EQ(question.caption, "AUX loopback test");
    EXPECT_EQ(question.text, "Test requires a loopback cable from AUX-board to current inputs.\nProceed?");
    EXPECT_EQ(question.icon, platform::BoxIcon::Question);
    EXPECT_EQ(question.buttons, platform::BoxButtons::YesNo);
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_FALSE(frmAuxTest->isVisible());

    clearSent();
    sink.answer(platform::BOX_YES);
    f.ButtonAuxLoopBack->click();
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{4, 6, 8}));
    EXPECT_TRUE(frmAuxTest->isVisible());
    EXPECT_TRUE(f.Timer1->isActive());
    clearSent();
    tick(f);
    EXPECT_EQ(sentIOCmds(), (std::vector<int>{3, 5, 2}));
    frmAuxTest->hide();
}

TEST_F(OutputsWindow, ClosingStopsTheTimerLeavesARunningReadToEndAndGivesManualControlBack)
{
    const struct {
        const char* name;
        std::function<void(TfrmADControl&)> close;
    } roads[] = {
        {"exit button", [](TfrmADControl& f) { f.ButtonExit->click(); }},
        {"Esc", [](TfrmADControl& f) { pressKey(&f, Qt::Key_Escape); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        frmInstrumentControl->setEnabled(false);
        TfrmADControl& f = open();
        peer->setFaultMs(600);
        peer->setFault(CMD_GET_IO, AnalyserPeer::Fault::Delay);
        f.Timer1Timer();
        road.close(f);
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.Timer1->isActive());
        // A silent analyser must not hold the window thread: the read ends on its own.
        EXPECT_TRUE(f.ReaderRunning());
        EXPECT_TRUE(frmInstrumentControl->isEnabled());
        waitForReader(f);
        peer->clearFaults();
    }
}

TEST_F(OutputsWindow, TheProgramsExitWaitsForARunningReadBeforeTheLinkCloses)
{
    TfrmADControl& f = open();
    peer->setFaultMs(600);
    peer->setFault(CMD_GET_IO, AnalyserPeer::Fault::Delay);
    f.Timer1Timer();
    ASSERT_TRUE(f.ReaderRunning());
    EXPECT_TRUE(frmSelCon->Close());
    EXPECT_FALSE(f.ReaderRunning());
    resetProgramEnded();
    peer->clearFaults();
}

// The analyser silent or gone while the readings thread and the inputs reader
// wait for it, with the program's own time-outs.
class ExitWhileWaiting : public OutputsWindow, public testing::WithParamInterface<bool> {};

TEST_P(ExitWhileWaiting, EndsTheProgramWithinASecond)
{
    const bool gone = GetParam();
    linkTimings = LinkTimings{};  // the program's own time limits
    TfrmADControl& f = open();
    if (gone) {
        peer->link().vanishFor(60000);
    } else {
        peer->setFault(CMD_GET_READINGS, AnalyserPeer::Fault::Drop);
        peer->setFault(CMD_IO, AnalyserPeer::Fault::Drop);
    }
    frmSelCon->ReadingsThread->Start();
    f.outputsChanged = false;
    f.relaysChanged = false;
    f.Timer1Timer();
    ASSERT_TRUE(f.ReaderRunning());
    pump(300);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(frmSelCon->Close());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(f.ReaderRunning());
    resetProgramEnded();
    peer->clearFaults();
    peer->link().comeBack();
}

INSTANTIATE_TEST_SUITE_P(Analyser, ExitWhileWaiting, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "GoneDuringAReconnect" : "SilentDuringAHeadWait");
});

TEST_F(OutputsWindow, UserModeLeavesTheLoopBackTestDisabled)
{
    frmSelCon->AccessMode = Access::User;
    EXPECT_FALSE(open().ButtonAuxLoopBack->isEnabled());
    ASSERT_TRUE(frmADControl->Close());
    frmSelCon->AccessMode = Access::Service;
    EXPECT_TRUE(open().ButtonAuxLoopBack->isEnabled());
}
