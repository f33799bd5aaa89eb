#include "com_queue.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "link/input_ring.h"
#include "link/serial.h"
#include "link/timings.h"
#include "platform/clock.h"
#include "platform/tcp_socket.h"
#include "platform/worker_thread.h"

std::atomic<TcomIO*> comQueue{nullptr};
std::recursive_mutex ComLock;

namespace {

std::atomic<ProgressDisplay*> progressDisplay{nullptr};

// Upper bounds of the drain: an analyser that keeps talking must not keep the
// link from the next transaction for ever.
constexpr int DRAIN_MAX_PASSES = 2000;

// untilQuiet: after a failed exchange the rest of its replies may still be on
// the way, so the drain ends only after a gap without bytes.
void drainInput(bool untilQuiet)
{
    const std::int64_t start = platform::tickMs();
    std::int64_t lastBytes = start;
    for (int pass = 0; pass < DRAIN_MAX_PASSES && !platform::stopRequested(); ++pass) {
        platform::sleepMs(1);
        initInputBuffer(linkState.com);
        // A closed socket is left closed here: reopening it would hold the link for up to 30 s.
        if (linkState.linkMode == LinkMode::Tcp && !CS().active())
            return;
        int waitMs = 0;
        if (untilQuiet) {
            const std::int64_t now = platform::tickMs();
            const std::int64_t quietLeft = lastBytes + linkTimings.interFrameGapMs - now;
            const std::int64_t timeLeft = start + linkTimings.drainMaxMs - now;
            if (quietLeft <= 0 || timeLeft <= 0)
                break;
            waitMs = static_cast<int>(std::min(quietLeft, timeLeft));
        }
        try {
            const int n = readLink(waitMs);
            if (n > 0) {
                lastBytes = platform::tickMs();
                continue;
            }
            if (n < 0)
                return;  // no link: nothing can still arrive
        } catch (...) {
            return;
        }
        if (!untilQuiet)
            return;
    }
    initInputBuffer(linkState.com);
}

}  // namespace

void setProgressDisplay(ProgressDisplay* display)
{
    progressDisplay.store(display);
}

void progressStep(int amount)
{
    TcomIO* head = comQueue.load(std::memory_order_acquire);
    ProgressDisplay* display = progressDisplay.load();
    if (head && head->showProgress && display)
        display->advanceBar(amount);
}

void comQueueAppend(TcomIO* t)
{
    TcomIO* head = comQueue.load(std::memory_order_acquire);
    if (!head) {
        comQueue.store(t, std::memory_order_release);
        return;
    }
    while (head->next)
        head = head->next;
    head->next = t;
}

void comQueueRemove(TcomIO* t)
{
    TcomIO* head = comQueue.load(std::memory_order_acquire);
    if (!head)
        return;
    if (head == t) {
        comQueue.store(t->next, std::memory_order_release);
        t->next = nullptr;
        return;
    }
    for (TcomIO* p = head; p->next; p = p->next) {
        if (p->next == t) {
            p->next = t->next;
            t->next = nullptr;
            return;
        }
    }
}

TcomIO::TcomIO(int id_) : id(id_), exceptionsAtStart_(std::uncaught_exceptions())
{
    traceLink("COM: Construct %d\n", id);
    ProgressDisplay* display = progressDisplay.load();
    showProgress = display && display->callerOwnsActiveWindow();
    {
        std::lock_guard<std::recursive_mutex> lock(ComLock);
        comQueueAppend(this);
    }
    if (showProgress)
        display->showBar();
}

bool TcomIO::Wait(int ms)
{
    auto isHead = [this] { return comQueue.load(std::memory_order_acquire) == this; };
    if (!isHead())
        traceLink("COM: Wait %d\n", id);
    // A worker asked to stop gives up its place at once.
    while (!isHead() && ms > 0 && !platform::stopRequested()) {
        // Our own bar: the head may be a worker's transaction that shows none.
        ProgressDisplay* display = progressDisplay.load();
        if (showProgress && display)
            display->advanceBar(1);
        platform::sleepMs(linkTimings.queuePollMs);
        ms -= linkTimings.queuePollMs;
    }
    const bool head = isHead();
    traceLink(head ? "COM: Start %d\n" : "COM: Timeout %d\n", id);
    if (head)
        beginTransactionIo();
    return !head;
}

TcomIO::~TcomIO()
{
    const bool head = comQueue.load(std::memory_order_acquire) == this;
    ProgressDisplay* display = progressDisplay.load();
    // Also after a time-out in the queue: the bar this transaction showed
    // would otherwise stay up until the window thread's next one ends.
    if (showProgress && display)
        display->hideBar();
    // The ring belongs to the head: a waiter reading its flags would race the
    // owner's reads, and it resets no ring.
    if (head && linkState.com.flags != 0)
        traceLink("COM-error=%x\n-->initInputBuffer(&com)\n", linkState.com.flags);
    // Only the head touches the link, so the drain needs no lock; doing it
    // outside ComLock keeps a socket error's box from ever showing under it.
    if (head) {
        // Whatever of this exchange did not leave stays behind with it.
        initOutputBuffer();
        drainInput(failed || std::uncaught_exceptions() > exceptionsAtStart_);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(ComLock);
        comQueueRemove(this);
    }
    traceLink("COM: Destruct %d\n", id);
}
