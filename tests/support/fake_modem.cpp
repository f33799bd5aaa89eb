/*
 * Runs a small modem on one thread that polls two pseudo-terminals, the program's and the
 * analyser's. While online_ is false, bytes from the program gather in commandByte until a CR
 * passes the line to commandLine, which answers it; a successful dial sets online_, and bytes then
 * flow both ways. Tests steer it through atomics and, under mutex_, the refused prefixes and the
 * command record.
 */
#include "fake_modem.h"

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <unistd.h>

namespace {

void writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
        } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
            // A full terminal buffer gives EAGAIN on the non-blocking master, so wait up to 100 ms
            // for space and try again. Any other error drops the rest.
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

}  // namespace

FakeModem::FakeModem()
{
    // Started in the body because thread_ is declared before the flags, mutex and strings that
    // run() uses; in the initialiser list it could run before they exist.
    thread_ = std::thread([this] { run(); });
}

FakeModem::~FakeModem()
{
    {
        // Setting stop_ under the mutex keeps a dial from missing the wake-up between testing
        // stop_ and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FakeModem::refuse(const std::string& prefix)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refused_.push_back(prefix);
}

std::vector<std::string> FakeModem::commands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

bool FakeModem::waitForCommand(const std::string& command, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        for (const auto& c : commands_)
            if (c == command)
                return true;
        return false;
    });
}

void FakeModem::toProgram(const std::string& bytes)
{
    writeAll(line_.master(), bytes);
}

void FakeModem::run()
{
    char buf[512];
    while (!stop_) {
        // A short poll, so that the destructor's stop is seen soon.
        pollfd p[2] = {{line_.master(), POLLIN, 0}, {analyser_.slave(), POLLIN, 0}};
        if (poll(p, 2, 50) <= 0)
            continue;
        if (p[0].revents & POLLIN) {
            const ssize_t r = ::read(line_.master(), buf, sizeof buf);
            for (ssize_t i = 0; i < r; ++i) {
                const char c = buf[i];
                if (!online_) {
                    commandByte(c);
                    continue;
                }
                // "+++" ends the call's data and brings back the command mode.
                if (c == '+') {
                    // A "+" is held back until the run is decided: for "a++b" the "++" goes out
                    // just before "b", so the analyser sees the bytes in order.
                    escape_ += c;
                    if (escape_ == "+++") {
                        escape_.clear();
                        online_ = false;
                        toProgram("\r\nOK\r\n");
                    }
                    continue;
                }
                if (!escape_.empty()) {
                    writeAll(analyser_.slave(), escape_);
                    escape_.clear();
                }
                writeAll(analyser_.slave(), std::string(1, c));
            }
        }
        if (p[1].revents & POLLIN) {
            const ssize_t r = ::read(analyser_.slave(), buf, sizeof buf);
            // Read even when offline, so that what the analyser sends between calls is dropped and
            // does not turn up in the next one.
            if (r > 0 && online_)
                toProgram(std::string(buf, static_cast<std::size_t>(r)));
        }
    }
}

void FakeModem::commandByte(char c)
{
    if (silent_)
        return;
    if (echo_)
        toProgram(std::string(1, c));
    // Dropped after the echo, so a line ended by CR LF leaves no LF at the head of the next
    // command.
    if (c == '\n')
        return;
    if (c != '\r') {
        pending_ += c;
        return;
    }
    std::string text;
    text.swap(pending_);
    if (!text.empty())
        commandLine(text);
}

void FakeModem::commandLine(const std::string& text)
{
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(text);
        // Refusing "ATD" also refuses "ATDT5". The line is already recorded, so commands() shows
        // refused lines too.
        for (const auto& prefix : refused_)
            refused = refused || text.compare(0, prefix.size(), prefix) == 0;
    }
    changed_.notify_all();
    if (refused) {
        toProgram("\r\nERROR\r\n");
        return;
    }
    if (text.compare(0, 3, "ATD") == 0) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The wait releases the mutex, so commands() still works during a dial; true means the
            // modem is being destroyed.
            if (changed_.wait_for(lock, std::chrono::milliseconds(dialDelayMs_.load()), [this] { return stop_.load(); }))
                return;
        }
        if (!answers_) {
            toProgram("\r\nNO CARRIER\r\n");
            return;
        }
        toProgram("\r\nCONNECT 115200\r\n");
        // Bytes behind the dial's CR, even from the same read, now count as call data.
        online_ = true;
        return;
    }
    toProgram("\r\nOK\r\n");
}

void fakeModemLines(platform::ModemLines lines)
{
    platform::setSerialOpener([lines](const std::string& name) -> std::unique_ptr<platform::SerialPort> {
        auto real = platform::openSerialDevice(name);
        if (!real)
            return nullptr;
        return std::make_unique<ModemLinesPort>(std::move(real), lines);
    });
}
