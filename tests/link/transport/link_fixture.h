// Common ground of the transport tests: a clean link before and after every
// test, and a serial port wrapper that fakes the modem status lines and counts
// writes while the bytes still go through a real pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "link/timings.h"
#include "platform/serial_port.h"

struct PortScript {
    platform::ModemLines lines;
    bool statusFails = false;
    bool configureFails = false;
    std::atomic<int> writes{0};
    std::atomic<int> configuredRate{0};
};

// Delegates to the real device of the name, under the script's modem lines.
class ScriptedPort : public platform::SerialPort {
public:
    ScriptedPort(std::unique_ptr<platform::SerialPort> inner, PortScript& script)
        : inner_(std::move(inner)), script_(script)
    {
    }
    bool modemStatus(platform::ModemLines& lines) override
    {
        if (script_.statusFails)
            return false;
        lines = script_.lines;
        return true;
    }
    bool configure(int baud) override
    {
        script_.configuredRate = baud;
        return !script_.configureFails && inner_->configure(baud);
    }
    int read(char* buf, int n, int interByteMs, int totalMs) override
    {
        return inner_->read(buf, n, interByteMs, totalMs);
    }
    int write(const char* buf, int n, int timeoutMs) override
    {
        ++script_.writes;
        return inner_->write(buf, n, timeoutMs);
    }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<platform::SerialPort> inner_;
    PortScript& script_;
};

// Installs a scripted opener for the test's life.
inline void installScriptedOpener(PortScript& script)
{
    platform::setSerialOpener([&script](const std::string& name) -> std::unique_ptr<platform::SerialPort> {
        auto inner = platform::openSerialDevice(name);
        if (!inner)
            return nullptr;
        return std::make_unique<ScriptedPort>(std::move(inner), script);
    });
}

// Every test starts and ends with no link, empty buffers and the trace off.
class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetLink();
        linkTimings.openSettleMs = 0;  // no part of what these tests time
    }
    void TearDown() override
    {
        resetLink();
        linkTimings.openSettleMs = savedSettleMs_;
    }
    static void resetLink();

private:
    const int savedSettleMs_ = linkTimings.openSettleMs;
};

// Runs the test in a temporary current folder (where the trace file goes).
class InTempFolder {
public:
    InTempFolder();
    ~InTempFolder();
    std::string path(const char* name) const;

private:
    std::string previous_;
    std::string folder_;
};
