// A dial-up modem on a pseudo-terminal for the modem road: in command mode it
// echoes what it is sent and answers each AT command line with "OK" (or
// "ERROR" for a refused one); a dial brings "CONNECT 115200" after a delay,
// and from then on it passes the bytes through to a second pseudo-terminal,
// where the fake analyser listens, until "+++" returns it to command mode.
// A pseudo-terminal has no modem status lines: the port opener below fakes them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial_port.h"
#include "tests/support/pty.h"

class FakeModem {
public:
    FakeModem();
    ~FakeModem();
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    // The program's port: point a COM name at it.
    const Pty& line() const { return line_; }
    // The analyser's end of the call: the fake analyser serves its master.
    const Pty& analyserLine() const { return analyser_; }

    // A command line beginning with `prefix` is answered with "ERROR".
    void refuse(const std::string& prefix);
    // No answer at all, not even the echo.
    void setSilent(bool silent) { silent_ = silent; }
    void setEcho(bool echo) { echo_ = echo; }
    // How long a dial takes, and whether the far end answers it ("NO CARRIER" when not).
    void setDialDelayMs(int ms) { dialDelayMs_ = ms; }
    void setAnswers(bool answers) { answers_ = answers; }

    // Command lines received in command mode, without their CR.
    std::vector<std::string> commands() const;
    bool online() const { return online_.load(); }
    bool waitForCommand(const std::string& command, int timeoutMs) const;

private:
    void run();
    void commandByte(char c);
    void commandLine(const std::string& text);
    void toProgram(const std::string& bytes);

    Pty line_;
    Pty analyser_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> silent_{false};
    std::atomic<bool> echo_{true};
    std::atomic<int> dialDelayMs_{50};
    std::atomic<bool> answers_{true};
    std::atomic<bool> online_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> refused_;
    std::vector<std::string> commands_;

    // Modem thread only.
    std::string pending_;  // the command line being typed
    std::string escape_;   // "+" run seen while online
};

// A port whose modem status lines read as given, passing everything else to
// the device itself.
class ModemLinesPort : public platform::SerialPort {
public:
    ModemLinesPort(std::unique_ptr<platform::SerialPort> real, platform::ModemLines lines)
        : real_(std::move(real)), lines_(lines)
    {
    }
    bool modemStatus(platform::ModemLines& lines) override
    {
        lines = lines_;
        return true;
    }
    bool configure(int baud) override { return real_->configure(baud); }
    int read(char* buf, int n, int interByteMs, int totalMs) override
    {
        return real_->read(buf, n, interByteMs, totalMs);
    }
    int write(const char* buf, int n, int timeoutMs) override { return real_->write(buf, n, timeoutMs); }
    void close() override { real_->close(); }

private:
    std::unique_ptr<platform::SerialPort> real_;
    platform::ModemLines lines_;
};

// Installs an opener whose ports report these status lines.
void fakeModemLines(platform::ModemLines lines);
