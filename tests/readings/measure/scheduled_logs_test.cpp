// The program's scheduler writes both readings logs from records that its
// reader thread fetches from the fake analyser, on a fake monotonic clock that
// the logs' wall clock follows.
#include "measure_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "link/input_ring.h"
#include "link/serial.h"
#include "platform/registry.h"
#include "platform/tcp_socket.h"
#include "readings/kx6ReadThread.h"
#include "readings/log_writers.h"
#include "tests/support/analyser_peer.h"
#include "tests/support/log_clock.h"

namespace {

// A file that cannot be opened gives an empty list, so a missing log shows up as a wrong line
// count.
std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Joins a real reader thread and a fake analyser to two clocks that only runUntil() moves: ms for
// the scheduler and clock.now for the logs' wall time.
class ScheduledLogs : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Keeps the record logs inside the temporary folder; serial number 567 then names the
        // subfolder 00567.
        ASSERT_TRUE(regWriteString("LOG_ROOT", dir.filePath(QStringLiteral("root")).toStdString()));
        instrumentVars.info.instSerNo = 567;
        peer = std::make_unique<AnalyserPeer>();
        peer->state()->vars = instrumentVars;
        // The local image still holds 87.5 from fillImage(), so 42.50 in a log proves that the
        // value came over the link.
        peer->state()->vars.readings.transmission = 42.5f;
        openTcpLinkTo(*peer);
        ASSERT_TRUE(CS().active());
        initTextLogOptions(&textLogOptions);
        textLogOptions.columns[18] = 1;  // transmission
        start = clock.now = march15(24 * 3600 - 50);  // 23:59:10
        hooks = programSchedulerHooks();
        hooks.monotonicMs = [this] { return ms; };
    }

    void TearDown() override
    {
        // The scheduler goes first because it was built on the thread, and the thread stops before
        // the analyser it reads from is destroyed.
        scheduler.reset();
        thread.Stop();
        logSettings = LogSettings{};
        initTextLogOptions(&textLogOptions);
        MeasureTest::TearDown();
        peer.reset();
        linkState.reset();
    }

    // Ticks every 500 ms up to `seconds`, letting each started read finish.
    void runUntil(int seconds)
    {
        // Built at the first call, so a test can still change the hooks and the registry
        // beforehand.
        if (!scheduler)
            scheduler = std::make_unique<ReadingsScheduler>(thread, hooks, logSettings, instrumentVars);
        // Time carries over between calls and the end is excluded: runUntil(1) ticks at 0 and 500
        // ms, and the next call begins at 1000.
        while (ms < seconds * 1000) {
            // Whole seconds only, so the ticks at 1000 and 1500 ms share one wall time.
            clock.now = start + ms / 1000;
            scheduler->tick();
            // The deadline needs the real clock, as the fake one stands still during this wait.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (thread.Busy.load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A failure here returns from runUntil() only; the calling test goes on.
            ASSERT_FALSE(thread.Busy.load()) << "the read never ended";
            ms += 500;
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<AnalyserPeer> peer;
    FixedLogClock clock;
    std::time_t start = 0;
    std::int64_t ms = 0;
    TReadingsThread thread;
    SchedulerHooks hooks;
    std::unique_ptr<ReadingsScheduler> scheduler;
};

// With the logs switched on at second 1, text lines fall at 1, 21, 41, 61 and 81 and records at 1,
// 41 and 81. Midnight is at second 50, so the text log's seconds of the day go from 86391 to 11
// and the third record opens the next day's file.
TEST_F(ScheduledLogs, TextAndRecordLinesComeAtTheirIntervalsAndMidnightBeginsADayFile)
{
    runUntil(1);  // the first tick names the files
    const std::string text = dir.filePath(QStringLiteral("text.log")).toStdString();
    std::snprintf(logSettings.textLog.file, sizeof logSettings.textLog.file, "%s", text.c_str());
    logSettings.textLog.interval = 20;
    logSettings.textLog.on = 1;
    logSettings.recordLog.interval = 40;
    logSettings.recordLog.on = 1;
    runUntil(100);

    EXPECT_TRUE(texts().empty()) << texts().front();
    std::vector<std::string> data;
    for (const std::string& line : fileLines(text))
        if (line[0] != '#')
            data.push_back(line);
    // Read at 1, handed over and written half a second later; the wall clock
    // started at 23:59:10.
    EXPECT_EQ(data, (std::vector<std::string>{"  86351  42.50   0  0", "  86371  42.50   0  0", "  86391  42.50   0  0",
                                              "     11  42.50   0  0", "     31  42.50   0  0"}));

    const std::string folder = dir.filePath(QStringLiteral("root/00567/")).toStdString();
    const std::vector<std::string> before = fileLines(folder + "20240315.B");
    const std::vector<std::string> after = fileLines(folder + "20240316.B");
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(before[0].substr(0, 51), "20240315 235911 0000 <<B>  567 0 0000   20.500    1");
    EXPECT_EQ(before[1].substr(0, 51), "20240315 235951 0000 <<B>  567 0 0000   20.500   40");
    // The 40 spans midnight: a new day file does not restart the interval.
    EXPECT_EQ(after[0].substr(0, 51), "20240316 000031 0000 <<B>  567 0 0000   20.500   40");
    EXPECT_EQ(fileLines(folder + "header.log").size(), 2u) << "one header line per day file";
    EXPECT_EQ(std::string(logSettings.recordLog.file), folder + "20240316.B");
}

// The display refreshing every 7 s does not take the record log's reads from
// it: a record every 10 s, each a real read of the fake analyser.
TEST_F(ScheduledLogs, ARecordLogBesideASevenSecondDisplayKeepsItsTenSeconds)
{
    // Has to be set before the first tick, which reads the period.
    ASSERT_TRUE(regWriteInt("UPDATE_TIME", 7));
    int shown = 0;
    hooks.textVisible = [] { return true; };
    hooks.showReadings = [&] { ++shown; };
    runUntil(1);
    logSettings.recordLog.interval = 10;
    logSettings.recordLog.on = 1;
    runUntil(72);

    // Refreshes 7 s apart from second 0 to 70 would make 11; the check allows one fewer.
    EXPECT_GE(shown, 10);
    // From 23:59:11 on, across midnight into the next day's file.
    const std::string folder = dir.filePath(QStringLiteral("root/00567/")).toStdString();
    std::vector<std::string> records = fileLines(folder + "20240315.B");
    for (const std::string& line : fileLines(folder + "20240316.B"))
        records.push_back(line);
    // Records at 1, 11, up to 71 make eight, five before midnight and three after.
    ASSERT_EQ(records.size(), 8u);
    // Characters 47 to 50 hold the seconds since the previous record, so the comparison skips the
    // first one.
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].substr(47, 4), "  10") << records[i];
}

}  // namespace
