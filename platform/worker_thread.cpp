/*
 * Runs Execute on a thread of its own and lets it hand calls to the window thread. Synchronize
 * queues a shared SyncCall and sleeps until the window thread marks it Done or Stop marks it
 * Abandoned; without the second way out, a Stop on the window thread would join a worker that
 * waits for that very thread. mutex_ guards stopping_ and pending_, the call's own mutex guards
 * its state, and a static set of started workers serves TerminateAll.
 */
#include "worker_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <set>

#include "platform/exception_guard.h"

struct WorkerThread::SyncCall {
    enum State { Waiting, Running, Done, Abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> call;
    State state = Waiting;
};

WorkerThread::WorkerThread() = default;

namespace {

bool onWindowThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

// The stop flag of the worker running on this thread.
thread_local const std::atomic<bool>* ownStop = nullptr;

std::mutex runningMutex;
std::set<WorkerThread*>& running()
{
    static std::set<WorkerThread*> workers;
    return workers;
}

}  // namespace

bool platform::stopRequested()
{
    // ownStop is null on a thread that Resume didn't start, and the answer there is false.
    return ownStop && ownStop->load();
}

void WorkerThread::TerminateAll()
{
    std::lock_guard<std::mutex> lock(runningMutex);
    for (WorkerThread* worker : running())
        worker->Terminate();
}

WorkerThread::~WorkerThread()
{
    if (!Stop())
        qFatal("A worker thread was destroyed inside its own synchronised call or by itself");
}

void WorkerThread::Resume()
{
    // started_ is never reset, so an object runs Execute once at most, even after a Stop.
    if (started_.exchange(true))
        return;
    finished_ = false;
    thread_ = std::thread([this] {
        ownStop = &terminated_;
        guarded([this] { Execute(); });
        ownStop = nullptr;
        finished_ = true;
    });
    std::lock_guard<std::mutex> lock(runningMutex);
    running().insert(this);
}

void WorkerThread::Terminate()
{
    terminated_ = true;
}

bool WorkerThread::Synchronize(std::function<void()> call)
{
    if (onWindowThread()) {
        guarded(call);
        return true;
    }
    auto sync = std::make_shared<SyncCall>();
    sync->call = std::move(call);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked under the lock that Stop sets stopping_ with: either the flag is seen here, or
        // Stop finds the call in pending_.
        if (stopping_ || !qApp)
            return false;
        pending_ = sync;
    }
    // The queued call holds only the shared state, never this object.
    QMetaObject::invokeMethod(
        qApp,
        [sync] {
            std::unique_lock<std::mutex> lock(sync->mutex);
            if (sync->state != SyncCall::Waiting)
                return;
            sync->state = SyncCall::Running;
            // Unlocked while the call runs, since the call may itself reach Stop, which locks this
            // mutex to read the state.
            lock.unlock();
            guarded(sync->call);
            lock.lock();
            sync->state = SyncCall::Done;
            sync->changed.notify_all();
        },
        Qt::QueuedConnection);

    bool ran;
    {
        std::unique_lock<std::mutex> lock(sync->mutex);
        sync->changed.wait(lock, [&] { return sync->state == SyncCall::Done || sync->state == SyncCall::Abandoned; });
        ran = sync->state == SyncCall::Done;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_ == sync)
        pending_.reset();
    return ran;
}

bool WorkerThread::Stop()
{
    Terminate();
    std::shared_ptr<SyncCall> sync;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        sync = pending_;
    }
    if (sync) {
        std::lock_guard<std::mutex> lock(sync->mutex);
        // Running on the window thread while we are on it: we are inside the
        // call, and the worker waits for it to return.
        if (sync->state == SyncCall::Running && onWindowThread())
            return false;
        if (sync->state == SyncCall::Waiting) {
            // The queued lambda later finds the state changed and returns without running the
            // call.
            sync->state = SyncCall::Abandoned;
            sync->changed.notify_all();
        }
    }
    // Not joinable means never started or already joined.
    if (!thread_.joinable())
        return true;
    if (thread_.get_id() == std::this_thread::get_id())
        return false;
    thread_.join();
    std::lock_guard<std::mutex> lock(runningMutex);
    running().erase(this);
    return true;
}
