// The serial port behind the link: opened by its "COMn" name, raw 8N1 at one
// rate, reads with the inter-byte and total time-outs of the transport. The
// opener is replaceable so that a test can fake the modem status lines, which
// a pseudo-terminal cannot report.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct ModemLines {
    bool cts = false;
    bool dsr = false;
    bool rlsd = false;  // carrier detect
};

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // False when the status lines cannot be read. A device without modem
    // lines (a pseudo-terminal) reports them all off.
    virtual bool modemStatus(ModemLines& lines) = 0;

    // Reads the driver's settings afresh, keeps them, and writes them back as
    // raw 8N1 at the rate; flow control stays as the driver had it.
    virtual bool configure(int baud) = 0;

    // Reads up to n bytes. interByteMs < 0: only what the driver already holds.
    // Otherwise waits up to totalMs for the whole count, and returns early once
    // a gap between two bytes exceeds interByteMs, the device is lost or the
    // calling worker is asked to stop. Returns the bytes read.
    virtual int read(char* buf, int n, int interByteMs, int totalMs) = 0;

    // Writes all n bytes as one piece, giving up after timeoutMs (a stalled
    // port); returns the bytes written, fewer when it gave up.
    virtual int write(const char* buf, int n, int timeoutMs) = 0;

    virtual void close() = 0;

    // The device has hung up or failed (a USB adapter pulled out): nothing
    // will come through this handle again.
    virtual bool lost() const { return false; }
};

using SerialOpener = std::function<std::unique_ptr<SerialPort>(const std::string& name)>;

// Installs the opener that openSerialPort uses; an empty one restores the
// real device opener.
void setSerialOpener(SerialOpener opener);

// Opens a port by its "COMn" name through the installed opener; null on failure.
std::unique_ptr<SerialPort> openSerialPort(const std::string& name);

// The real opener: the device of the name, read and write, exclusive (flock),
// flushed. Null when the name has no device, it is missing, not a terminal or
// already in use.
std::unique_ptr<SerialPort> openSerialDevice(const std::string& name);

// "COMn" -> device path: the option of that name when present, else the fixed
// table COM1..4 /dev/ttyS0..3, COM5..8 /dev/ttyUSB0..3, COM9..11 /dev/ttyACM0..2.
// Empty when the name has none.
std::string serialDevicePath(const std::string& name);

// Whether COMn maps to an existing device.
bool serialPortExists(int n);

// Any line rate on an open terminal (termios2 with BOTHER), and the rates it
// reports back.
bool setSerialRate(int fd, int baud);
bool serialRate(int fd, int& inBaud, int& outBaud);

}  // namespace platform
