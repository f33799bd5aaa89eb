// The access queue: the transaction at the head of comQueue owns the link, the
// input ring and the codec state.
#pragma once

#include <atomic>
#include <mutex>

class TcomIO {
public:
    explicit TcomIO(int id);
    ~TcomIO();
    TcomIO(const TcomIO&) = delete;
    TcomIO& operator=(const TcomIO&) = delete;

    // Waits until this transaction is the head; true means it timed out and
    // the caller must give up without any I/O.
    bool Wait(int ms);

    TcomIO* next = nullptr;
    bool showProgress = false;
    int id = 0;
    // Set by a request whose exchange failed (an error passing through counts
    // too): the drain then waits until the link has been quiet for a gap
    // between frames, so that no late reply reaches the next transaction.
    bool failed = false;
    // Set by the link when this transaction's socket was lost: what it sent
    // went out on a connection that is gone, so it reads and writes nothing
    // more, and the next transaction reopens and sends on the new one.
    bool socketLost = false;

private:
    int exceptionsAtStart_;
};

// The head of the FIFO; read without the lock, changed only under ComLock.
extern std::atomic<TcomIO*> comQueue;

// Guards comQueue and the head's drain. It lives as long as the program.
extern std::recursive_mutex ComLock;

void comQueueAppend(TcomIO* t);
void comQueueRemove(TcomIO* t);

// The progress window as the queue sees it; the window kit installs it.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void showBar() = 0;
    virtual void advanceBar(int amount) = 0;
    virtual void hideBar() = 0;
    // Whether the calling thread owns the active window.
    virtual bool callerOwnsActiveWindow() = 0;
};
void setProgressDisplay(ProgressDisplay* display);

// Advances the progress bar when the head transaction shows it.
void progressStep(int amount);
