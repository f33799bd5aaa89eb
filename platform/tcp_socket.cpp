/*
 * Connects, reads and writes over one IPv4 TCP connection on a non-blocking descriptor, with poll
 * doing the waiting. Two atomics hold the state: fd_ is the descriptor, connected_ says that the
 * connect has finished, and waitForData, read and write go on only when both are set. Failures
 * leave through fail as exceptions; those of open close the socket first and may also reach
 * onError. The waits of open and waitForData are cut into slices of STOP_POLL_MS, so that a stop
 * request to the calling worker is noticed.
 */
#include "tcp_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/worker_thread.h"

namespace platform {

namespace {

constexpr int CANCEL_SLICE_MS = platform::STOP_POLL_MS;

std::string systemMessage(int code)
{
    return std::system_category().message(code) + " (" + std::to_string(code) + ")";
}

// poll that restarts after a signal with the time that is left.
int pollFor(int fd, short events, int timeoutMs, short& revents)
{
    // Fixed once, so that repeated signals can't stretch the wait. A time-out of zero or less
    // looks without sleeping; poll never gets a negative time, which would make it wait without
    // end.
    const std::int64_t deadline = tickMs() + (timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        pollfd p{fd, events, 0};
        const std::int64_t left = deadline - tickMs();
        const int ready = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        revents = p.revents;
        return ready;
    }
}

int pendingError(int fd)
{
    // Reading SO_ERROR also clears it, so a caller keeps the result: asking again could give 0.
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        return errno;
    return error;
}

}  // namespace

TcpClientSocket::~TcpClientSocket()
{
    close();
}

void TcpClientSocket::fail(int code, const std::string& message, bool report)
{
    if (report && onError)
        onError(code);
    throw SocketError(message, code);
}

void TcpClientSocket::fail(int code)
{
    fail(code, systemMessage(code), false);
}

int TcpClientSocket::requireFd() const
{
    const int fd = fd_.load();
    // A logic_error, not a SocketError, so a handler for connection failures doesn't catch it.
    if (fd < 0 || !connected_.load())
        throw std::logic_error("The socket is not open");
    return fd;
}

void TcpClientSocket::open(int timeoutMs, int quietCode, const std::function<bool()>& cancelled)
{
    if (active())
        return;
    close();
    // Closes before it reports, so onError already finds the socket inactive.
    auto failOpen = [&](int code, const std::string& message) {
        close();
        fail(code, message, quietCode != QUIET_ALL && code != quietCode);
    };

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int lookup = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        // Lookup errors have numbers of their own, so the exception carries an errno code instead:
        // errno itself for EAI_SYSTEM, EHOSTUNREACH for the rest.
        const int code = lookup == EAI_SYSTEM ? errno : EHOSTUNREACH;
        failOpen(code, std::string(gai_strerror(lookup)) + " (" + std::to_string(code) + ")");
    }
    // The first address is copied out so that the list can be freed ahead of the steps below that
    // may throw.
    const sockaddr_storage address = [&] {
        sockaddr_storage a{};
        std::memcpy(&a, found->ai_addr, found->ai_addrlen);
        return a;
    }();
    const socklen_t addressSize = found->ai_addrlen;
    freeaddrinfo(found);

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        failOpen(errno, systemMessage(errno));
    // Stored before the connect, so that close() finds the descriptor when the attempt fails or is
    // cancelled.
    fd_.store(fd);

    int error = 0;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), addressSize) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            // In short slices, so that a cancel is seen at once.
            const std::int64_t deadline = tickMs() + (timeoutMs < 0 ? connectTimeoutMs : timeoutMs);
            for (;;) {
                if ((cancelled && cancelled()) || stopRequested()) {
                    close();
                    return;
                }
                const std::int64_t left = deadline - tickMs();
                if (left <= 0) {
                    error = ETIMEDOUT;
                    break;
                }
                short revents = 0;
                const int ready = pollFor(fd, POLLOUT, static_cast<int>(std::min<std::int64_t>(left, CANCEL_SLICE_MS)),
                                          revents);
                // The socket turns writable when the connect ends either way; the pending error
                // tells which, 0 meaning connected.
                if (ready != 0) {
                    error = ready < 0 ? errno : pendingError(fd);
                    break;
                }
            }
        }
    }
    if (error != 0)
        failOpen(error, systemMessage(error));
    connected_.store(true);
}

void TcpClientSocket::close()
{
    connected_.store(false);
    // The exchange hands the descriptor to one caller alone, so a second close, even from another
    // thread, can't close the same number twice.
    const int fd = fd_.exchange(-1);
    if (fd >= 0) {
        // Wakes a poll of another thread on the same socket.
        shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

bool TcpClientSocket::active() const
{
    return fd_.load() >= 0 && connected_.load();
}

bool TcpClientSocket::connected() const
{
    return active();
}

bool TcpClientSocket::waitForData(int ms)
{
    const int fd = requireFd();
    short revents = 0;
    // In slices, so that a worker asked to stop stops waiting.
    const std::int64_t deadline = tickMs() + std::max(ms, 0);
    int ready = 0;
    for (;;) {
        const std::int64_t left = deadline - tickMs();
        // With ms = 120 the waits are 50, 50 and 20; at the third, left is no longer above the
        // slice and the loop ends.
        ready = pollFor(fd, POLLIN, static_cast<int>(std::clamp<std::int64_t>(left, 0, CANCEL_SLICE_MS)), revents);
        if (ready != 0 || left <= CANCEL_SLICE_MS || stopRequested())
            break;
    }
    if (ready < 0)
        fail(errno);
    if (ready == 0)
        return false;
    // Waiting data wins over an error, so that read can still take it. A POLLHUP alone also
    // returns true, and recv then shows the close.
    if ((revents & (POLLERR | POLLNVAL)) && !(revents & POLLIN)) {
        const int error = pendingError(fd);
        fail(error != 0 ? error : ECONNRESET);
    }
    return true;
}

int TcpClientSocket::read(char* buf, int n, int timeoutMs)
{
    const int fd = requireFd();
    if (n <= 0)
        return 0;
    if (!waitForData(timeoutMs))
        return 0;
    for (;;) {
        const ssize_t r = recv(fd, buf, static_cast<size_t>(n), 0);
        if (r > 0)
            return static_cast<int>(r);
        if (r == 0)
            fail(ECONNRESET, "Connection closed by the peer (" + std::to_string(ECONNRESET) + ")", false);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        fail(errno);
    }
}

int TcpClientSocket::write(const char* buf, int n, int timeoutMs)
{
    const int fd = requireFd();
    // One deadline covers the whole buffer. It is looked at only when send can take no more, so a
    // timeoutMs of 0 still sends what fits at once.
    const std::int64_t deadline = tickMs() + (timeoutMs > 0 ? timeoutMs : 0);
    int done = 0;
    while (done < n) {
        // MSG_NOSIGNAL makes a write to a closed connection fail with EPIPE instead of raising
        // SIGPIPE, which by default ends the process.
        const ssize_t w = send(fd, buf + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
        if (w > 0) {
            done += static_cast<int>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            fail(errno);
        const std::int64_t left = deadline - tickMs();
        if (left <= 0)
            fail(ETIMEDOUT);
        short revents = 0;
        const int ready = pollFor(fd, POLLOUT, static_cast<int>(left), revents);
        if (ready < 0)
            fail(errno);
        if (ready == 0)
            fail(ETIMEDOUT);
        if (revents & (POLLERR | POLLHUP | POLLNVAL)) {
            const int error = pendingError(fd);
            fail(error != 0 ? error : EPIPE);
        }
    }
    return done;
}

}  // namespace platform
