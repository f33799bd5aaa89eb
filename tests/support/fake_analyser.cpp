/*
 * Serves one client from one thread: run() polls the wake pipe, the listener, and the client
 * socket or pty master, and hands what it reads to onBytes, which cuts frames, records them and
 * writes the responder's answer through writePaced. Other threads steer it by setting atomics and
 * writing a byte into the pipe; run() acts on these at the top of its next round. mutex_ guards
 * the records and the reply settings, writeMutex_ the use and closing of the client descriptor.
 * The listening descriptors are touched outside the serving thread only before it starts and after
 * stop() has joined it.
 */
#include "fake_analyser.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pty.h"

namespace {

using Clock = std::chrono::steady_clock;

// Loops because a send may take only part of the bytes. A full or interrupted descriptor is waited
// on for up to 100 ms and tried again; another error drops the rest without telling the caller.
void writeAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test process. A pty master is no socket, so send fails there with ENOTSOCK and write
        // takes over.
        const ssize_t w = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        const ssize_t v = w < 0 && errno == ENOTSOCK ? ::write(fd, data + done, size - done) : w;
        if (v > 0) {
            done += static_cast<std::size_t>(v);
        } else if (v < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;  // the program has gone; nothing to deliver to
        }
    }
}

}  // namespace

namespace {

// Bound to the loopback port, not yet listening. Every socket on the port
// shares it, so that a vanished analyser can keep its port while it refuses.
int boundSocket(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    int yes = 1;
    // Both options must be set before bind, and on each socket of the port: SO_REUSEPORT is what
    // lets the holding socket and a new listener be bound at the same time.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("bind failed");
    }
    return fd;
}

}  // namespace

// Port 0 lets the kernel choose; getsockname reads back its choice, so that handleVanish can later
// reopen the same number. listenFd_ and port_ change only after listen has succeeded, so a throw
// leaves them as they were.
void FakeAnalyser::openListener(int port)
{
    const int fd = boundSocket(port);
    if (listen(fd, 4) != 0) {
        ::close(fd);
        throw std::runtime_error("listen failed");
    }
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    listenFd_ = fd;
    port_ = ntohs(address.sin_port);
}

// While away the port stays bound, so that no other listener of the machine
// (nor a connect's own end) can take it: connections are refused, as from an
// analyser that is switched off.
void FakeAnalyser::stopListening()
{
    if (listenFd_ < 0)
        return;
    // The hold is bound before the listener closes, so there is no moment at which the port is
    // free.
    if (holdFd_ < 0)
        holdFd_ = boundSocket(port_);
    ::close(listenFd_);
    listenFd_ = -1;
}

FakeAnalyser::FakeAnalyser()
{
    // The listener is open before the thread starts, so port() is valid and a connect can succeed
    // as soon as the constructor returns.
    openListener(0);

    int pipeFds[2];
    // Non-blocking at both ends: the drain loop in run() ends when the pipe is empty, and wake()
    // cannot hang on a full one.
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    thread_ = std::thread([this] { run(); });
}

// Without a listener port_ stays 0, and a non-negative ptyMaster_ marks the pty mode everywhere
// else. The master is borrowed: the destructor does not close it, so the pty has to outlive the
// serving thread.
FakeAnalyser::FakeAnalyser(const Pty& pty) : ptyMaster_(pty.master())
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("pipe failed");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    thread_ = std::thread([this] { run(); });
}

// The flag is set before the wake, so the round that follows the wake sees it. The join also waits
// out a responder or a paced reply still running. A second call finds nothing to join, which lets
// the destructor follow an explicit stop().
void FakeAnalyser::stop()
{
    stop_.store(true);
    wake();
    if (thread_.joinable())
        thread_.join();
}

FakeAnalyser::~FakeAnalyser()
{
    // The thread must have ended first, since it polls and reads the descriptors closed below.
    stop();
    const int client = clientFd_.exchange(-1);
    if (client >= 0)
        ::close(client);
    if (listenFd_ >= 0)
        ::close(listenFd_);
    if (holdFd_ >= 0)
        ::close(holdFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void FakeAnalyser::wake()
{
    const char byte = 1;
    // A write that fails because the pipe is full loses nothing: the unread bytes already make
    // poll return.
    [[maybe_unused]] const ssize_t w = ::write(wakeWrite_, &byte, 1);
}

void FakeAnalyser::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

void FakeAnalyser::setReplyDelay(int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    replyDelayMs_ = ms;
}

void FakeAnalyser::setLineSpeed(int baud)
{
    std::lock_guard<std::mutex> lock(mutex_);
    lineSpeed_ = baud;
}

// Runs on the caller's thread; writeMutex_ inside writePaced keeps these bytes from mixing with a
// reply in progress.
void FakeAnalyser::send(std::string_view bytes)
{
    writePaced(bytes);
}

std::vector<std::string> FakeAnalyser::frames() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
}

std::vector<std::string> FakeAnalyser::chunks() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return chunks_;
}

std::string FakeAnalyser::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

// The connection count stays, and so does a half-received frame: one begun before the clear is
// still recorded when its end arrives.
void FakeAnalyser::clearRecords()
{
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    chunks_.clear();
    received_.clear();
}

// Counts frames since the last clearRecords, not since the call, and returns at once if enough are
// there already. False means the time ran out.
bool FakeAnalyser::waitForFrames(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return frames_.size() >= count; });
}

bool FakeAnalyser::waitForBytes(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return received_.size() >= count; });
}

int FakeAnalyser::connections() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_;
}

bool FakeAnalyser::waitForConnections(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return connections_ >= count; });
}

// Not for use inside a responder: the serving thread would wait for itself and lose the full two
// seconds.
void FakeAnalyser::resetClient()
{
    resetRequested_.store(true);
    wake();
    // Done on the serving thread; wait until it happened.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (resetRequested_.load() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void FakeAnalyser::vanishFor(int ms)
{
    const auto back = Clock::now() + std::chrono::milliseconds(ms);
    // The time is stored before the requests. Otherwise the serving thread could close the
    // listener, find the time away already over and reopen it in the same round.
    backAtNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(back.time_since_epoch()).count());
    if (ptyMaster_ < 0) {
        // In this order: the serving thread that sees the reset sees the vanish too.
        vanishRequested_.store(true);
        resetRequested_.store(true);
    }
    wake();
}

void FakeAnalyser::comeBack()
{
    backAtNs_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
    wake();
}

bool FakeAnalyser::vanished() const
{
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return now < backAtNs_.load();
}

std::chrono::steady_clock::time_point FakeAnalyser::backAt() const
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(backAtNs_.load())));
}

// On the serving thread: the port that stopped listening with a vanish
// listens again once the time away is over.
void FakeAnalyser::handleVanish()
{
    // Nothing to do while still listening, on a pty (port 0) or before the time is over.
    if (listenFd_ >= 0 || port_ == 0 || vanished())
        return;
    try {
        openListener(port_);
    } catch (const std::runtime_error&) {
        return;  // the next round tries again
    }
    // The hold goes only after the new listener has the port, the mirror image of stopListening.
    if (holdFd_ >= 0) {
        ::close(holdFd_);
        holdFd_ = -1;
    }
}

void FakeAnalyser::writePaced(std::string_view bytes)
{
    int baud;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        baud = lineSpeed_;
    }
    // Taken after mutex_ is released, so a slow paced output does not block the record getters.
    // The descriptor is read under this lock and closed by run() under it too, so its number
    // cannot be reused during a write.
    std::lock_guard<std::mutex> lock(writeMutex_);
    const int fd = ptyMaster_ >= 0 ? ptyMaster_ : clientFd_.load();
    if (fd < 0)
        return;
    if (baud <= 0) {
        writeAll(fd, bytes.data(), bytes.size());
        return;
    }
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // At 10 bits per byte, 9600 baud is 960 bytes a second: 10 ms after the start 9.6 is cut
        // to 9, plus 1 makes 10 bytes due. The extra one sends the first byte without waiting.
        std::size_t due = static_cast<std::size_t>(seconds * baud / 10.0) + 1;
        if (due > bytes.size())
            due = bytes.size();
        if (due > sent) {
            writeAll(fd, bytes.data() + sent, due - sent);
            sent = due;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
}

// A read may end anywhere, so the unfinished line and frame are kept in members between calls. For
// "<<CC>", "5" and "1a2b<E>>" one frame of three lines results, line ends included; the CRC is not
// checked here.
void FakeAnalyser::onBytes(const char* data, std::size_t size)
{
    std::vector<std::string> complete;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        chunks_.emplace_back(data, size);
        received_.append(data, size);
    }
    for (std::size_t i = 0; i < size; ++i) {
        pendingLine_ += data[i];
        if (data[i] != '\n')
            continue;
        std::string text = pendingLine_;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        // A start line inside an open frame does not begin a new one; it is kept as a further line
        // of that frame.
        if (!inFrame_ && text == "<<CC>") {
            inFrame_ = true;
            frame_.clear();
        }
        if (inFrame_) {
            frame_ += pendingLine_;
            if (text.find("<E>>") != std::string::npos) {
                complete.push_back(frame_);
                inFrame_ = false;
            }
        }
        pendingLine_.clear();
    }
    for (const std::string& frame : complete) {
        Responder responder;
        int delay;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded and announced before the responder runs, so waitForFrames may return before
            // the reply is out.
            frames_.push_back(frame);
            responder = responder_;
            delay = replyDelayMs_;
        }
        changed_.notify_all();
        // Called without mutex_ held, so a responder may use the setters, the getters and
        // vanishFor.
        const std::string reply = responder ? responder(frame) : std::string();
        // Asked after the responder, because that may have called vanishFor itself; its own answer
        // is then dropped.
        if (reply.empty() || vanished())
            continue;
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        writePaced(reply);
    }
    // Wakes waitForBytes also when the read completed no frame.
    changed_.notify_all();
}

void FakeAnalyser::run()
{
    while (!stop_.load()) {
        if (resetRequested_.load()) {
            // Gone before the reset: a reconnect the reset sets off finds no listener.
            if (vanishRequested_.exchange(false))
                stopListening();
            const int client = clientFd_.exchange(-1);
            if (client >= 0) {
                linger hard{1, 0};  // close with a reset, not a polite end
                setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                std::lock_guard<std::mutex> lock(writeMutex_);
                ::close(client);
            }
            // Cleared last: resetClient takes this as the sign that the old connection is closed.
            resetRequested_.store(false);
        }
        handleVanish();
        pollfd fds[3];
        int count = 0;
        fds[count++] = {wakeRead_, POLLIN, 0};
        // An index of -1 marks a descriptor that is not in this round's set.
        const int listenAt = listenFd_ >= 0 ? count : -1;
        if (listenFd_ >= 0)
            fds[count++] = {listenFd_, POLLIN, 0};
        const int dataFd = ptyMaster_ >= 0 ? ptyMaster_ : clientFd_.load();
        int dataAt = dataFd >= 0 ? count : -1;
        if (dataFd >= 0)
            fds[count++] = {dataFd, POLLIN, 0};
        const int pollMs = listenFd_ < 0 && ptyMaster_ < 0 ? 10 : 200;  // come back on time
        if (poll(fds, static_cast<nfds_t>(count), pollMs) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
            const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // One analyser, one link: a new connection replaces the old.
                const int old = clientFd_.exchange(client);
                if (old >= 0) {
                    std::lock_guard<std::mutex> lock(writeMutex_);
                    ::close(old);
                }
                // Its number may already name another file of the process.
                if (old == dataFd)
                    dataAt = -1;
                // What the old connection left unfinished must not run into the first frame of the
                // new one.
                pendingLine_.clear();
                inFrame_ = false;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    ++connections_;
                }
                changed_.notify_all();
            }
        }
        // Tests more than POLLIN: poll also reports hang-ups and errors, and the read below turns
        // them into an end of the connection.
        if (dataAt >= 0 && fds[dataAt].revents) {
            char buf[4096];
            const ssize_t r = ::read(dataFd, buf, sizeof buf);
            if (r > 0 && ptyMaster_ >= 0 && vanished()) {
                // Nobody there to hear it.
            } else if (r > 0) {
                onBytes(buf, static_cast<std::size_t>(r));
            } else if (ptyMaster_ < 0 && (r == 0 || (errno != EAGAIN && errno != EINTR))) {
                // The program closed its socket.
                int expected = dataFd;
                // Whoever takes the number out of clientFd_ closes it, so it is closed once.
                if (clientFd_.compare_exchange_strong(expected, -1)) {
                    std::lock_guard<std::mutex> lock(writeMutex_);
                    ::close(dataFd);
                }
            } else if (r <= 0) {
                // A pty whose other side is closed makes poll return at once and read fail; the
                // pause keeps the loop from spinning until it is opened again.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
}
