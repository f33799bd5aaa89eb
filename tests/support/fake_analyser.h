// The fake analyser: a thread in the test process that serves
// loopback TCP (127.0.0.1, ephemeral port) or the master side of a pty. It
// cuts what it receives into frames (a line "<<CC>" up to a line containing
// "<E>>"), records them raw, and answers each through a responder.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class Pty;

class FakeAnalyser {
public:
    // The raw bytes to send back for a frame; empty means no answer.
    using Responder = std::function<std::string(const std::string& frame)>;

    FakeAnalyser();                          // listens on 127.0.0.1, ephemeral port
    explicit FakeAnalyser(const Pty& pty);   // talks on the pty's master
    ~FakeAnalyser();
    FakeAnalyser(const FakeAnalyser&) = delete;
    FakeAnalyser& operator=(const FakeAnalyser&) = delete;

    int port() const { return port_; }  // 0 on a pty

    // Ends the serving thread; after it no responder runs. The destructor
    // does it too.
    void stop();

    void setResponder(Responder responder);
    void setReplyDelay(int ms);
    // Paces every output at this line speed (10 bits per byte); 0 sends at once.
    void setLineSpeed(int baud);

    // Sends bytes out of turn (paced like a reply).
    void send(std::string_view bytes);

    // Every complete frame received, raw, in order.
    std::vector<std::string> frames() const;
    // The bytes as each read() on this side returned them.
    std::vector<std::string> chunks() const;
    // Everything received, frames or not.
    std::string received() const;
    void clearRecords();

    bool waitForFrames(std::size_t count, int timeoutMs) const;
    bool waitForBytes(std::size_t count, int timeoutMs) const;

    // TCP: connections accepted so far, and a hard reset of the current one
    // (the program's next read or write fails with a socket error).
    int connections() const;
    bool waitForConnections(int count, int timeoutMs) const;
    void resetClient();

    // The analyser vanishes for ms and comes back: on TCP its connection is
    // reset and its port refuses until it listens again on the same port; on
    // a pty what it is sent meanwhile is lost. Callable from a responder.
    void vanishFor(int ms);
    // Ends a vanish now: the port listens again, no connection is touched.
    void comeBack();
    bool vanished() const;
    // When the last vanishFor ends: the port listens again within a poll (10 ms).
    std::chrono::steady_clock::time_point backAt() const;

private:
    void run();
    void onBytes(const char* data, std::size_t size);
    void writePaced(std::string_view bytes);
    void wake();
    void openListener(int port);
    void stopListening();
    void handleVanish();

    int listenFd_ = -1;
    int holdFd_ = -1;  // keeps the port while the analyser is away
    int port_ = 0;
    int ptyMaster_ = -1;
    std::atomic<int> clientFd_{-1};
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> resetRequested_{false};
    std::atomic<bool> vanishRequested_{false};
    std::atomic<std::int64_t> backAtNs_{0};  // steady clock; the analyser is away until then

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Responder responder_;
    int replyDelayMs_ = 0;
    int lineSpeed_ = 0;
    std::vector<std::string> frames_;
    std::vector<std::string> chunks_;
    std::string received_;
    int connections_ = 0;

    // Only the serving thread touches these.
    std::string pendingLine_;
    std::string frame_;
    bool inFrame_ = false;

    std::mutex writeMutex_;
    std::thread thread_;
};
