// The blocking TCP client socket of the link (the connection window's `CS`).
// Every operation waits with poll and its own time-out, so whichever thread
// heads the access queue can use it.
#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// A failure of the socket itself: the system's message and its errno code.
class SocketError : public std::runtime_error {
public:
    SocketError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class TcpClientSocket {
public:
    TcpClientSocket() = default;
    ~TcpClientSocket();
    TcpClientSocket(const TcpClientSocket&) = delete;
    TcpClientSocket& operator=(const TcpClientSocket&) = delete;

    std::string host;  // name or dotted address
    int port = 5001;
    int connectTimeoutMs = 10000;

    // Called with the error code before a failed connect throws its
    // SocketError (the connection window shows its "WinSock error" box from
    // it). A failed read or write only throws: its user reports it, once for
    // a lost connection, not once per layer.
    std::function<void(int code)> onError;

    // quietCode for open: no failure reaches onError.
    static constexpr int QUIET_ALL = -1;

    // Connects, waiting at most timeoutMs (connectTimeoutMs when negative);
    // nothing when already active. A failure with the code quietCode does not
    // reach onError. When cancelled() turns true, or the calling worker is
    // asked to stop, the wait ends within a fraction of a second and the
    // socket stays closed, without an error.
    void open(int timeoutMs = -1, int quietCode = 0, const std::function<bool()>& cancelled = {});
    void close();
    bool active() const;
    bool connected() const;

    // True when data (or the peer's close) is waiting within ms; false at
    // once when the calling worker is asked to stop.
    bool waitForData(int ms);
    // Up to n bytes, waiting at most timeoutMs for the first; 0 when none came.
    // The peer closing the connection is a socket error.
    int read(char* buf, int n, int timeoutMs);
    // All n bytes within timeoutMs, else a socket error.
    int write(const char* buf, int n, int timeoutMs);

private:
    [[noreturn]] void fail(int code, const std::string& message, bool report = true);
    [[noreturn]] void fail(int code);
    int requireFd() const;

    std::atomic<int> fd_{-1};
    std::atomic<bool> connected_{false};
};

}  // namespace platform
