// Live readings: the reader thread fetches them from the fake analyser while
// the window thread stays free for the engineer's typing.
#include "measure_fixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <memory>

#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/registry.h"
#include "platform/tcp_socket.h"
#include "readings/kx6ReadThread.h"
#include "service/kx6mainf.h"
#include "tests/support/analyser_peer.h"

namespace {

class LiveReadings : public MeasureTest {
protected:
    // The image is filled first and then copied to the peer, so both sides start out equal. The
    // copy lets a test change the analyser's values without touching the window's own.
    void SetUp() override
    {
        MeasureTest::SetUp();
        peer = std::make_unique<AnalyserPeer>();
        fillImage(3);
        peer->state()->vars = instrumentVars;
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
    }

    // The timer goes first so that no tick asks for more readings, then the reader thread. The
    // peer is removed only after both have stopped, and the ring is emptied of leftovers last.
    void TearDown() override
    {
        frmSelCon->Timer1->stop();
        frmSelCon->ReadingsThread->Stop();
        MeasureTest::TearDown();
        peer.reset();
        initInputBuffer(com);
    }

    void setTransmission(float value)
    {
        peer->state()->vars.readings.transmission = value;
    }

    std::unique_ptr<AnalyserPeer> peer;
};

TEST_F(LiveReadings, ReadingsMoveWhileTypingGoesOnDuringASlowReply)
{
    logSettings.updatePeriod = 1;
    regWriteInt("UPDATE_TIME", 1);  // the scheduler's period, read at its first tick
    setTransmission(12.5f);
    peer->setReplyDelay(1000);
    showWindow(0);
    frmSelCon->Timer1->start();

    QLineEdit edit;
    edit.show();
    QElapsedTimer clock;
    clock.start();
    qint64 longestGap = 0;
    qint64 last = 0;
    bool sawFirst = false;
    bool sawSecond = false;
    // Each turn types a key, runs the pending events and notes how long it took. The 12 s limit
    // ends the loop if a value never shows.
    while (clock.elapsed() < 12000 && !sawSecond) {
        QTest::keyClick(&edit, Qt::Key_A);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - last);
        last = now;
        const std::string shown = text(frmInstReadText->LabelTransmisVal);
        if (!sawFirst && shown.find("12.5") != std::string::npos) {
            sawFirst = true;
            // Changed only once the first value is on screen, so seeing the second proves that
            // another reading was fetched.
            setTransmission(47.25f);
        }
        if (sawFirst && shown.find("47.2") != std::string::npos)
            sawSecond = true;
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
    // Each reply took 1 s; the window thread never waited for one.
    EXPECT_LT(longestGap, 500) << longestGap;
    EXPECT_GT(edit.text().size(), 50);
}

}  // namespace
