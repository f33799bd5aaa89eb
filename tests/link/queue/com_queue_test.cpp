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

namespace {

// Transactions are made on one or two threads, and the tests check who heads the queue, how long
// the others wait and which of them move the progress bar. A TcomIO joins the queue when it is
// constructed and leaves it when it is destroyed; Wait returns false once it owns the link and
// true when it gives up. The display registers itself for its own lifetime and counts the calls it
// receives. It is therefore declared before the transactions that use it, so that they end first.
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
    // The flag is read once more on return, so a signal that arrives during the last short sleep
    // still counts.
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
        // A failed assertion here leaves only the lambda. The flag then stays false, and the main
        // thread reports the failure through its own timeout.
        ASSERT_FALSE(t.Wait(10000));
        firstOwns = true;
        platform::sleepMs(600);
        // Taken just before the transaction's destructor frees the link, so the difference
        // measured below includes that destructor.
        firstEnded = platform::tickMs();
    });
    if (!cameInTime(firstOwns)) {
        // The thread must be joined before FAIL returns from the test, because destroying a
        // joinable std::thread terminates the program.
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
        // Read only after the release, when the waiter has already timed out and been destroyed,
        // so it shows that neither step displaced the owner.
        ownerStillHead = comQueue.load() == &t;
    });
    while (!ownerStarted)
        platform::sleepMs(5);
    {
        TcomIO waiter(2);
        const std::int64_t before = platform::tickMs();
        EXPECT_TRUE(waiter.Wait(1000));
        // The bound is a little under the 1000 ms limit to leave room for timer granularity.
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
        // The links are changed and read under one lock. Starting from a, b, c, the removal leaves
        // a, c and the append makes it a, c, b.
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
            // The write position wraps from the last slot to the start of the buffer. Equal read
            // and write positions mean an empty ring, which is what the checks before and after
            // the block rely on.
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
        // The choice is made in the constructor, before Wait, by asking the display whether the
        // caller owns the active window.
        EXPECT_TRUE(t.showProgress);
        EXPECT_FALSE(t.Wait(10000));
        progressStep(1);
        progressStep(5);
        EXPECT_EQ(display.shown, 1);
        // The two steps add up to 1 + 5 = 6, so a Wait that finds the link free must not have
        // advanced the bar itself.
        EXPECT_EQ(display.steps, 6);
    }
    {
        CountingDisplay display(false);
        {
            // The inner block ends the transaction while the display is still registered, so a
            // wrong call to hide the bar would be counted.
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
        // Answers by thread instead of by a fixed flag: true on the thread that constructed the
        // display, false on the worker.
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
        // With the link held for 600 ms and a poll every 100 ms, about five steps are expected;
        // three allows for a slow machine.
        EXPECT_GE(display.steps, 3);
    }
    worker.join();
    EXPECT_EQ(display.shown, 1);
    EXPECT_EQ(display.hidden, 1);
}

}  // namespace
