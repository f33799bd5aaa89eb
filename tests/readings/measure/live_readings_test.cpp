// Live readings: the reader thread fetches them from the fake analyser while
// the window thread stays free for the engineer's typing.
#include "measure_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "platform/message_sink.h"
#include "platform/registry.h"
#include "platform/tcp_socket.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "tests/support/analyser_peer.h"

namespace {

class LiveReadings : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        peer = std::make_unique<AnalyserPeer>();
        fillImage(3);
        peer->state()->vars = instrumentVars;
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
    }

    void TearDown() override
    {
        frmSelCon->Timer1->stop();
        frmSelCon->ReadingsThread->Stop();
        MeasureTest::TearDown();
        peer.reset();
        linkState.reset();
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
    showWindow(Access::Service);
    frmSelCon->Timer1->start();

    QLineEdit edit;
    edit.show();
    QElapsedTimer clock;
    clock.start();
    qint64 longestGap = 0;
    qint64 last = 0;
    bool sawFirst = false;
    bool sawSecond = false;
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

// The program's own readings timer under a log writer's box that is left
// open: the timer's ticks, and so the reads, go on while the box waits.
TEST_F(LiveReadings, ALogBoxLeftOpenDoesNotStopTheReadingsTimer)
{
    showWindow(Access::Service);
    frmSelCon->Timer1->start();
    ASSERT_TRUE(waitFor([] { return frmSelCon->ReadingsThread->ReadCount.load() >= 1; }, 3000));
    // The first tick has named the files; this one cannot be opened.
    std::snprintf(logSettings.textLog.file, sizeof logSettings.textLog.file, "%s", "/nonexistent/folder/text.log");
    logSettings.textLog.interval = 1;
    logSettings.textLog.on = 1;

    int readsInBox = -1;
    sink.whileOpen([&](const platform::MessageBoxRequest&) {
        if (readsInBox >= 0)
            return;
        const int before = frmSelCon->ReadingsThread->ReadCount.load();
        QEventLoop open;  // the box's own loop, 2.5 s unanswered
        QTimer::singleShot(2500, &open, &QEventLoop::quit);
        open.exec();
        readsInBox = frmSelCon->ReadingsThread->ReadCount.load() - before;
    });
    EXPECT_TRUE(waitFor([&] { return readsInBox >= 0; }, 4000));
    logSettings = LogSettings{};
    EXPECT_GE(readsInBox, 2);
    EXPECT_EQ(texts().front(), "Could not open file for logging");
}

}  // namespace
