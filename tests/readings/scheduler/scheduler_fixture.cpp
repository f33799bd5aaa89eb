/*
 * Drives the readings scheduler with a fake clock while a real reader thread carries out the
 * scripted reads. Each tick runs on the test's thread and may start a read; the test then waits
 * for that read to finish or park before the clock moves on. Hooks note the fake time of every
 * call in vectors that the tests compare, and a mutex guards the script state that both threads
 * touch.
 */
#include "scheduler_fixture.h"

#include <QSettings>

#include <chrono>
#include <thread>

bool ScriptedReader::read(ReadingsRecord& record)
{
    std::unique_lock<std::mutex> lock(mutex_);
    calls_.push_back(clockMs_.load() / 1000);
    if (holdNext_) {
        holdNext_ = false;
        holding_ = true;
        parked_ = true;
        // The wait gives up the mutex, so parked() and release() can get in while the read is
        // held.
        released_.wait(lock, [this] { return !holding_; });
        parked_ = false;
    }
    // With no steps left, the defaults stand: a success with status 0 and concentration 1.5.
    ReadStep step;
    if (!steps_.empty()) {
        step = steps_.front();
        steps_.pop_front();
    }
    if (!step.ok) {
        record.gasConcInst[0] = 999.0f;  // a half-read record must never be handed over
        record.instrStatus = 77;
        return false;
    }
    record.instrStatus = step.status;
    record.gasConcInst[0] = step.conc;
    return true;
}

void ScriptedReader::script(std::vector<ReadStep> steps)
{
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.assign(steps.begin(), steps.end());
}

void ScriptedReader::holdNext()
{
    std::lock_guard<std::mutex> lock(mutex_);
    holdNext_ = true;
}

void ScriptedReader::release()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        // Clearing this only in the woken reader would be too late: a settle() right after
        // release() could still see a parked read and return before it ends.
        parked_ = false;  // from now on the read runs to its end
    }
    released_.notify_all();
}

bool ScriptedReader::parked() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return parked_;
}

std::vector<std::int64_t> ScriptedReader::callTimes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

SchedulerTest::SchedulerTest() : vars(std::make_unique<InstrumentVars>())
{
    // Stored options outlive a test, so leftovers are removed before the first tick can read them.
    removeOption("UPDATE_TIME");
    removeOption("LOG_ROOT");
    *vars = InstrumentVars{};
    settings.vars = vars.get();
    thread = std::make_unique<TReadingsThread>([this](ReadingsRecord& r) { return reader.read(r); });

    hooks.monotonicMs = [this] { return clockMs.load(); };
    hooks.textVisible = [this] { return textShown; };
    hooks.graphVisible = [this] { return graphShown; };
    hooks.calibrateVisible = [this] { return calibrateShown; };
    hooks.showReadings = [this] { showReadingsAt.push_back(nowSeconds()); };
    hooks.refreshTable = [this] { refreshTableAt.push_back(nowSeconds()); };
    hooks.drawPlots = [this] { drawPlotsAt.push_back(nowSeconds()); };
    hooks.plotReadings = [this](const ReadingsRecord& r) {
        plotAt.push_back(nowSeconds());
        plotted.push_back(r);
    };
    hooks.logText = [this](LogSettings&, const ReadingsRecord&) { textLogAt.push_back(nowSeconds()); };
    hooks.logRecord = [this](LogSettings&, const ReadingsRecord&) { recordLogAt.push_back(nowSeconds()); };
}

SchedulerTest::~SchedulerTest()
{
    // A held read has to be let go first, since Stop() lets the running attempt finish.
    reader.release();
    thread->Stop();
}

ReadingsScheduler& SchedulerTest::scheduler()
{
    if (!scheduler_)
        scheduler_ = std::make_unique<ReadingsScheduler>(*thread, hooks, settings, *vars);
    return *scheduler_;
}

void SchedulerTest::settle()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A held read keeps Busy set, so parked() is the other way out.
    while (thread->Busy.load() && !reader.parked()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the reader never finished";
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void SchedulerTest::tickOnce()
{
    scheduler().tick();
    settle();
    // Advancing only after settle() lets an unheld read log the time of its own tick.
    clockMs += 500;
}

void SchedulerTest::runUntil(double seconds)
{
    // The end is exclusive: from 0, runUntil(10.5) ticks 21 times, at 0 to 10.0 s, and leaves the
    // clock at 10500 ms.
    while (clockMs.load() < static_cast<std::int64_t>(seconds * 1000))
        tickOnce();
}

void removeOption(const char* name)
{
    QSettings options(QStringLiteral("ZUR"), QStringLiteral("winKX6"));
    options.remove(QString::fromLatin1(name));
    options.sync();
}

bool hasOption(const char* name)
{
    QSettings options(QStringLiteral("ZUR"), QStringLiteral("winKX6"));
    return options.contains(QString::fromLatin1(name));
}
