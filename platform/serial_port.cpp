/*
 * Opens a terminal device by its "COMn" name and moves bytes through it within time limits.
 * openSerialPort passes the name to the installed opener or, without one, to openSerialDevice,
 * which finds the path, locks the device and wraps the descriptor in a PosixSerialPort. The
 * descriptor is non-blocking, so read and write wait in poll against a deadline on the monotonic
 * clock. Opening leaves the line settings alone, so configure has to come before the first
 * transfer.
 */
#include "serial_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/registry.h"
#include "platform/worker_thread.h"

namespace platform {

namespace {

// Owns the descriptor. After close fd_ is -1, and the calls return false or 0 instead of touching
// a number the system may have given to another file.
class PosixSerialPort : public SerialPort {
public:
    explicit PosixSerialPort(int fd) : fd_(fd) {}
    ~PosixSerialPort() override { close(); }

    bool modemStatus(ModemLines& lines) override
    {
        if (fd_ < 0)
            return false;
        int status = 0;
        if (ioctl(fd_, TIOCMGET, &status) != 0) {
            // No modem lines on this device (a pseudo-terminal): all off.
            if (errno == ENOTTY || errno == EINVAL) {
                lines = ModemLines{};
                return true;
            }
            return false;
        }
        lines.cts = (status & TIOCM_CTS) != 0;
        lines.dsr = (status & TIOCM_DSR) != 0;
        lines.rlsd = (status & TIOCM_CD) != 0;
        return true;
    }

    bool configure(int baud) override
    {
        if (fd_ < 0)
            return false;
        struct termios t;
        if (tcgetattr(fd_, &t) != 0)
            return false;
        kept_ = t;
        cfmakeraw(&t);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
        // CLOCAL makes the driver ignore the carrier line, so a cable without it still works;
        // CREAD turns the receiver on.
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        // With both at zero a terminal read never waits; the time-outs are kept by poll in read().
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (tcsetattr(fd_, TCSANOW, &t) != 0)
            return false;
        // The rate comes last: setSerialRate reads back the settings just written and changes only
        // the speed in them.
        return setSerialRate(fd_, baud);
    }

    int read(char* buf, int n, int interByteMs, int totalMs) override
    {
        if (fd_ < 0 || n <= 0)
            return 0;
        if (interByteMs < 0) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0)
                return 0;
            return takeReady(p.revents, buf, n);
        }
        const std::int64_t deadline = tickMs() + (totalMs > 0 ? totalMs : 0);
        int got = 0;
        std::int64_t lastByte = 0;
        while (got < n && !lost_) {
            const std::int64_t now = tickMs();
            const std::int64_t left = deadline - now;
            // Before the first byte only the total counts, then the gap as well: with interByteMs
            // 100, the last byte 30 ms ago and 500 ms left, the wait is min(70, 500) = 70 ms.
            const std::int64_t wait = got == 0 ? left : std::min<std::int64_t>(lastByte + interByteMs - now, left);
            if (wait <= 0 || stopRequested())
                break;
            pollfd p{fd_, POLLIN, 0};
            // Waits in slices of at most STOP_POLL_MS, so that a stop request is seen at the top
            // of the loop during a long wait.
            const int ready = poll(&p, 1, static_cast<int>(std::min<std::int64_t>(wait, STOP_POLL_MS)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                break;
            if (ready == 0) {
                // Only the gap or the total that was asked for ends the read.
                if (wait <= STOP_POLL_MS)
                    break;
                continue;
            }
            const int r = takeReady(p.revents, buf + got, n - got);
            if (r > 0) {
                got += r;
                lastByte = tickMs();
            }
        }
        return got;
    }

    // The deadline is looked at only when the driver takes no more bytes; a short write just
    // continues from done.
    int write(const char* buf, int n, int timeoutMs) override
    {
        if (fd_ < 0 || n <= 0)
            return 0;
        const std::int64_t deadline = tickMs() + std::max(timeoutMs, 0);
        int done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd_, buf + done, static_cast<size_t>(n - done));
            if (w > 0) {
                done += static_cast<int>(w);
                continue;
            }
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0 && errno != EAGAIN) {
                lost_ = true;
                break;
            }
            if (w < 0) {
                // The driver's queue is full: wait until it drains, not for ever.
                const std::int64_t left = deadline - tickMs();
                if (left <= 0)
                    break;
                pollfd p{fd_, POLLOUT, 0};
                const int ready = poll(&p, 1, static_cast<int>(left));
                if (ready < 0 && errno != EINTR)
                    break;
                if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
                    lost_ = true;
                    break;
                }
                // After a time-out the write is tried once more, and the loop ends when the queue
                // is still full and no time is left.
                continue;
            }
            break;
        }
        return done;
    }

    void close() override
    {
        if (fd_ >= 0) {
            ::close(fd_);  // also releases the flock
            fd_ = -1;
        }
    }

    bool lost() const override { return lost_; }

private:
    // Reads what poll reported; a hang-up or an error marks the device lost
    // (a hung-up terminal reads as an end of file).
    int takeReady(short revents, char* buf, int n)
    {
        // Bytes that came before a hang-up are still delivered; the device counts as lost at the
        // first read that finds none. Call this only after poll has reported the descriptor,
        // because an idle line can also read as 0 and would be taken for lost.
        for (;;) {
            const ssize_t r = ::read(fd_, buf, static_cast<size_t>(n));
            if (r > 0)
                return static_cast<int>(r);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 && errno == EAGAIN && !(revents & (POLLHUP | POLLERR | POLLNVAL)))
                return 0;
            lost_ = true;
            return 0;
        }
    }

    int fd_;
    bool lost_ = false;
    struct termios kept_ {};  // the driver's settings as read at the last configure
};

std::mutex openerMutex;
SerialOpener installedOpener;

// "COMn" with n from 1: n, else 0.
int portNumber(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
        return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        const char c = name[i];
        // The bound keeps n from overflowing on a long row of digits: n is at most 1000 before the
        // next step, so at most 10009 after it.
        if (c < '0' || c > '9' || n > 1000)
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

void setSerialOpener(SerialOpener opener)
{
    std::lock_guard<std::mutex> lock(openerMutex);
    installedOpener = std::move(opener);
}

std::unique_ptr<SerialPort> openSerialPort(const std::string& name)
{
    SerialOpener opener;
    {
        std::lock_guard<std::mutex> lock(openerMutex);
        // Copied so that the opener runs without the lock; one that called setSerialOpener itself
        // would otherwise deadlock.
        opener = installedOpener;
    }
    return opener ? opener(name) : openSerialDevice(name);
}

std::string serialDevicePath(const std::string& name)
{
    std::string path;
    // The option wins over the table and also gives a device to names the table lacks, such as
    // COM12.
    if (regReadPath(name.c_str(), path) && !path.empty())
        return path;
    const int n = portNumber(name);
    char device[32];
    // COM6, for example, becomes /dev/ttyUSB1. A name that portNumber rejects gives 0 and falls
    // through to the empty path.
    if (n >= 1 && n <= 4)
        std::snprintf(device, sizeof device, "/dev/ttyS%d", n - 1);
    else if (n >= 5 && n <= 8)
        std::snprintf(device, sizeof device, "/dev/ttyUSB%d", n - 5);
    else if (n >= 9 && n <= 11)
        std::snprintf(device, sizeof device, "/dev/ttyACM%d", n - 9);
    else
        return {};
    return device;
}

std::unique_ptr<SerialPort> openSerialDevice(const std::string& name)
{
    const std::string path = serialDevicePath(name);
    if (path.empty())
        return nullptr;
    // O_NONBLOCK also keeps open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Drops bytes left from before the opening, and only once the lock is held, so that a port
    // another program has locked keeps its data.
    tcflush(fd, TCIOFLUSH);
    return std::make_unique<PosixSerialPort>(fd);
}

// Looks at the device node without opening it, so a port in use counts as existing too.
bool serialPortExists(int n)
{
    const std::string path = serialDevicePath("COM" + std::to_string(n));
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace platform
