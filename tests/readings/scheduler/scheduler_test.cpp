// The readings scheduler's rules on a fake monotonic clock: when reads are
// started, when the windows are refreshed and the logs written, and what a
// failed run hands over.
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <utility>

#include "platform/message_sink.h"
#include "platform/registry.h"
#include "readings/log_writers.h"
#include "scheduler_fixture.h"
#include "tests/support/recording_sink.h"

using Times = std::vector<std::int64_t>;

TEST_F(SchedulerTest, NothingNeedingReadingsReadsEvery30SecondsAndRefreshesNothing)
{
    runUntil(125);

    EXPECT_EQ(reader.callTimes(), (Times{0, 30, 60, 90, 120}));
    EXPECT_EQ(thread->ReadCount.load(), 5);
    EXPECT_TRUE(showReadingsAt.empty());
    EXPECT_TRUE(refreshTableAt.empty());
    EXPECT_TRUE(drawPlotsAt.empty());
    EXPECT_TRUE(plotAt.empty()) << "no trend points while no readings window shows";
    EXPECT_TRUE(textLogAt.empty());
    EXPECT_TRUE(recordLogAt.empty());
}

struct WindowCase {
    const char* name;
    bool SchedulerTest::*shown;
    bool text, calibrate, graph;  // which refresh calls the window gets
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowRefresh : public SchedulerTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowRefresh, AVisibleWindowIsRefreshedAndReadEveryUpdatePeriod)
{
    const WindowCase& c = GetParam();
    ASSERT_TRUE(regWriteInt("UPDATE_TIME", 7));
    this->*c.shown = true;

    runUntil(30);

    // The record read at t is handed over and shown on the tick half a second later.
    const Times reads{0, 7, 14, 21, 28};
    EXPECT_EQ(reader.callTimes(), reads);
    EXPECT_EQ(settings.updatePeriod, 7);
    EXPECT_EQ(plotAt, reads) << "the trend grows with any of the three windows";
    EXPECT_EQ(showReadingsAt, c.text ? reads : Times{});
    EXPECT_EQ(refreshTableAt, c.calibrate ? reads : Times{});
    EXPECT_EQ(drawPlotsAt, c.graph ? reads : Times{});

    // Hidden: the read the last refresh pulled in still comes, then the keepalive.
    this->*c.shown = false;
    runUntil(100);
    EXPECT_EQ(reader.callTimes(), (Times{0, 7, 14, 21, 28, 35, 65, 95}));
    EXPECT_EQ(plotAt, reads);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, WindowRefresh,
                         ::testing::Values(WindowCase{"Measurement", &SchedulerTest::textShown, true, false, false},
                                           WindowCase{"Calibration", &SchedulerTest::calibrateShown, false, true,
                                                      false},
                                           WindowCase{"TrendGraph", &SchedulerTest::graphShown, false, false,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What makes a read due at once, part way through a keepalive period.
struct EdgeCase {
    const char* name;
    std::function<void(SchedulerTest&)> switchOn;
    std::vector<std::int64_t> SchedulerTest::*served;  // the call that uses the new record
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartEdge : public SchedulerTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(StartEdge, ReadsOnTheNextTick)
{
    runUntil(10.5);
    ASSERT_EQ(reader.callTimes(), (Times{0}));

    GetParam().switchOn(*this);
    tickOnce();
    EXPECT_EQ(reader.callTimes(), (Times{0, 10}));
    tickOnce();
    EXPECT_EQ(this->*GetParam().served, (Times{11})) << "the new record is used when it arrives";
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, StartEdge,
    ::testing::Values(EdgeCase{"MeasurementShown", [](SchedulerTest& t) { t.textShown = true; },
                               &SchedulerTest::showReadingsAt},
                      EdgeCase{"TrendGraphShown", [](SchedulerTest& t) { t.graphShown = true; },
                               &SchedulerTest::drawPlotsAt},
                      EdgeCase{"CalibrationShown", [](SchedulerTest& t) { t.calibrateShown = true; },
                               &SchedulerTest::refreshTableAt},
                      EdgeCase{"TextLogOn", [](SchedulerTest& t) { t.settings.textLog.on = 1; },
                               &SchedulerTest::textLogAt},
                      EdgeCase{"RecordLogOn", [](SchedulerTest& t) { t.settings.recordLog.on = 1; },
                               &SchedulerTest::recordLogAt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, AWindowAlreadyShownAtTheFirstTickIsNoEdgeLater)
{
    textShown = true;
    runUntil(3);
    graphShown = true;  // a second window while one shows: nothing new is due
    runUntil(4.5);
    EXPECT_EQ(reader.callTimes(), (Times{0}));
}

struct LogCase {
    const char* name;
    LogChannel LogSettings::*channel;
    std::vector<std::int64_t> SchedulerTest::*lines;
    int interval;
    std::vector<std::int64_t> reads;  // from the switch-on at 10 s up to 100 s
    std::vector<std::int64_t> written;
};

void PrintTo(const LogCase& c, std::ostream* os)
{
    *os << c.name;
}

class LogInterval : public SchedulerTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogInterval, FirstLineAtOnceThenOneEveryInterval)
{
    const LogCase& c = GetParam();
    (settings.*c.channel).interval = c.interval;
    runUntil(10);
    (settings.*c.channel).on = 1;
    runUntil(c.interval > 100 ? 700 : 100);

    Times reads = reader.callTimes();
    reads.erase(reads.begin());  // the first tick's read at 0
    Times early;
    for (auto t : reads)
        if (t <= 100)
            early.push_back(t);
    EXPECT_EQ(early, c.reads);
    EXPECT_EQ(this->*c.lines, c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, LogInterval,
    ::testing::Values(
        // A long interval rides on the keepalive reads; the read at 610 is due exactly then.
        LogCase{"Text600", &LogSettings::textLog, &SchedulerTest::textLogAt, 600, {10, 40, 70, 100}, {10, 610}},
        // A log interval shorter than the keepalive pulls the reads in.
        LogCase{"Record20", &LogSettings::recordLog, &SchedulerTest::recordLogAt, 20, {10, 30, 50, 70, 90},
                {10, 30, 50, 70, 90}}),
    [](const auto& info) { return std::string(info.param.name); });

// Consumers whose periods are not multiples of each other share the reads;
// each must still come at its own period (one second of slack for the tick).
struct SharedCase {
    const char* name;
    int updatePeriod;  // 0: no readings window shown
    int textInterval;  // 0: the log stays off
    int recordInterval;
    double recordFrom;  // when the record log is switched on
};

void PrintTo(const SharedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SharedReads : public SchedulerTest, public ::testing::WithParamInterface<SharedCase> {};

TEST_P(SharedReads, EveryConsumerComesAtItsOwnPeriod)
{
    const SharedCase& c = GetParam();
    if (c.updatePeriod > 0) {
        ASSERT_TRUE(regWriteInt("UPDATE_TIME", c.updatePeriod));
        textShown = true;
    }
    settings.textLog.interval = c.textInterval;
    settings.textLog.on = c.textInterval > 0;
    settings.recordLog.interval = c.recordInterval;
    runUntil(c.recordFrom);
    settings.recordLog.on = c.recordInterval > 0;
    runUntil(150);

    auto expectPeriod = [](const char* what, const Times& at, int period, std::int64_t from) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(at.empty());
        EXPECT_LE(at.front(), from + 1) << "the first comes at once";
        EXPECT_GE(at.size(), std::size_t((150 - from) / (period + 1)));
        for (std::size_t i = 1; i < at.size(); ++i) {
            EXPECT_GE(at[i] - at[i - 1], period) << "after " << at[i - 1];
            EXPECT_LE(at[i] - at[i - 1], period + 1) << "after " << at[i - 1];
        }
    };
    if (c.updatePeriod > 0)
        expectPeriod("display", showReadingsAt, c.updatePeriod, 0);
    if (c.textInterval > 0)
        expectPeriod("text log", textLogAt, c.textInterval, 0);
    if (c.recordInterval > 0)
        expectPeriod("record log", recordLogAt, c.recordInterval, std::int64_t(c.recordFrom));
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, SharedReads,
    ::testing::Values(SharedCase{"Display5Text7", 5, 7, 0, 0}, SharedCase{"Display7Record10", 7, 0, 10, 0},
                      SharedCase{"Text7Record10", 0, 7, 10, 0}, SharedCase{"Display5Text7Record10", 5, 7, 10, 0},
                      SharedCase{"Display7Text7Record10", 7, 7, 10, 0},
                      // A log switched on part way must not cost the others a line.
                      SharedCase{"RecordStartedAmongDisplay5Text7", 5, 7, 10, 33},
                      // A period counts from its read, not from the whole second before it.
                      SharedCase{"RecordStartedHalfwayThroughASecond", 5, 7, 10, 33.5}),
    [](const auto& info) { return std::string(info.param.name); });

// Both logs at 600 s, stopped, set to 5 s and started again: the due time of
// the run before goes with its stop.
TEST_F(SchedulerTest, ALogStartedAgainWritesAtOnceWhateverRanBefore)
{
    LogChannel* logs[] = {&settings.textLog, &settings.recordLog};
    for (LogChannel* log : logs) {
        log->interval = 600;
        log->on = 1;
    }
    runUntil(20);
    for (LogChannel* log : logs)
        log->on = 0;
    runUntil(25);
    for (LogChannel* log : logs) {
        log->interval = 5;
        log->on = 1;
    }
    runUntil(45);
    EXPECT_EQ(reader.callTimes(), (Times{0, 25, 30, 35, 40}));
    EXPECT_EQ(textLogAt, (Times{0, 25, 30, 35, 40}));
    EXPECT_EQ(recordLogAt, (Times{0, 25, 30, 35, 40}));
}

// A timer that fires up to 20 ms early or late, tick by tick.
struct JitterCase {
    const char* name;
    std::function<int(int tick)> offsetMs;
    int textInterval, recordInterval;
};

void PrintTo(const JitterCase& c, std::ostream* os)
{
    *os << c.name;
}

class JitteredTicks : public SchedulerTest, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(JitteredTicks, ShortPeriodsKeepTheirCountsAMinute)
{
    const JitterCase& c = GetParam();
    Times textMs, recordMs, shownMs, plotMs;
    hooks.logText = [&](LogSettings&, const ReadingsRecord&) { textMs.push_back(clockMs.load()); };
    hooks.logRecord = [&](LogSettings&, const ReadingsRecord&) { recordMs.push_back(clockMs.load()); };
    hooks.showReadings = [&] { shownMs.push_back(clockMs.load()); };
    hooks.plotReadings = [&](const ReadingsRecord&) { plotMs.push_back(clockMs.load()); };
    textShown = true;  // UPDATE_TIME missing: a refresh and a trend point every 5 s
    settings.textLog.interval = c.textInterval;
    settings.textLog.on = 1;
    settings.recordLog.interval = c.recordInterval;
    settings.recordLog.on = 1;

    constexpr int minutes = 3;
    constexpr std::int64_t startMs = 1000;
    for (int tick = 0; tick <= minutes * 120; ++tick) {
        clockMs = startMs + tick * 500 + c.offsetMs(tick);
        scheduler().tick();
        settle();
    }

    auto expectPerMinute = [&](const char* what, const Times& at, int period, int slack) {
        for (int m = 0; m < minutes; ++m) {
            const auto count = std::count_if(at.begin(), at.end(), [&](std::int64_t t) {
                return t >= startMs + m * 60000 && t < startMs + (m + 1) * 60000;
            });
            EXPECT_NEAR(count, 60 / period, slack) << what << " in minute " << m + 1;
        }
    };
    expectPerMinute("text log", textMs, c.textInterval, 1);
    expectPerMinute("record log", recordMs, c.recordInterval, 1);
    expectPerMinute("refreshes", shownMs, 5, 0);
    expectPerMinute("trend points", plotMs, 5, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, JitteredTicks,
    ::testing::Values(JitterCase{"LateLateEarlyEarly", [](int tick) { return tick % 4 < 2 ? 20 : -20; }, 1, 5},
                      // 2 ms short each tick, set right every 21 ticks.
                      JitterCase{"RunningFast", [](int tick) { return 20 - 2 * (tick % 21); }, 5, 1},
                      JitterCase{"Scattered",
                                 [](int tick) {
                                     std::minstd_rand random(static_cast<unsigned>(tick) + 1);
                                     return int(random() % 41) - 20;
                                 },
                                 1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct BusyCase {
    const char* name;
    bool measurementShown;
    double holdFrom;  // the read started from here on runs until releaseAt
    double releaseAt;
    std::vector<std::int64_t> readsBeforeRelease;
    std::vector<std::int64_t> reads;  // up to 70 s
    std::vector<std::int64_t> shown;
};

void PrintTo(const BusyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BusyReader : public SchedulerTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyReader, ADueReadIsSkippedWhileTheThreadIsBusy)
{
    const BusyCase& c = GetParam();
    textShown = c.measurementShown;
    runUntil(c.holdFrom);
    reader.holdNext();
    runUntil(c.releaseAt);
    EXPECT_EQ(reader.callTimes(), c.readsBeforeRelease) << "no second start while a read runs";
    reader.release();
    settle();
    runUntil(70);
    EXPECT_EQ(reader.callTimes(), c.reads);
    EXPECT_EQ(showReadingsAt, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Scheduler, BusyReader,
    ::testing::Values(
        // The read due at 30 is skipped; nothing pulls the next one in before 60.
        BusyCase{"NothingShown", false, 0, 40, {0}, {0, 60}, {}},
        // The read started at 5 takes 35 s, so the one due at 35 is skipped. The
        // late record counts as the read of 35: shown at once, and its refresh
        // pulls the next read in at 40 (started half a second later, at 40.5,
        // shown at 41); the periods then count from 40.5.
        BusyCase{"MeasurementShown",
                 true,
                 1,
                 40,
                 {0, 5},
                 {0, 5, 40, 45, 50, 55, 60, 65},
                 {0, 40, 41, 46, 51, 56, 61, 66}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, AFailedRunHandsOverTheLastRecordMarkedOnceUntilTheNextSuccess)
{
    textShown = true;  // a read every 5 s, each record shown
    reader.script({{true, 1, 2.5f}, {false}, {false}, {false}, {true, 1, 3.5f}, {false}});
    std::vector<std::int32_t> statuses;
    std::vector<int> fails;
    std::vector<float> concs;
    hooks.showReadings = [&] {
        statuses.push_back(vars->readings.instrStatus);
        fails.push_back(thread->FailCount.load());
        concs.push_back(vars->readings.gasConcInst[0]);
    };

    runUntil(30);

    EXPECT_EQ(statuses, (std::vector<std::int32_t>{1, 11, 11, 11, 1, 11}));
    EXPECT_EQ(fails, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(concs, (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f, 3.5f, 3.5f}))
        << "a failed read leaves the record it was given untouched";
    EXPECT_EQ(thread->ReadCount.load(), 6);
}

TEST(StaleStatus, MovesTenAwayFromZeroWithinRange)
{
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 10}, {1, 11}, {2, 12}, {-1, -11}, {-5, -15}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN},
    };
    for (const auto& [status, marked] : cases)
        EXPECT_EQ(staleStatus(status), marked) << status;
}

TEST_F(SchedulerTest, UpdatePeriodOutsideOneTo120CountsAsMissing)
{
    const std::pair<int, int> cases[] = {{1, 1}, {5, 5}, {120, 120}, {0, 5}, {121, 5}, {-3, 5}, {INT_MAX, 5}};
    for (const auto& [stored, used] : cases) {
        ASSERT_TRUE(regWriteInt("UPDATE_TIME", stored));
        EXPECT_EQ(registryUpdatePeriod(), used) << stored;
    }
    removeOption("UPDATE_TIME");
    EXPECT_EQ(registryUpdatePeriod(), 5);

    settings.updatePeriod = 99;
    tickOnce();
    EXPECT_EQ(settings.updatePeriod, 5);
    EXPECT_FALSE(hasOption("UPDATE_TIME")) << "the default is not written back";
}

TEST_F(SchedulerTest, ABadUpdatePeriodStillPacesTheReads)
{
    ASSERT_TRUE(regWriteInt("UPDATE_TIME", 0));
    textShown = true;
    runUntil(12);
    EXPECT_EQ(reader.callTimes(), (Times{0, 5, 10}));
}

struct RangeCase {
    int mainMode;
    std::map<int, std::pair<float, float>> ranges;
};

TEST_F(SchedulerTest, FirstTickSetsTheTrendRangesFromTheGasLines)
{
    const RangeCase cases[] = {
        {0, {{0, {1, 10}}, {3, {0, 110}}}},
        {2, {{0, {1, 10}}, {1, {2, 20}}, {3, {0, 110}}}},
        {3, {{0, {1, 10}}, {1, {2, 20}}, {2, {3, 30}}, {3, {0, 110}}}},
        {6, {{0, {1, 10}}, {1, {3, 30}}, {2, {0, 110}}, {3, {0, 110}}}},
    };
    for (const auto& c : cases) {
        SchedulerHooks h = hooks;
        std::map<int, std::pair<float, float>> ranges;
        h.setTrendRange = [&](int trend, float lo, float hi) { ranges[trend] = {lo, hi}; };
        InstrumentVars v{};
        v.settings.mainMode = c.mainMode;
        for (int i = 0; i < MAX_GAS_LINES; ++i) {
            v.gasline[i].gasAt4mA = float(i + 1);
            v.gasline[i].gasAt20mA = float(10 * (i + 1));
        }
        ReadingsScheduler s(*thread, h, settings, v);
        s.tick();
        settle();
        EXPECT_EQ(ranges, c.ranges) << "main mode " << c.mainMode;

        ranges.clear();
        s.tick();
        EXPECT_TRUE(ranges.empty()) << "only the first tick sets the ranges";
    }
}

TEST_F(SchedulerTest, AnInvalidMainModeIsShownAndTheLoopGoesOn)
{
    RecordingSink sink;
    vars->settings.mainMode = 9;
    hooks.setTrendRange = [](int, float, float) {};
    runUntil(31);
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Invalid mainMode: 9."}));
    EXPECT_EQ(reader.callTimes(), (Times{0, 30}));
    EXPECT_EQ(settings.recordLog.newFileDaily, 1) << "the rest of the set-up still ran";
}

namespace {

// Today's local date as yyyymmdd.
std::string today()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

}  // namespace

TEST_F(SchedulerTest, FirstTickNamesBothLogFiles)
{
    vars->info.instSerNo = 123;
    ASSERT_TRUE(regWriteString("LOG_ROOT", "/tmp/kx logs\\root"));
    const std::string before = today();
    tickOnce();
    const std::string record = settings.recordLog.file;
    const std::string text = settings.textLog.file;
    const std::string after = today();

    EXPECT_TRUE(record == "/tmp/kx logs/root/00123/" + before + ".B" ||
                record == "/tmp/kx logs/root/00123/" + after + ".B")
        << record;
    EXPECT_EQ(settings.recordLog.newFileDaily, 1);
    EXPECT_EQ(settings.textLog.newFileDaily, 0);
    EXPECT_TRUE(text == "Kx" + before.substr(2) + ".LOG" || text == "Kx" + after.substr(2) + ".LOG") << text;
    EXPECT_EQ(settings.textLog.on, 0);
    EXPECT_EQ(settings.recordLog.on, 0);

    removeOption("LOG_ROOT");
    EXPECT_EQ(logRoot(), QFile::encodeName(QDir::homePath()).toStdString() + "/zg98");
}

TEST(LogSettingsDefaults, StartStoppedWithTheirInitialValues)
{
    const LogSettings fresh;
    EXPECT_EQ(fresh.vars, &instrumentVars);
    EXPECT_EQ(fresh.updatePeriod, 5);
    for (const LogChannel* c : {&fresh.textLog, &fresh.recordLog}) {
        EXPECT_EQ(c->on, 0);
        EXPECT_EQ(c->interval, 60);
        EXPECT_STREQ(c->file, "stdout");
        EXPECT_EQ(c->newFileDaily, 0);
    }
    EXPECT_EQ(logSettings.textLog.on, 0);
    EXPECT_EQ(logSettings.recordLog.on, 0);
}

namespace {

// A modal box: its message loop keeps the readings timer ticking.
class TickingSink : public platform::MessageSink {
public:
    explicit TickingSink(std::function<void()> loop) : loop_(std::move(loop)) { platform::setMessageSink(this); }
    ~TickingSink() override { platform::setMessageSink(nullptr); }
    int show(const platform::MessageBoxRequest&) override
    {
        ++boxes;
        loop_();
        return platform::BOX_OK;
    }
    int boxes = 0;

private:
    std::function<void()> loop_;
};

}  // namespace

TEST_F(SchedulerTest, TicksInsideABoxOpenedWithinATickDoNothing)
{
    int ticksInBox = 0;
    TickingSink sink([&] {
        for (int i = 0; i < 120; ++i, ++ticksInBox) {  // a minute with the box open
            clockMs += 500;
            scheduler().tick();
        }
    });
    settings.textLog.on = 1;
    hooks.logText = [&](LogSettings&, const ReadingsRecord&) {
        textLogAt.push_back(nowSeconds());
        platform::MessageBoxRequest box;
        box.text = "Could not open file for logging";
        platform::showMessageBox(box);
    };

    tickOnce();
    tickOnce();  // hands over, logs, and the box opens
    EXPECT_EQ(sink.boxes, 1);
    EXPECT_EQ(ticksInBox, 120);
    EXPECT_EQ(reader.callTimes(), (Times{0})) << "no read started inside the box";
    EXPECT_EQ(textLogAt, (Times{0}));

    tickOnce();  // the loop resumes: the keepalive read is overdue
    EXPECT_EQ(reader.callTimes(), (Times{0, 61}));
}

// A box left open for a minute by a log writer that cannot open its file:
// the readings road goes on under it, and the box is not stacked.
TEST_F(SchedulerTest, ALogWritersBoxLeftOpenHoldsNoReadings)
{
    RecordingSink sink;
    int boxesOpen = 0, mostOpen = 0, ticksInBox = 0;
    sink.whileOpen([&](const platform::MessageBoxRequest&) {
        mostOpen = std::max(mostOpen, ++boxesOpen);
        if (ticksInBox == 0)
            for (; ticksInBox < 118; ++ticksInBox)  // the first box stays open a minute
                tickOnce();
        --boxesOpen;
    });
    textShown = true;  // refreshes and trend points every 5 s
    settings.textLog.interval = 7;
    settings.textLog.on = 1;
    settings.recordLog.interval = 10;
    settings.recordLog.on = 1;
    Times textTried;
    hooks.logText = [&](LogSettings& s, const ReadingsRecord& r) {
        textTried.push_back(nowSeconds());
        logReadingsText(&s, &r, &textLogOptions);
    };

    tickOnce();  // names the files and starts the first read
    std::snprintf(settings.textLog.file, sizeof settings.textLog.file, "%s", "/nonexistent/folder/text.log");
    runUntil(1);  // the first line fails and its box opens after the tick
    runUntil(75);

    EXPECT_EQ(ticksInBox, 118);
    EXPECT_EQ(mostOpen, 1) << "one box at a time";
    // Under the box (0.5 .. 59.5 s) and after it, every consumer kept its period.
    EXPECT_EQ(textTried, (Times{0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70})) << "the failing log retries each line";
    EXPECT_EQ(recordLogAt, (Times{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(plotAt, (Times{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70}));
    // Once for the lines under the open box, then again for each failed line.
    EXPECT_EQ(sink.texts(), std::vector<std::string>(3, "Could not open file for logging"));
}

TEST_F(SchedulerTest, ARefreshThatThrowsIsShownOncePerRefreshAndTheLoopGoesOn)
{
    RecordingSink sink;
    textShown = true;
    hooks.showReadings = [] { throw std::runtime_error("Refresh failed"); };
    runUntil(12);
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{"Refresh failed.", "Refresh failed.", "Refresh failed."}));
    EXPECT_EQ(reader.callTimes(), (Times{0, 5, 10}));
    EXPECT_EQ(plotAt, (Times{0, 5, 10})) << "the rest of the refresh still runs";
}

TEST_F(SchedulerTest, PausedTicksResetNothing)
{
    textShown = true;
    runUntil(3);
    clockMs = 200'000;  // the timer was off for a transfer
    runUntil(211);
    EXPECT_EQ(reader.callTimes(), (Times{0, 200, 205, 210})) << "paced from the late read on";
    EXPECT_EQ(showReadingsAt, (Times{0, 200, 205, 210}));
}

TEST_F(SchedulerTest, ARecordFinishedJustBeforeADueStartIsHandedOverFirst)
{
    // Short reads against ticks run back to back, with the measurement window
    // flickering so that every other tick makes a read due while the last one
    // may still run. A record that finishes between the hand-over and the start
    // must be taken before the reader is started again: each attempt then finds
    // the one before it already handed over.
    std::atomic<int> attempts{0};
    std::atomic<int> startedEarly{0};
    thread->Stop();
    thread = std::make_unique<TReadingsThread>([&](ReadingsRecord& record) {
        const int attempt = ++attempts;
        if (attempt > 1 && vars->readings.gasConcInst[0] != static_cast<float>(attempt - 1))
            ++startedEarly;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(attempt % 7);
        while (std::chrono::steady_clock::now() < until) {
        }
        record.gasConcInst[0] = static_cast<float>(attempt);
        return true;
    });

    for (int i = 0; i < 1000000 && startedEarly.load() == 0; ++i) {
        textShown = i % 2 == 0;
        scheduler().tick();
        clockMs += 500;
    }
    settle();
    EXPECT_EQ(startedEarly.load(), 0) << "the reader was started again before its record was handed over";
    EXPECT_GT(attempts.load(), 200) << "the flickering window kept the reader going";
}
