// The readings loop: the reader thread that fetches one readings record per
// start signal, the settings shared by the refresh and the two logs, and the
// scheduler tick that the main window's readings timer runs every 500 ms.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data/instrument_vars.h"
#include "platform/worker_thread.h"

struct LogChannel {
    int on = 0;          // 1 while the log runs
    int interval = 60;   // seconds between two lines
    char file[400] = "stdout";
    int newFileDaily = 0;
};

struct LogSettings {
    InstrumentVars* vars = &instrumentVars;
    int updatePeriod = 5;  // seconds between two refreshes of the readings windows
    LogChannel textLog;
    LogChannel recordLog;
};

extern LogSettings logSettings;

// Seconds after a read start by which the next read is due at the latest.
constexpr int READ_KEEPALIVE = 30;

// UPDATE_TIME from the registry; 5 when missing or outside 1..120, so a bad
// value can never make the program poll without pause. Nothing is written.
int registryUpdatePeriod();

class TReadingsThread : public WorkerThread {
public:
    using Reader = std::function<bool(ReadingsRecord&)>;

    // Reads with getReadings.
    TReadingsThread();
    // Reads with reader (tests script the analyser with it).
    explicit TReadingsThread(Reader reader);
    ~TReadingsThread() override;

    // The start signal: one further read attempt. Given only while Busy is
    // false; it is latched, so it is never lost whatever the reader is doing.
    // The first signal starts the thread itself and may throw.
    void Start();

    // Ends the thread after its current attempt; false when it cannot wait.
    bool Stop();

    ReadingsRecord Buffer{};         // written only between a start and the ReadCount it yields
    std::atomic<int> ReadCount{0};   // completed attempts; Buffer is published with it
    std::atomic<int> FailCount{0};   // consecutive failed attempts
    std::atomic<bool> Busy{false};   // an attempt is signalled or running

protected:
    void Execute() override;

private:
    Reader reader_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool startSignal_ = false;
    bool ending_ = false;
};

// A status moved 10 away from zero, so that a stale record lies outside the
// analyser's own range (0 -> 10, 2 -> 12, -1 -> -11).
std::int32_t staleStatus(std::int32_t status);

// Boxes raised while a readings tick runs wait until the tick has ended, so
// that no box holds the readings: ticks go on while one is open. One box at a
// time; a text already open or waiting is not queued again.
class TickMessages {
public:
    // Queues a box; `show` opens it (null: an Alert with the text).
    void raise(const std::string& text, std::function<void()> show = {});
    // Opens the waiting boxes one after the other; nothing while one of them
    // is open further down the stack (its loop runs this tick).
    void showWaiting();
    bool waiting() const { return !waiting_.empty(); }

    // While alive, readingsAlert on this thread queues into `messages`.
    class Deferred {
    public:
        explicit Deferred(TickMessages& messages);
        ~Deferred();
        Deferred(const Deferred&) = delete;
        Deferred& operator=(const Deferred&) = delete;

    private:
        TickMessages* saved_;
    };

private:
    struct Box {
        std::string text;
        std::function<void()> show;
    };
    std::vector<Box> waiting_;
    std::vector<std::string> open_;
};

// A warning box from the readings road: after the running tick when one runs
// on this thread, else at once.
void readingsAlert(const std::string& text);

// Everything the tick reaches outside the scheduler. An empty entry is not
// called (an absent window is never visible).
struct SchedulerHooks {
    std::function<std::int64_t()> monotonicMs;  // all due times run on it

    std::function<bool()> textVisible;       // frmInstReadText
    std::function<bool()> graphVisible;      // frmInstReadGraph
    std::function<bool()> calibrateVisible;  // frmCalibrateInstrument

    std::function<void()> showReadings;  // TfrmInstReadText::ShowReadings
    std::function<void()> refreshTable;  // TfrmCalibrateInstrument::RefreshTable
    std::function<void(const ReadingsRecord&)> plotReadings;
    std::function<void()> drawPlots;  // TfrmInstReadGraph::DrawPlots
    // The y range of one of the four trend plots (plotSettings ymin/ymax).
    std::function<void(int trend, float ymin, float ymax)> setTrendRange;

    std::function<void(LogSettings&, const ReadingsRecord&)> logText;    // logReadingsText
    std::function<void(LogSettings&, const ReadingsRecord&)> logRecord;  // logReadingsRecord

    // Has showMessages run from the event loop, outside the timer's own event:
    // a timer does not fire again while its event is being handled, so a box
    // opened there would stop the ticks. Empty: the boxes open after the tick.
    std::function<void()> postMessages;
};

// The program's own hooks: the monotonic clock and the three forms.
SchedulerHooks programSchedulerHooks();

class ReadingsScheduler {
public:
    ReadingsScheduler(TReadingsThread& thread, SchedulerHooks hooks, LogSettings& settings = logSettings,
                      InstrumentVars& vars = instrumentVars);

    // One tick of the readings timer, on the window thread.
    void tick();
    // Opens the boxes raised by the ticks, one after the other.
    void showMessages() { messages_.showWaiting(); }

    const TReadingsThread* thread() const { return &thread_; }

private:
    void runTick();
    void firstTickSetUp();
    void startEdges();
    void handOver();
    void readDue();
    void refreshWindows();
    void writeLogs();

    TReadingsThread& thread_;
    SchedulerHooks hooks_;
    LogSettings& settings_;
    InstrumentVars& vars_;

    // Milliseconds of the monotonic clock: a period counts from the moment its
    // read was due, so a line is never early by the part of a second the tick
    // came late.
    static constexpr std::int64_t MS = 1000;
    // Half of the readings timer's 500 ms: a tick that comes a little early
    // still takes what falls due before the next one would.
    static constexpr std::int64_t TICK_SLACK = 250;
    static bool dueBy(std::int64_t at, std::int64_t dueTime) { return at + TICK_SLACK >= dueTime; }
    std::int64_t now = 0;
    std::int64_t nextReadTime = 0;
    std::int64_t lastReadTime = 0;
    std::int64_t recordDueTime = 0;  // lastReadTime when the record in hand was handed over
    std::int64_t nextDisplayTime = 0;
    std::int64_t nextTextLogTime = 0;
    std::int64_t nextRecordLogTime = 0;
    int prevTextLogOn = 0;
    int prevRecordLogOn = 0;
    bool readingsWindowVisible = false;
    bool prevWindowVisible = false;
    bool firstTick = true;
    bool inTick = false;
    bool newReading = false;
    int lastSeenReadCount = 0;
    TickMessages messages_;
};

// TfrmSelCon::Timer1Timer: the program's scheduler for the main window's
// reader thread ticks once. It is made, with the program's hooks, on the first
// call for a thread and goes with that thread.
void readingsTick(TReadingsThread& thread);

// ---------------------------------------------------------------------------
// The auxiliary board's inputs

// The inputs as the last successful read left them. The reader writes analog
// and digital, then counts, then clears busy; the window reads them only while
// busy is clear and no reader of its own is running, so it never sees a
// half-written set.
struct AuxInputs {
    std::atomic<int> count{0};     // completed successful reads
    std::atomic<bool> busy{false}; // a reader is working
    double analog[3] = {};         // input currents 1-3 in mA: temperature, pressure, extra/flow
    bool digital[4] = {};          // zero, span, extra-1, extra-2
};

extern AuxInputs auxInputs;

// The read request: cmd 2, every value 0.
InputsOutputs readInputsRequest();
// Takes a reply into the inputs and counts it.
void storeInputs(AuxInputs& inputs, const InputsOutputs& reply);

// One read of the inputs into auxInputs. Started once and owned by the window
// that started it, which joins it; a read while another runs ends at once.
class TReadInputsThread : public WorkerThread {
public:
    ~TReadInputsThread() override;

protected:
    void Execute() override;
};
