// The access queue: one transaction at a time owns the link, in the order the
// transactions were made, and the window thread's ones drive the progress bar.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/requests.h"
#include "link/timings.h"
#include "platform/clock.h"
#include "service/connection/kx6ProgressBar.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {

class CountingDisplay : public ProgressDisplay {
public:
    explicit CountingDisplay(bool owns) : owns_(owns) { setProgressDisplay(this); }
    ~CountingDisplay() override { setProgressDisplay(nullptr); }
    void showBar() override { ++shown; }
    void advanceBar(int amount) override { steps += amount; }
    void hideBar() override { ++hidden; }
    bool callerOwnsActiveWindow() override { return owns_; }

    std::atomic<int> shown{0}, steps{0}, hidden{0};

private:
    bool owns_;
};

// Another thread's signal, or false when it has not come within the time.
bool cameInTime(const std::atomic<bool>& flag, int ms = 5000)
{
    const std::int64_t deadline = platform::tickMs() + ms;
    while (!flag && platform::tickMs() < deadline)
        platform::sleepMs(5);
    return flag;
}

TEST(ComQueue, SecondTransactionWaitsForTheFirstAndStartsWhenItEnds)
{
    std::atomic<bool> firstOwns{false};
    std::atomic<std::int64_t> firstEnded{0};
    std::thread first([&] {
        TcomIO t(1);
        ASSERT_FALSE(t.Wait(10000));
        firstOwns = true;
        platform::sleepMs(600);
        firstEnded = platform::tickMs();
    });
    if (!cameInTime(firstOwns)) {
        first.join();
        FAIL() << "the first transaction never owned the link";
    }

    TcomIO second(2);
    EXPECT_NE(comQueue.load(), &second);
    EXPECT_FALSE(second.Wait(10000));
    const std::int64_t started = platform::tickMs();
    first.join();
    EXPECT_EQ(comQueue.load(), &second);
    // Polled every 100 ms: it starts within one poll of the first one's end.
    EXPECT_LT(started - firstEnded.load(), 400);
}

TEST(ComQueue, WaiterGivesUpAfterItsLimitWithoutDisturbingTheOwner)
{
    std::atomic<bool> ownerStarted{false};
    std::atomic<bool> release{false};
    std::atomic<bool> ownerStillHead{false};
    std::thread owner([&] {
        TcomIO t(1);
        ASSERT_FALSE(t.Wait(10000));
        ownerStarted = true;
        while (!release)
            platform::sleepMs(10);
        ownerStillHead = comQueue.load() == &t;
    });
    while (!ownerStarted)
        platform::sleepMs(5);
    {
        TcomIO waiter(2);
        const std::int64_t before = platform::tickMs();
        EXPECT_TRUE(waiter.Wait(1000));
        EXPECT_GE(platform::tickMs() - before, 900);
    }
    release = true;
    owner.join();
    EXPECT_TRUE(ownerStillHead);
    EXPECT_EQ(comQueue.load(), nullptr);
}

TEST(ComQueue, RemoveUnlinksAnInnerTransactionAndIgnoresAStranger)
{
    TcomIO a(1);
    TcomIO b(2);
    TcomIO c(3);
    ASSERT_EQ(comQueue.load(), &a);
    {
        std::lock_guard<std::recursive_mutex> lock(ComLock);
        comQueueRemove(&b);
        EXPECT_EQ(a.next, &c);
        comQueueRemove(&b);  // no longer queued: nothing happens
        EXPECT_EQ(a.next, &c);
        comQueueAppend(&b);  // back at the tail for its destructor
        EXPECT_EQ(c.next, &b);
    }
}

TEST(ComQueue, TransactionEndsWithAnEmptyRing)
{
    initInputBuffer(linkState.com);
    {
        TcomIO t(30);
        ASSERT_FALSE(t.Wait(10000));
        const char trailing[] = "\r\nleft over";
        for (const char* p = trailing; *p; ++p) {
            *linkState.com.write = *p;
            linkState.com.write = linkState.com.write == linkState.com.last ? linkState.com.buf : linkState.com.write + 1;
        }
        ASSERT_NE(linkState.com.read, linkState.com.write);
    }
    EXPECT_EQ(linkState.com.read, linkState.com.write);
}

TEST(ComQueue, OnlyWindowThreadTransactionsDriveTheProgressBar)
{
    {
        CountingDisplay display(true);
        TcomIO t(34);
        EXPECT_TRUE(t.showProgress);
        EXPECT_FALSE(t.Wait(10000));
        progressStep(1);
        progressStep(5);
        EXPECT_EQ(display.shown, 1);
        EXPECT_EQ(display.steps, 6);
    }
    {
        CountingDisplay display(false);
        {
            TcomIO t(30);
            EXPECT_FALSE(t.showProgress);
            EXPECT_FALSE(t.Wait(10000));
            progressStep(1);
        }
        EXPECT_EQ(display.shown, 0);
        EXPECT_EQ(display.steps, 0);
        EXPECT_EQ(display.hidden, 0);
    }
}

// The window thread waiting behind a worker's transaction moves its own bar
// on every poll, whoever holds the link.
TEST(ComQueue, AWindowThreadWaiterAdvancesItsBarWhileAWorkerOwnsTheLink)
{
    class MainThreadDisplay : public CountingDisplay {
    public:
        MainThreadDisplay() : CountingDisplay(true) {}
        bool callerOwnsActiveWindow() override { return std::this_thread::get_id() == main_; }

    private:
        std::thread::id main_ = std::this_thread::get_id();
    };
    MainThreadDisplay display;
    std::atomic<bool> workerOwns{false};
    std::thread worker([&] {
        TcomIO t(30);
        EXPECT_FALSE(t.showProgress);
        ASSERT_FALSE(t.Wait(10000));
        workerOwns = true;
        platform::sleepMs(600);
    });
    if (!cameInTime(workerOwns)) {
        worker.join();
        FAIL() << "the worker never owned the link";
    }
    {
        TcomIO waiter(34);
        EXPECT_TRUE(waiter.showProgress);
        EXPECT_FALSE(waiter.Wait(10000));
        EXPECT_GE(display.steps, 3);
    }
    worker.join();
    EXPECT_EQ(display.shown, 1);
    EXPECT_EQ(display.hidden, 1);
}

// A window-thread write that gives up in the queue behind a worker's
// transaction takes the progress window down with it.
TEST(ComQueue, AWriteThatNeverGotTheLinkHidesTheProgressWindow)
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
    const bool owned = cameInTime(workerOwns);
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
