// A loopback port whose accept queue is full: a connect to it neither
// succeeds nor fails until its time-out (an analyser that never answers).
#pragma once

class PendingListener {
public:
    PendingListener();
    ~PendingListener();
    PendingListener(const PendingListener&) = delete;
    PendingListener& operator=(const PendingListener&) = delete;

    int port() const { return port_; }

private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    int port_ = 0;
};
