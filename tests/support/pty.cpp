/*
 * Opens a raw pseudo-terminal pair and moves bytes through its non-blocking master end. Both
 * public reads share one poll loop and differ in what ends it early: silence, or the caller's
 * predicate. A port is tied to the slave by storing the slave's path as that port's option.
 */
#include "pty.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QSettings>
#include <QString>

#include "platform/registry.h"

Pty::Pty()
{
    struct termios raw {};
    cfmakeraw(&raw);
    // The struct starts zeroed, so these must be set: CLOCAL ignores modem control lines, CREAD
    // enables the receiver.
    raw.c_cflag |= CLOCAL | CREAD;
    char name[128] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    slavePath_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // A full or empty master now gives EAGAIN instead of blocking; the write and read loops rely
    // on that.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty()
{
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void Pty::assignTo(int n) const
{
    pointComAt(n, slavePath_);
}

void Pty::writeMaster(std::string_view bytes) const
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EAGAIN) {
            // Wait up to 100 ms for room, then retry the unwritten rest.
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        } else if (!(w < 0 && errno == EINTR)) {
            throw std::runtime_error("write to the pty master failed");
        }
    }
}

std::string Pty::readMaster(int timeoutMs, int idleMs) const
{
    return read(timeoutMs, idleMs, [](const std::string&) { return false; });
}

std::string Pty::readMasterUntil(int timeoutMs, const std::function<bool(const std::string&)>& done) const
{
    // A negative idle time switches the silence rule off, so a pause between bytes does not end
    // the read.
    return read(timeoutMs, -1, done);
}

std::string Pty::read(int timeoutMs, int idleMs, const std::function<bool(const std::string&)>& done) const
{
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string got;
    while (!done(got)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{master_, POLLIN, 0};
        // The first byte may take all the time left, later ones only idleMs: with 1000 and 50, a
        // reply may start after 900 ms, but 50 ms of silence then ends it.
        const int wait = got.empty() || idleMs < 0 ? static_cast<int>(left) : std::min<int>(idleMs, static_cast<int>(left));
        if (poll(&p, 1, wait) <= 0)
            break;
        char buf[512];
        const ssize_t r = ::read(master_, buf, sizeof buf);
        if (r > 0)
            got.append(buf, static_cast<std::size_t>(r));
        else if (!(r < 0 && (errno == EAGAIN || errno == EINTR)))
            break;
    }
    return got;
}

void pointComAt(int n, const std::string& path)
{
    const std::string name = "COM" + std::to_string(n);
    if (path.empty()) {
        QSettings settings(QStringLiteral("ZUR"), QStringLiteral("winKX6"));
        settings.remove(QString::fromLatin1(name.c_str()));
        settings.sync();
        return;
    }
    regWriteString(name.c_str(), path);
}
