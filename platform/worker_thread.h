// A worker thread of the windows: created waiting, started once, asked to
// terminate, and able to run a call on the window thread and wait for it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class WorkerThread {
public:
    WorkerThread();
    virtual ~WorkerThread();  // stops the thread (see Stop)
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts Execute on its own thread; a second call does nothing.
    void Resume();
    // Asks Execute to end; it looks at Terminated() itself.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    // Execute has returned (or the thread never started).
    bool Finished() const { return finished_.load(); }

    // Worker side: runs call on the window thread and waits until it has run.
    // False, with call not run, once the thread is being stopped.
    bool Synchronize(std::function<void()> call);

    // Window thread: asks the thread to terminate, releases a Synchronize that
    // waits for the window thread without running its call, and waits for the
    // thread to end. False when it cannot wait: the window thread is itself
    // inside this thread's synchronised call.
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
