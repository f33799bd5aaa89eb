// The reader thread on its own: the start signal, the hand-over counters and
// the stop at program end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "readings/kx6ReadThread.h"

namespace {

using namespace std::chrono_literals;

// Waits (really) until done() or a few seconds have passed.
template <class F>
bool eventually(F done)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(ReaderThread, IsCreatedWaitingAndReadsNothingUntilStarted)
{
    std::atomic<int> calls{0};
    TReadingsThread thread([&](ReadingsRecord&) { return ++calls, true; });
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(thread.ReadCount.load(), 0);
    EXPECT_EQ(thread.FailCount.load(), 0);
    EXPECT_FALSE(thread.Busy.load());
    EXPECT_TRUE(thread.Stop());
}

TEST(ReaderThread, EveryStartSignalGivesExactlyOneAttemptAndPublishesItsRecord)
{
    std::atomic<int> calls{0};
    TReadingsThread thread([&](ReadingsRecord& r) {
        r.rawCount = ++calls;
        return true;
    });
    // Each signal follows the end of the previous attempt at once, mostly before
    // the reader is back in its wait: a signal that is not latched gets lost.
    for (int i = 1; i <= 2000; ++i) {
        ASSERT_FALSE(thread.Busy.load());
        thread.Start();
        ASSERT_TRUE(eventually([&] { return !thread.Busy.load(std::memory_order_acquire); }))
            << "start signal " << i << " was lost";
        ASSERT_EQ(thread.ReadCount.load(std::memory_order_acquire), i);
        ASSERT_EQ(thread.Buffer.rawCount, i);
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls.load(), 2000);
    EXPECT_EQ(thread.ReadCount.load(), 2000);
}

TEST(ReaderThread, AReaderThatThrowsCountsAsAFailedAttempt)
{
    bool fail = false;
    TReadingsThread thread([&](ReadingsRecord& r) {
        if (fail)
            throw std::runtime_error("link gone");
        r.instrStatus = -1;
        return true;
    });
    for (bool f : {false, true, true}) {
        fail = f;
        thread.Start();
        ASSERT_TRUE(eventually([&] { return !thread.Busy.load(); }));
    }
    EXPECT_EQ(thread.ReadCount.load(), 3);
    EXPECT_EQ(thread.FailCount.load(), 2);
    EXPECT_EQ(thread.Buffer.instrStatus, -11);
    EXPECT_FALSE(thread.Finished()) << "the thread lives on";
}

TEST(ReaderThread, StopLetsTheRunningAttemptFinishAndEndsTheThread)
{
    std::atomic<bool> release{false};
    std::atomic<bool> inside{false};
    TReadingsThread thread([&](ReadingsRecord&) {
        inside = true;
        while (!release)
            std::this_thread::sleep_for(1ms);
        return true;
    });
    thread.Start();
    ASSERT_TRUE(eventually([&] { return inside.load(); }));
    std::thread releaser([&] {
        std::this_thread::sleep_for(100ms);
        release = true;
    });
    EXPECT_TRUE(thread.Stop());
    releaser.join();
    EXPECT_EQ(thread.ReadCount.load(), 1) << "the attempt ran to its end";
    EXPECT_TRUE(thread.Finished());
}

TEST(ProgramLoop, EachMainWindowsReaderGetsALoopOfItsOwn)
{
    // As when the main window is made again: the loop must not outlive its thread.
    for (int window = 0; window < 2; ++window) {
        std::atomic<int> calls{0};
        TReadingsThread thread([&](ReadingsRecord&) { return ++calls, true; });
        readingsTick(thread);  // the first tick: a read at once
        ASSERT_TRUE(eventually([&] { return thread.ReadCount.load() == 1 && !thread.Busy.load(); }))
            << "window " << window;
        readingsTick(thread);  // the next read is not due for 30 s
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(calls.load(), 1);
        EXPECT_EQ(logSettings.textLog.on, 0);
    }
}
