// The progress window: its steps, what reaches the screen while the window
// thread is inside a transaction, and its going when a write gives up in the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "link/com_queue.h"
#include "link/requests.h"
#include "link/timings.h"
#include "platform/clock.h"
#include "service/connection/kx6ProgressBar.h"
#include "tests/support/startup_fixture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

// A window-thread write that gives up in the queue behind a worker's
// transaction takes the progress window down with it.
TEST(ProgressBar, AWriteThatNeverGotTheLinkHidesTheWindow)
{
    class WindowThreadBar : public TfrmProgressBar {
    public:
        bool callerOwnsActiveWindow() override { return std::this_thread::get_id() == main_; }
        void showBar() override
        {
            TfrmProgressBar::showBar();
            shownMeanwhile = isVisible();
        }
        bool shownMeanwhile = false;

    private:
        std::thread::id main_ = std::this_thread::get_id();
    };
    WindowThreadBar bar;
    setProgressDisplay(&bar);
    const LinkTimings saved = linkTimings;
    linkTimings.queueWaitMs = 300;

    std::atomic<bool> workerOwns{false};
    std::atomic<bool> release{false};
    std::thread worker([&] {
        TcomIO t(30);
        ASSERT_FALSE(t.Wait(10000));
        workerOwns = true;
        while (!release)
            platform::sleepMs(5);
    });
    const bool owned = waitFor([&] { return workerOwns.load(); }, 5000);
    const bool wrote = owned && putSettings(SettingsVars{});
    release = true;
    worker.join();
    linkTimings = saved;
    setProgressDisplay(nullptr);

    ASSERT_TRUE(owned);
    EXPECT_FALSE(wrote);
    EXPECT_TRUE(bar.shownMeanwhile);
    EXPECT_FALSE(bar.isVisible());
}

TEST(ProgressBar, StepsWrapToTwoAtTheEnd)
{
    TfrmProgressBar bar;
    struct Case { int from; int amount; int expected; };
    const Case cases[] = {{0, 1, 1}, {98, 1, 99}, {99, 1, 2}, {96, 5, 2}, {94, 5, 99}};
    for (const Case& c : cases) {
        bar.Start();
        bar.ProgressBar1->setValue(c.from);
        bar.Step(c.amount);
        EXPECT_EQ(bar.position(), c.expected) << "from " << c.from << " by " << c.amount;
    }
    bar.Start();
    for (int i = 0; i < 99; ++i)
        bar.Step(1);
    EXPECT_EQ(bar.position(), 99);
    bar.Step(1);
    EXPECT_EQ(bar.position(), 2);
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("PC <--> Instrument"));
}

// The window thread processes no events during a transaction: what the screen
// holds of the bar right after Start and a step is all the engineer sees.
TEST(ProgressBar, TheBarIsOnTheScreenFromItsFirstStepWithoutTimersRunning)
{
    TfrmProgressBar bar;
    bool ticked = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ticked = true; });
    timer.start(0);
    bar.Start();
    bar.Step(50);
    EXPECT_FALSE(ticked);

    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(bar.winId()).toImage();
    ASSERT_FALSE(shown.isNull()) << "nothing of the window reached the screen";
    const QImage drawn = bar.grab().toImage().convertToFormat(shown.format());
    ASSERT_EQ(shown.size(), drawn.size());
    const int y = shown.height() / 2;
    const QPoint filled(shown.width() / 4, y);
    const QPoint empty(shown.width() * 3 / 4, y);
    EXPECT_NE(drawn.pixel(filled), drawn.pixel(empty));  // the bar's chunk shows at all
    EXPECT_EQ(shown.pixel(filled), drawn.pixel(filled));
    EXPECT_EQ(shown.pixel(empty), drawn.pixel(empty));
    timer.stop();
    QCoreApplication::processEvents();
}

}  // namespace
