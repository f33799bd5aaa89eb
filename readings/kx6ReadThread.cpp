#include "kx6ReadThread.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>

#include "data/enums.h"
#include "data/messages.h"
#include "kit/form_kit.h"
#include "kit/forms.h"
#include "link/requests.h"
#include "platform/clock.h"
#include "platform/exception_guard.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "readings/kx6InstReadGraph.h"
#include "readings/kx6InstReadText.h"
#include "readings/log_writers.h"

LogSettings logSettings;

int registryUpdatePeriod()
{
    int period = 0;
    if (!regReadInt("UPDATE_TIME", period) || period < 1 || period > 120)
        return 5;
    return period;
}

std::int32_t staleStatus(std::int32_t status)
{
    const std::int64_t moved = std::int64_t(status) + (status >= 0 ? 10 : -10);
    return std::int32_t(std::clamp<std::int64_t>(moved, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// ---------------------------------------------------------------------------
// The reader thread

TReadingsThread::TReadingsThread() : TReadingsThread(Reader([](ReadingsRecord& r) { return getReadings(r); })) {}

TReadingsThread::TReadingsThread(Reader reader) : reader_(std::move(reader)) {}

namespace {
// The program's loop, made by the first readingsTick for its thread.
std::unique_ptr<ReadingsScheduler> programScheduler;
}  // namespace

TReadingsThread::~TReadingsThread()
{
    // Before the base goes: Execute waits on this object's own signal.
    Stop();
    if (programScheduler && programScheduler->thread() == this)
        programScheduler.reset();
}

void TReadingsThread::Start()
{
    // The thread is made on the first signal; when that throws, nothing is latched.
    Resume();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set here, not only by the reader, so that a tick coming before the
        // reader wakes cannot give a second signal for the same attempt.
        Busy.store(true);
        startSignal_ = true;
    }
    wake_.notify_one();
}

bool TReadingsThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    return WorkerThread::Stop();
}

void TReadingsThread::Execute()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return startSignal_ || ending_; });
            if (ending_)
                return;
            startSignal_ = false;
        }
        Busy.store(true);

        // Read into a copy: a failed read leaves Buffer exactly as it was.
        ReadingsRecord fresh = Buffer;
        bool ok = false;
        try {
            ok = reader_ && reader_(fresh);
        } catch (...) {
            ok = false;  // a read failure is never reported by the thread
        }
        if (ok) {
            Buffer = fresh;
            FailCount.store(0);
        } else {
            // Only the first failure of a run marks the record.
            if (FailCount.load() == 0)
                Buffer.instrStatus = staleStatus(Buffer.instrStatus);
            FailCount.fetch_add(1);
        }

        ReadCount.fetch_add(1, std::memory_order_release);
        Busy.store(false, std::memory_order_release);
    }
}

// ---------------------------------------------------------------------------
// The scheduler

namespace {

bool visible(const std::function<bool()>& isVisible)
{
    return isVisible && isVisible();
}

thread_local TickMessages* deferredTo = nullptr;

// Runs a hook; what it throws is shown after the tick, as the exception
// display would show it.
template <class F>
void guardedInTick(F&& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        if (deferredTo)
            deferredTo->raise(e.what(), [text = std::string(e.what())] { showException(text.c_str()); });
        else
            showException(e.what());
    } catch (...) {
        if (deferredTo)
            deferredTo->raise("", [] { showException(""); });
        else
            showException("");
    }
}

template <class F, class... Args>
void call(const F& hook, Args&&... args)
{
    if (hook)
        guardedInTick([&] { hook(std::forward<Args>(args)...); });
}

}  // namespace

void TickMessages::raise(const std::string& text, std::function<void()> show)
{
    const bool known = std::find(open_.begin(), open_.end(), text) != open_.end() ||
                       std::any_of(waiting_.begin(), waiting_.end(), [&](const Box& b) { return b.text == text; });
    if (!known)
        waiting_.push_back({text, std::move(show)});
}

void TickMessages::showWaiting()
{
    if (!open_.empty())
        return;
    while (!waiting_.empty()) {
        Box box = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        open_.push_back(box.text);
        const ScopeExit closed([this] { open_.pop_back(); });
        guarded([&] {
            if (box.show)
                box.show();
            else
                selCon().Alert("%s", box.text.c_str());
        });
    }
}

TickMessages::Deferred::Deferred(TickMessages& messages) : saved_(deferredTo)
{
    deferredTo = &messages;
}

TickMessages::Deferred::~Deferred()
{
    deferredTo = saved_;
}

void readingsAlert(const std::string& text)
{
    if (deferredTo)
        deferredTo->raise(text);
    else
        selCon().Alert("%s", text.c_str());
}

SchedulerHooks programSchedulerHooks()
{
    SchedulerHooks hooks;
    hooks.monotonicMs = platform::tickMs;
    hooks.textVisible = [] { return frmInstReadText && frmInstReadText->isVisible(); };
    hooks.graphVisible = [] { return frmInstReadGraph && frmInstReadGraph->isVisible(); };
    hooks.calibrateVisible = [] { return forms::calibrateInstrument && forms::calibrateInstrument->isVisible(); };
    hooks.showReadings = [] { frmInstReadText->ShowReadings(); };
    // The trend time runs on the scheduler's own clock.
    hooks.plotReadings = [clock = hooks.monotonicMs](const ReadingsRecord& record) {
        plotReadings(record, clock() / 1000);
    };
    hooks.drawPlots = [] { frmInstReadGraph->DrawPlots(); };
    hooks.setTrendRange = [](int trend, float ymin, float ymax) {
        plotSettings.ymin[trend] = ymin;
        plotSettings.ymax[trend] = ymax;
    };
    hooks.logText = [](LogSettings& settings, const ReadingsRecord& record) {
        logReadingsText(&settings, &record, &textLogOptions);
    };
    hooks.logRecord = [](LogSettings& settings, const ReadingsRecord& record) { logReadingsRecord(&settings, &record); };
    hooks.refreshTable = [] { forms::calls.refreshCalibrationTable(); };
    hooks.postMessages = [] {
        QTimer::singleShot(0, qApp, [] {
            if (programScheduler)
                programScheduler->showMessages();
        });
    };
    return hooks;
}

ReadingsScheduler::ReadingsScheduler(TReadingsThread& thread, SchedulerHooks hooks, LogSettings& settings,
                                     InstrumentVars& vars)
    : thread_(thread), hooks_(std::move(hooks)), settings_(settings), vars_(vars)
{
    if (!hooks_.monotonicMs)
        hooks_.monotonicMs = platform::tickMs;
}

void ReadingsScheduler::tick()
{
    // A message box opened inside a tick runs further ticks in its own loop.
    if (inTick)
        return;
    {
        inTick = true;
        const ScopeExit clear([this] { inTick = false; });
        const TickMessages::Deferred deferred(messages_);
        runTick();
    }
    // Outside the tick: while a box is open, its loop runs the next ticks.
    if (!messages_.waiting())
        return;
    if (hooks_.postMessages)
        hooks_.postMessages();
    else
        messages_.showWaiting();
}

void ReadingsScheduler::runTick()
{
    now = hooks_.monotonicMs();
    if (firstTick)
        firstTickSetUp();
    startEdges();
    handOver();
    readDue();
    refreshWindows();
    writeLogs();
}

void ReadingsScheduler::firstTickSetUp()
{
    firstTick = false;
    nextReadTime = nextDisplayTime = now;
    lastSeenReadCount = thread_.ReadCount.load(std::memory_order_acquire);

    settings_.updatePeriod = registryUpdatePeriod();

    if (hooks_.setTrendRange) {
        guardedInTick([this] {
            const auto& line = vars_.gasline;
            const int n = lineCount(vars_.settings);
            for (int i = 0; i < n && i < MAX_GAS_LINES; ++i)
                hooks_.setTrendRange(i, line[i].gasAt4mA, line[i].gasAt20mA);
            if (vars_.settings.mainMode == 6) {
                hooks_.setTrendRange(1, line[2].gasAt4mA, line[2].gasAt20mA);
                hooks_.setTrendRange(2, 0.0f, 110.0f);
            }
            hooks_.setTrendRange(3, 0.0f, 110.0f);
        });
    }

    // File names carry the local date: the wall clock is for files only.
    const std::time_t today = std::time(nullptr);
    std::tm local{};
    localtime_r(&today, &local);
    std::snprintf(settings_.recordLog.file, sizeof settings_.recordLog.file, "%s",
                  recordDayFile(vars_, local).c_str());
    settings_.recordLog.newFileDaily = 1;

    settings_.textLog.file[0] = '\0';
    makeLogFileName(settings_.textLog.file, sizeof settings_.textLog.file);
}

void ReadingsScheduler::startEdges()
{
    // A log switched on writes the record of this read whatever ran before:
    // the due time of a stopped run is no due time of this one.
    if (settings_.textLog.on == 1 && prevTextLogOn == 0)
        nextReadTime = nextTextLogTime = now;
    prevTextLogOn = settings_.textLog.on;

    if (settings_.recordLog.on == 1 && prevRecordLogOn == 0)
        nextReadTime = nextRecordLogTime = now;
    prevRecordLogOn = settings_.recordLog.on;

    readingsWindowVisible =
        visible(hooks_.graphVisible) || visible(hooks_.textVisible) || visible(hooks_.calibrateVisible);
    if (readingsWindowVisible && !prevWindowVisible)
        nextReadTime = now;
    prevWindowVisible = readingsWindowVisible;
}

void ReadingsScheduler::handOver()
{
    // Acquire pairs with the reader's release: Buffer is complete, and the
    // reader does not touch it again before the next start below.
    const int count = thread_.ReadCount.load(std::memory_order_acquire);
    newReading = count != lastSeenReadCount;
    if (newReading) {
        lastSeenReadCount = count;
        vars_.readings = thread_.Buffer;
        // Taken before a read started in this tick moves lastReadTime on: the
        // record answers the read that was due before it, not that new one.
        recordDueTime = lastReadTime;
    }
}

void ReadingsScheduler::readDue()
{
    if (!dueBy(now, nextReadTime))
        return;
    // A read that falls due while the previous one still runs is skipped.
    if (!thread_.Busy.load(std::memory_order_acquire)) {
        // The read may have ended since the hand-over above: its record is
        // taken now, before the reader writes Buffer again.
        if (thread_.ReadCount.load(std::memory_order_acquire) != lastSeenReadCount)
            handOver();
        guardedInTick([this] { thread_.Start(); });
    }
    lastReadTime = now;
    nextReadTime = now + READ_KEEPALIVE * MS;
    // Each consumer keeps its own due time: one that this read does not serve
    // still pulls the next read in, whoever took this one.
    if (readingsWindowVisible && !dueBy(lastReadTime, nextDisplayTime))
        nextReadTime = std::min(nextReadTime, nextDisplayTime);
    if (settings_.textLog.on == 1 && !dueBy(lastReadTime, nextTextLogTime))
        nextReadTime = std::min(nextReadTime, nextTextLogTime);
    if (settings_.recordLog.on == 1 && !dueBy(lastReadTime, nextRecordLogTime))
        nextReadTime = std::min(nextReadTime, nextRecordLogTime);
}

void ReadingsScheduler::refreshWindows()
{
    if (!newReading || !dueBy(recordDueTime, nextDisplayTime) || !readingsWindowVisible)
        return;
    if (visible(hooks_.textVisible))
        call(hooks_.showReadings);
    if (visible(hooks_.calibrateVisible))
        call(hooks_.refreshTable);
    // Always in this branch: the trend series grow while any of the three shows.
    call(hooks_.plotReadings, vars_.readings);
    if (visible(hooks_.graphVisible))
        call(hooks_.drawPlots);
    nextDisplayTime = recordDueTime + std::int64_t(settings_.updatePeriod) * MS;
    nextReadTime = std::min(nextReadTime, nextDisplayTime);
}

void ReadingsScheduler::writeLogs()
{
    if (newReading && dueBy(recordDueTime, nextTextLogTime) && settings_.textLog.on == 1) {
        call(hooks_.logText, settings_, vars_.readings);
        nextTextLogTime = recordDueTime + std::int64_t(settings_.textLog.interval) * MS;
        nextReadTime = std::min(nextReadTime, nextTextLogTime);
    }
    if (newReading && dueBy(recordDueTime, nextRecordLogTime) && settings_.recordLog.on == 1) {
        call(hooks_.logRecord, settings_, vars_.readings);
        nextRecordLogTime = recordDueTime + std::int64_t(settings_.recordLog.interval) * MS;
        nextReadTime = std::min(nextReadTime, nextRecordLogTime);
    }
}

void readingsTick(TReadingsThread& thread)
{
    // A new main window (tests make several) begins a loop of its own.
    if (!programScheduler || programScheduler->thread() != &thread)
        programScheduler = std::make_unique<ReadingsScheduler>(thread, programSchedulerHooks());
    programScheduler->tick();
}

// ---------------------------------------------------------------------------
// The auxiliary board's inputs

AuxInputs auxInputs;

InputsOutputs readInputsRequest()
{
    InputsOutputs request{};
    request.cmd = 2;
    return request;
}

void storeInputs(AuxInputs& inputs, const InputsOutputs& reply)
{
    // Float values 1-3 and the bits of integer value 1.
    for (int i = 0; i < 3; ++i)
        inputs.analog[i] = reply.floatData[i];
    for (int b = 0; b < 4; ++b)
        inputs.digital[b] = (reply.intData[0] >> b) & 1;
    inputs.count.fetch_add(1, std::memory_order_release);
}

TReadInputsThread::~TReadInputsThread()
{
    Stop();
}

void TReadInputsThread::Execute()
{
    if (auxInputs.busy.exchange(true, std::memory_order_acq_rel))
        return;
    const ScopeExit notBusy([] { auxInputs.busy.store(false, std::memory_order_release); });
    InputsOutputs io = readInputsRequest();
    // A failed read changes nothing and says nothing: the window keeps the last values.
    if (putInputsOutputs(io) && getInputsOutputs(io))
        storeInputs(auxInputs, io);
}
