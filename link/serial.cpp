#include "serial.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/checked_file.h"
#include "data/messages.h"
#include "link/com_queue.h"
#include "link/input_ring.h"
#include "link/protocol.h"
#include "link/timings.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "platform/worker_thread.h"

constinit LinkState linkState;

namespace {

constexpr int OUTPUT_LIMIT = OUTPUT_BUFFER_SIZE - 1;  // content + text may not reach this
constexpr int READ_CHUNK = 16;
constexpr int MODEM_BAUD = 115200;
constexpr char TRACE_FILE[] = "MSGLOG.txt";
constexpr int TCP_MIN_WAIT_MS = 5;
// The shortest connect attempt of a reopen whose time is up: it still needs
// one failure to pass on.
constexpr int TCP_LAST_ATTEMPT_MS = 100;
// An analyser that keeps talking must not hold a transaction's start for ever.
constexpr int STALE_MAX_READS = 256;

std::unique_ptr<platform::SerialPort> comPort;

// The trace file is opened by the link's owner and written by every thread
// that constructs a transaction.
std::recursive_mutex traceMutex;
std::atomic<bool> traceMasked{false};

void closeTrace()
{
    std::lock_guard<std::recursive_mutex> lock(traceMutex);
    if (linkState.msgLog) {
        std::fclose(linkState.msgLog);
        linkState.msgLog = nullptr;
    }
}

// Created anew and readable by its owner only: the trace shows every value sent.
void createTrace()
{
    std::lock_guard<std::recursive_mutex> lock(traceMutex);
    closeTrace();
    const int fd = ::open(TRACE_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    fchmod(fd, 0600);  // an older file may have been readable by others
    linkState.msgLog = fdopen(fd, "w");
    if (!linkState.msgLog) {
        ::close(fd);
        return;
    }
    std::setvbuf(linkState.msgLog, nullptr, _IONBF, 0);
}

// Each entry goes whole or not at all: on a full disk no cut piece is left
// for the next entry to be glued to.
void traceSent(const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(traceMutex);
    if (!linkState.msgLogOn || !linkState.msgLog)
        return;
    std::string entry = std::strcmp(text, "<<CC>") == 0 ? "SEND: " : "      ";
    if (std::strcmp(text, "\r\n") == 0)
        entry += text;
    else
        entry += "'" + (traceMasked.load() ? std::string(std::strlen(text), '*') : std::string(text)) + "'";
    filetext::appendWhole(linkState.msgLog, entry);
}

// One lost link shows its first socket error; what follows until the socket
// is open again (further errors, reopens that fail) goes to the trace, and the
// operation that met the loss reports its own failure.
std::atomic<bool> lossShown{false};

void reportSocketError(const platform::SocketError& error)
{
    if (lossShown.exchange(true))
        traceLink("%s\nTrying to reconnect...\n", error.what());
    else
        selCon().Alert("%s\nTrying to reconnect...", error.what());
}

// The head transaction's socket is gone (see TcomIO::socketLost).
void noteSocketLost()
{
    if (TcomIO* head = comQueue.load(std::memory_order_acquire)) {
        head->socketLost = true;
        head->failed = true;
    }
}

bool headLostSocket()
{
    const TcomIO* head = comQueue.load(std::memory_order_acquire);
    return head && head->socketLost;
}

// Room for the next read at the write position: never up to the oldest saved
// position (or read), across the wrap too.
int ringRoom()
{
    const char* limit = linkState.com.savedCount > 0 ? linkState.com.saved[0] : linkState.com.read;
    int room;
    if (limit > linkState.com.write) {
        room = static_cast<int>(limit - linkState.com.write) - 1;
    } else {
        room = static_cast<int>(linkState.com.last - linkState.com.write) + 1;
        if (limit == linkState.com.buf)
            --room;
    }
    return room < READ_CHUNK ? room : READ_CHUNK;
}

// A device that hung up is closed; the link stays a serial link at its rate,
// and the next transaction opens the port again (beginTransactionIo).
void closeIfLost()
{
    if (!comPort || !comPort->lost())
        return;
    traceLink("COM%d lost\n", linkState.comIndex + 1);
    comPort->close();
    comPort.reset();
}

int readSerial(int room, int timeoutMs)
{
    // On the analyser link a read returns with the bytes that have come: the
    // line reader asks again at once, and waiting out a 100 ms gap after the
    // last byte of every reply would add that gap to every exchange. A modem's
    // replies are judged per read, so there the gap still ends a read.
    int n;
    if (timeoutMs >= 1)
        n = comPort->read(linkState.com.write, room, linkState.modemLink ? linkTimings.modemByteGapMs : 0,
                          linkTimings.serialByteMs * room + timeoutMs);
    else
        n = comPort->read(linkState.com.write, room, -1, 0);
    closeIfLost();
    return n;
}

// One use of the socket by the head transaction: the socket is reopened
// first when it is closed, and a socket error closes it, ends the
// transaction's use of the link and is shown once for the loss.
template <typename Use>
int useSocket(Use use)
{
    platform::TcpClientSocket& socket = CS();
    // Nothing more for a transaction whose socket was lost: no reply to what
    // it sent can come on a new one.
    if (headLostSocket())
        return 0;
    if (!socket.active())
        tcpOpenFor(linkTimings.tcpReopenMs);
    try {
        if (!socket.active() || !socket.connected())
            return 0;
        return use(socket);
    } catch (const platform::SocketError& error) {
        socket.close();
        noteSocketLost();
        reportSocketError(error);
        return 0;
    } catch (...) {
        if (linkState.tcpConnecting)
            return 0;
        socket.close();
        throw;
    }
}

int readTcp(int room, int timeoutMs)
{
    return useSocket([&](platform::TcpClientSocket& socket) {
        // Every wait is as long as its caller asked, as on the serial port.
        if (!socket.waitForData(std::max(timeoutMs, TCP_MIN_WAIT_MS)))
            return 0;
        return socket.read(linkState.com.write, room, linkTimings.tcpReadMs);
    });
}

// The frame's time at the line rate (10 bits a byte) and a margin: a stalled
// port must not hold the queue for ever.
int serialWriteMs(int bytes)
{
    const int baud = linkState.comBaud > 0 ? linkState.comBaud : 9600;
    return static_cast<int>(static_cast<std::int64_t>(bytes) * 10 * 1000 / baud) + linkTimings.serialWriteMarginMs;
}

// A pause between connect attempts that ends early on a cancel.
void pauseUnlessCancelled(int ms, const std::function<bool()>& cancelled)
{
    const std::int64_t end = platform::tickMs() + ms;
    for (;;) {
        const std::int64_t left = end - platform::tickMs();
        if (left <= 0 || cancelled())
            return;
        platform::sleepMs(static_cast<int>(std::min<std::int64_t>(left, platform::STOP_POLL_MS)));
    }
}

// Whatever waits in the socket: dropped. A socket whose peer has closed is
// closed now, so that the transaction reopens it before it sends.
int dropSocketInput(char* buf, int size)
{
    platform::TcpClientSocket& socket = CS();
    if (!socket.active())
        return 0;
    int dropped = 0;
    try {
        for (int pass = 0; pass < STALE_MAX_READS && socket.waitForData(0); ++pass)
            dropped += socket.read(buf, size, 0);
    } catch (const platform::SocketError& error) {
        socket.close();
        reportSocketError(error);
    }
    return dropped;
}

int dropSerialInput(char* buf, int size)
{
    int dropped = 0;
    for (int pass = 0; pass < STALE_MAX_READS && comPort; ++pass) {
        const int n = comPort->read(buf, size, -1, 0);
        closeIfLost();
        if (n <= 0)
            break;
        dropped += n;
    }
    return dropped;
}

// A serial device that hung up comes back as the socket does: quietly, at
// the rate in use. A modem's call is gone with it, so a modem is not reopened.
void reopenLostPort()
{
    if (linkState.linkMode != LinkMode::Serial || comPort || linkState.comBaud <= 0 || linkState.modemLink ||
        platform::stopRequested())
        return;
    std::unique_ptr<platform::SerialPort> port = platform::openSerialPort("COM" + std::to_string(linkState.comIndex + 1));
    if (!port || !port->configure(linkState.comBaud))
        return;
    comPort = std::move(port);
    traceLink("COM%d reopened\n", linkState.comIndex + 1);
    platform::sleepMs(linkTimings.openSettleMs);
}

}  // namespace

platform::TcpClientSocket& CS()
{
    static platform::TcpClientSocket socket;
    return socket;
}

bool comHandleOpen()
{
    return comPort != nullptr;
}

bool linkGone()
{
    switch (linkState.linkMode) {
    case LinkMode::Serial:
        return !comPort;
    case LinkMode::Tcp:
        return headLostSocket();
    case LinkMode::None:
        break;
    }
    return true;
}

void initOutputBuffer()
{
    linkState.outputBuffer.length = 0;
    linkState.outputBuffer.data[0] = '\0';
    linkState.outputBuffer.depth = 0;
}

int openComPort(std::uint8_t index, int baud)
{
    if (linkState.msgLogOn)
        createTrace();
    else
        closeTrace();
    if (comPort)
        closeLink();
    linkState.linkMode = LinkMode::Serial;
    linkState.comBaud = 0;
    linkState.comIndex = index;
    if (baud % 9600 != 0)
        return -2;

    comPort = platform::openSerialPort("COM" + std::to_string(index + 1));
    if (!comPort)
        return 0;
    platform::ModemLines lines;
    if (!comPort->modemStatus(lines))
        return 0;
    int rate = baud;
    if (linkState.modemLink == 1) {
        if (!lines.cts || !lines.dsr || lines.rlsd)
            return -1;
        rate = MODEM_BAUD;
    }
    if (!comPort->configure(rate))
        return 0;
    initInputBuffer(linkState.com);
    linkState.comBaud = rate;
    platform::sleepMs(linkTimings.openSettleMs);
    return 1;
}

bool tcpOpen(int seconds, const std::function<bool()>& cancelled)
{
    return tcpOpenFor(static_cast<std::int64_t>(seconds) * 1000, cancelled);
}

bool tcpOpenFor(std::int64_t ms, const std::function<bool()>& cancelledByCaller)
{
    platform::TcpClientSocket& socket = CS();
    // A worker asked to stop gives up as a cancel does.
    const std::function<bool()> cancelled = [&] {
        return platform::stopRequested() || (cancelledByCaller && cancelledByCaller());
    };
    const std::int64_t deadline = platform::tickMs() + ms;
    // An attempt that fails as the one before did shows no second box.
    int lastCode = 0;
    // A reopen after a lost link shows nothing of its own: the loss has shown
    // its box, and the operation that waited reports its failure.
    const bool quiet = lossShown.load();
    for (;;) {
        // The whole reopen keeps to its time: no attempt may run past it.
        int attemptMs = socket.connectTimeoutMs;
        if (ms > 0) {
            const std::int64_t left = deadline - platform::tickMs();
            attemptMs = static_cast<int>(std::clamp<std::int64_t>(left, TCP_LAST_ATTEMPT_MS, attemptMs));
        }
        try {
            socket.open(attemptMs, quiet ? platform::TcpClientSocket::QUIET_ALL : lastCode, cancelled);
        } catch (const platform::SocketError& error) {
            if (quiet || error.code() == lastCode)
                traceLink("%s\n", error.what());
            lastCode = error.code();
            if (platform::tickMs() >= deadline && !cancelled()) {
                if (quiet)
                    traceLink("%s\nFailed to connect!\n", error.what());
                else
                    selCon().Alert("%s\nFailed to connect!", error.what());
                throw;
            }
        }
        if (socket.active()) {
            lossShown.store(false);
            platform::sleepMs(linkTimings.openSettleMs);
            return true;
        }
        if (cancelled())
            return false;
        pauseUnlessCancelled(linkTimings.tcpRetryPauseMs, cancelled);
    }
}

void openTcpLink(const std::function<bool()>& cancelled)
{
    {
        std::lock_guard<std::recursive_mutex> lock(traceMutex);
        if (linkState.msgLogOn && !linkState.msgLog)
            createTrace();
    }
    linkState.linkMode = LinkMode::Tcp;
    initInputBuffer(linkState.com);
    lossShown.store(false);  // a connection the user asks for shows its failure
    tcpOpen(0, cancelled);
}

int closeLink()
{
    if (comPort) {
        comPort->close();
        comPort.reset();
    }
    CS().close();
    linkState.linkMode = LinkMode::None;
    lossShown.store(false);
    return 0;
}

int readLink(int timeoutMs)
{
    const int room = ringRoom();
    if (room < 1) {
        linkState.com.flags |= INPUT_RING_FULL;
        return 0;
    }
    linkState.com.flags &= static_cast<std::uint8_t>(~INPUT_NO_DATA);

    int n;
    if (linkState.linkMode == LinkMode::Serial && comPort)
        n = readSerial(room, timeoutMs);
    else if (linkState.linkMode == LinkMode::Tcp)
        n = readTcp(room, timeoutMs);
    else
        return -1;

    if (n > 0) {
        linkState.com.write += n;
        if (linkState.com.write > linkState.com.last)
            linkState.com.write = linkState.com.buf + (linkState.com.write - linkState.com.last - 1);
    } else {
        n = 0;
        linkState.com.flags |= INPUT_NO_DATA;
    }
    return n;
}

int inputCharWaitMs()
{
    return linkState.linkMode == LinkMode::Tcp ? linkTimings.tcpCharMs : linkTimings.serialCharMs;
}

int putOutput(OutputBuffer& buffer, const char* text, int length)
{
    if (length <= 0)
        length = static_cast<int>(std::strlen(text));
    if (length <= 0)
        return 0;
    if (buffer.length + length >= OUTPUT_LIMIT) {
        buffer.length = 0;
        buffer.data[0] = '\0';
        return -1;
    }
    std::memcpy(buffer.data + buffer.length, text, static_cast<std::size_t>(length));
    buffer.length += length;
    buffer.data[buffer.length] = '\0';
    if (buffer.depth > 0)
        return 0;
    return writeOutput(buffer);
}

int writeOutput(OutputBuffer& buffer)
{
    if (buffer.length <= 0)
        return 0;
    // The content leaves the buffer on every road out, a throw included: a
    // frame that did not go now must never go ahead of a later transaction's.
    struct Emptied {
        OutputBuffer& buffer;
        ~Emptied()
        {
            buffer.length = 0;
            buffer.data[0] = '\0';
        }
    } emptied{buffer};
    int written = 0;
    if (linkState.linkMode == LinkMode::Serial) {
        if (comPort)
            written = comPort->write(buffer.data, buffer.length, serialWriteMs(buffer.length));
        closeIfLost();
    } else if (linkState.linkMode == LinkMode::Tcp) {
        written = useSocket([&](platform::TcpClientSocket& socket) {
            return socket.write(buffer.data, buffer.length, linkTimings.tcpWriteMs);
        });
    }
    return written;
}

void beginTransactionIo()
{
    reopenLostPort();
    // Bytes waiting before the first request goes out answer nobody in this
    // transaction: a reply that came after its own request gave up.
    char stale[READ_CHUNK * 16];
    int dropped = 0;
    if (linkState.linkMode == LinkMode::Serial)
        dropped = dropSerialInput(stale, sizeof stale);
    else if (linkState.linkMode == LinkMode::Tcp)
        dropped = dropSocketInput(stale, sizeof stale);
    if (dropped > 0)
        traceLink("COM: Dropped %d stale bytes\n", dropped);
    initInputBuffer(linkState.com);
}

int flushOutput()
{
    writeOutput(linkState.outputBuffer);
    return 1;
}

void outputFrameBegin()
{
    ++linkState.outputBuffer.depth;
}

void outputFrameEnd()
{
    if (linkState.outputBuffer.depth > 0)
        --linkState.outputBuffer.depth;
    if (linkState.outputBuffer.depth == 0)
        writeOutput(linkState.outputBuffer);
}

void sendText(const char* text)
{
    if (!text || !*text)
        return;
    progressStep(1);
    traceSent(text);
    putOutput(linkState.outputBuffer, text, 0);
}

void putLine(const char* text)
{
    sendText(text);
    sendText("\r\n");
    codecState.txCRC = crcText(codecState.txCRC, text);
}

void setTraceMasked(bool masked)
{
    traceMasked.store(masked);
}

void traceLink(const char* format, ...)
{
    std::lock_guard<std::recursive_mutex> lock(traceMutex);
    if (!linkState.msgLog)
        return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length > 0) {
        std::string entry(static_cast<std::size_t>(length), '\0');
        std::vsnprintf(entry.data(), entry.size() + 1, format, again);
        filetext::appendWhole(linkState.msgLog, entry);
    }
    va_end(again);
}

void LinkState::reset()
{
    closeLink();
    closeTrace();
    linkMode = LinkMode::None;
    comIndex = -1;
    comBaud = 0;
    modemLink = 0;
    tcpConnecting = 0;
    msgLogOn = 0;
    initOutputBuffer();
    initInputBuffer(com);
    lastInputChar = 0;
    demoMode = 0;
    demoSettingsFile.clear();
    demoReadingsFile.clear();
    backgroundRecord = ReadingsRecord{};
    comBaudIndex = 0;
    lossShown = false;
    traceMasked = false;
}
