// A scheduler on a fake monotonic clock with a real reader thread whose reads
// are scripted, and three readings windows that are only flags.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "readings/kx6ReadThread.h"

// One scripted answer of the analyser: a success with a status, or a failure
// that scribbles over the record it was given.
struct ReadStep {
    bool ok = true;
    std::int32_t status = 0;
    float conc = 1.5f;
};

class ScriptedReader {
public:
    explicit ScriptedReader(const std::atomic<std::int64_t>& clockMs) : clockMs_(clockMs) {}

    bool read(ReadingsRecord& record);

    // Steps for the next reads; past the end every read succeeds with status 0.
    void script(std::vector<ReadStep> steps);
    // The next read waits until release().
    void holdNext();
    void release();
    // A held read has reached the hold.
    bool parked() const;

    // Seconds of the fake clock at which each read began.
    std::vector<std::int64_t> callTimes() const;

private:
    const std::atomic<std::int64_t>& clockMs_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::deque<ReadStep> steps_;
    std::vector<std::int64_t> calls_;
    bool holdNext_ = false;
    bool holding_ = false;
    bool parked_ = false;
};

class SchedulerTest : public ::testing::Test {
public:  // the case tables point at the members
    SchedulerTest();
    ~SchedulerTest() override;

    // The scheduler, made on first use, so that a test can set the registry
    // and the variable image for the first tick before.
    ReadingsScheduler& scheduler();

    // Ticks every 500 ms from the clock's current value while it is below
    // seconds; after each tick the started read is let finish (unless held).
    void runUntil(double seconds);
    void tickOnce();  // one tick, the read let finish, then +500 ms
    void settle();

    std::int64_t nowSeconds() const { return clockMs / 1000; }

    std::atomic<std::int64_t> clockMs{0};
    ScriptedReader reader{clockMs};
    std::unique_ptr<TReadingsThread> thread;
    LogSettings settings;
    std::unique_ptr<InstrumentVars> vars;

    bool textShown = false;
    bool graphShown = false;
    bool calibrateShown = false;

    // Seconds of the fake clock at each call.
    std::vector<std::int64_t> showReadingsAt, refreshTableAt, drawPlotsAt, plotAt, textLogAt, recordLogAt;
    std::vector<ReadingsRecord> plotted;  // the records plotReadings got

    SchedulerHooks hooks;

private:
    std::unique_ptr<ReadingsScheduler> scheduler_;
};

// Removes a value from the program's options.
void removeOption(const char* name);
bool hasOption(const char* name);
