// A worker thread of the windows: created waiting, started once, asked to
// terminate, and able to run a call on the window thread and wait for it.
// Its owner stops and joins it; it is never detached, since a detached thread
// would go on with an object that has been freed.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// True on a worker thread that has been asked to terminate: its waits end.
bool stopRequested();

// The longest a wait sleeps before it looks at stopRequested again.
constexpr int STOP_POLL_MS = 50;

}  // namespace platform

class WorkerThread {
public:
    WorkerThread();
    // Stops and joins the thread. A derived class calls Stop in its own
    // destructor, so that Execute never outlives the members it uses. Being
    // destroyed inside its own synchronised call, where no join can end, is a
    // fault of the owner: it ends the program.
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts Execute on its own thread; a second call does nothing.
    void Resume();
    // Asks Execute to end; it looks at Terminated() itself, and every wait of
    // the link on this thread ends within a fraction of a second.
    void Terminate();
    // Asks every worker that is running to end, all at once, so that the
    // joins that follow wait for the slowest of them, not for their sum.
    static void TerminateAll();
    bool Terminated() const { return terminated_.load(); }
    // Execute has returned (or the thread never started).
    bool Finished() const { return finished_.load(); }

    // Worker side: runs call on the window thread and waits until it has run.
    // False, with call not run, once the thread is being stopped.
    bool Synchronize(std::function<void()> call);

    // Asks the thread to terminate, releases a Synchronize that waits for the
    // window thread without running its call, and waits for the thread to end.
    // False, without waiting, where the wait could never end: on the window
    // thread inside this thread's own synchronised call (a later Stop, once
    // the call has returned, joins), or on the worker itself.
    bool Stop();

protected:
    virtual void Execute() = 0;

private:
    struct SyncCall;

    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{true};
    std::mutex mutex_;
    bool stopping_ = false;
    std::shared_ptr<SyncCall> pending_;
};
