// The measure-mode switch against the fake analyser: the mode record sent, the
// ". . ." until the analyser reports the mode, the failures and the restoring
// of Normal on the exit roads.
#include "measure_fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "data/messages.h"
#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/tcp_socket.h"
#include "service/connection/kx6ProgressBar.h"
#include "service/connection/kx6mainf.h"
#include "service/connection/kx6servicemenu.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/short_timings.h"

namespace {

constexpr const char* RESTORING = "Restoring measure mode to 'Normal'...";
constexpr const char* DIFFERENT =
    "Current measure mode is different from software setting.\n"
    "Make sure electrical inputs to AUX-connector is set to 'Normal'.";

class MeasureMode : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        peer = std::make_unique<AnalyserPeer>();
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
    }

    void TearDown() override
    {
        MeasureTest::TearDown();
        peer.reset();
        linkState.reset();
    }

    std::optional<int> sentMode() const
    {
        const auto state = peer->state();
        if (!state->lastMeasureMode)
            return std::nullopt;
        return state->lastMeasureMode->mode;
    }

    std::unique_ptr<AnalyserPeer> peer;
};

}  // namespace

TEST_F(MeasureMode, ChoosingAModeSendsItAndShowsDotsUntilTheAnalyserReportsIt)
{
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    EXPECT_EQ(text(w.LabelMeasureMode), "Normal");

    w.MeasureModeClick();
    EXPECT_TRUE(w.ComboBoxMeasureMode->isVisible());
    EXPECT_FALSE(w.LabelMeasureMode->isVisible());
    w.ComboBoxMeasureMode->setCurrentIndex(2);
    pressKey(w.ComboBoxMeasureMode, Qt::Key_Return);
    EXPECT_FALSE(w.ComboBoxMeasureMode->isVisible());
    EXPECT_TRUE(w.LabelMeasureMode->isVisible());

    const std::optional<MeasureModeRecord> sent = peer->state()->lastMeasureMode;
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->mode, 2);
    for (float p : sent->params)
        EXPECT_EQ(p, -1.0f);
    EXPECT_EQ(w.measureModeSetting, 2);
    EXPECT_EQ(text(w.LabelMeasureMode), ". . .");
    EXPECT_TRUE(texts().empty());

    refresh();  // the analyser still reports Normal
    EXPECT_EQ(text(w.LabelMeasureMode), ". . .");
    instrumentVars.readings.measureMode = 2;
    refresh();
    EXPECT_EQ(text(w.LabelMeasureMode), "Span");

    // The mode already requested: nothing is sent.
    peer->state()->lastMeasureMode.reset();
    EXPECT_EQ(w.ChangeMeasureMode(2), 0);
    EXPECT_FALSE(sentMode());

    restoreNormalMode();
    EXPECT_EQ(texts(), std::vector<std::string>{RESTORING});
    EXPECT_EQ(sentMode(), 0);
    EXPECT_EQ(w.measureModeSetting, 0);

    // Normal is the setting now: nothing more to restore.
    sink.clear();
    peer->state()->lastMeasureMode.reset();
    restoreNormalMode();
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(sentMode());
}

TEST_F(MeasureMode, ResultsAndMessagesByStatus)
{
    struct Case {
        int status;
        int result;
        const char* message;  // null: none
    };
    const Case cases[] = {
        {0, 0, nullptr},
        {1, 2, "Couldn't set measure mode.\nMeasure mode locked by electrical inputs to AUX-connector."},
        {7, 4, "Couldn't set measure mode.\nUnknown ACKstatus: 7"},
        {-5, 3, "Couldn't set measure mode.\nTransmission failed: -0x   5"},
    };
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        w.measureModeSetting = 0;
        instrumentVars.readings.measureMode = 0;
        sink.clear();
        peer->setCommandStatus(c.status);
        EXPECT_EQ(w.ChangeMeasureMode(5), c.result);  // only the two low bits count
        EXPECT_EQ(sentMode(), 1);
        EXPECT_EQ(texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The request is remembered whatever came back.
        EXPECT_EQ(w.measureModeSetting, 1);
        refresh();
        EXPECT_EQ(text(w.LabelMeasureMode), ". . .");
    }

    // A locked request is still undone on the way out; the analyser never
    // left Normal, which the switch points out as usual.
    peer->setCommandStatus(0);
    sink.clear();
    frmServiceMenu->Button10Click();
    EXPECT_EQ(texts(), (std::vector<std::string>{RESTORING, DIFFERENT}));
    EXPECT_EQ(sentMode(), 0);
}

TEST_F(MeasureMode, AnAnalyserInAnotherModeIsWarnedAboutFirst)
{
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    instrumentVars.readings.measureMode = 3;  // switched by the AUX inputs
    const char* warning = DIFFERENT;

    EXPECT_EQ(w.ChangeMeasureMode(0), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{warning});
    EXPECT_FALSE(sentMode());

    sink.clear();
    EXPECT_EQ(w.ChangeMeasureMode(1), 1);
    EXPECT_EQ(texts(), std::vector<std::string>{warning});
    EXPECT_EQ(sentMode(), 1);
}

TEST_F(MeasureMode, UserModeCloseRestoresTheModeTheAnalyserReportedAtShow)
{
    instrumentVars.readings.measureMode = 1;
    showWindow(Access::User);
    TfrmInstReadText& w = *frmInstReadText;
    EXPECT_EQ(w.measureModeSetting, 1);
    EXPECT_EQ(text(w.LabelMeasureMode), "Zero");
    EXPECT_EQ(w.ComboBoxMeasureMode->currentIndex(), 1);

    sink.answer(platform::BOX_NO);
    EXPECT_FALSE(w.Close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(sentMode());

    sink.clear();
    sink.answer(platform::BOX_YES);
    EXPECT_TRUE(w.Close());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Exit program?", RESTORING}));
    EXPECT_EQ(sentMode(), 0);
    EXPECT_FALSE(frmSelCon->Timer1->isActive());
    EXPECT_FALSE(CS().active());
    EXPECT_TRUE(programEnded());
}

TEST_F(MeasureMode, ARequestThatNeverRanIsAFailureNotAnOlderStatus)
{
    ShortLinkTimings shortTimings;
    linkTimings.queueWaitMs = 200;  // nothing runs ahead that the request should outwait
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    codecState.lastACKstatus = 0;  // left by an earlier exchange that went well
    {
        // Another transaction holds the link for longer than the queue waits.
        TcomIO holder(0);
        ASSERT_FALSE(holder.Wait(1000));
        EXPECT_EQ(w.ChangeMeasureMode(2), 3);
    }
    EXPECT_EQ(texts(), std::vector<std::string>{"Couldn't set measure mode.\nTransmission failed: -0x  40"});
    EXPECT_FALSE(sentMode());
    EXPECT_EQ(w.measureModeSetting, 2);
}

// Stands in for the reader thread's exchange: while the mode request waits for
// the link, a status frame of another transaction lands in lastACKstatus.
class StatusWhileWaiting : public ProgressDisplay {
public:
    StatusWhileWaiting() { setProgressDisplay(this); }
    ~StatusWhileWaiting() override { setProgressDisplay(frmProgressBar); }
    void showBar() override {}
    void advanceBar(int) override { codecState.lastACKstatus = 0; }
    void hideBar() override {}
    bool callerOwnsActiveWindow() override { return true; }
};

TEST_F(MeasureMode, ARequestThatNeverRanIsNotJudgedOnAnotherExchangesStatus)
{
    ShortLinkTimings shortTimings;
    linkTimings.queueWaitMs = 200;  // nothing runs ahead that the request should outwait
    showWindow(Access::Service);
    TfrmInstReadText& w = *frmInstReadText;
    {
        StatusWhileWaiting otherExchange;
        TcomIO holder(0);
        ASSERT_FALSE(holder.Wait(1000));
        EXPECT_EQ(w.ChangeMeasureMode(1), 3);
    }
    EXPECT_EQ(texts(), std::vector<std::string>{"Couldn't set measure mode.\nTransmission failed: -0x  40"});
    EXPECT_FALSE(sentMode());
    EXPECT_EQ(w.measureModeSetting, 1);
}
