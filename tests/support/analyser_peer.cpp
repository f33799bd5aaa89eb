/*
 * Plays the analyser's side of the link: it answers each raw frame from an in-memory image of the
 * instrument and can spoil chosen answers on demand. The link's serving thread hands a frame to
 * respond(), which checks it, lets reply() read or change state_, and passes the result through
 * applyFault(). The setters, called from the test's thread, take effect at the next frame, and
 * mutex_ keeps the two threads apart. A delay is only noted under that lock and slept out after it
 * is released. The end of the file opens the program's TCP link to a peer and fills the starting
 * image.
 */
#include "analyser_peer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "link/requests.h"
#include "link/serial.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "pty.h"

using fakeframes::Lines;

namespace {

// Group reads: request code -> reply code.
bool isGroupRead(int code)
{
    // Each group's reply code is its request code plus one, so the answer to read 24 carries 25,
    // the code that also writes that group. The log block, 62, is not listed because reply()
    // builds it separately.
    switch (code) {
    case 22: case 24: case 28: case 30: case 32: case 34: case 36: case 38: case 40:
    case 42: case 44: case 46: case 52: case 66:
        return true;
    default:
        return false;
    }
}

// A field the frame does not carry reads as 0.
std::int32_t intField(const Lines& fields, std::size_t i)
{
    return i < fields.size() ? static_cast<std::int32_t>(std::strtol(fields[i].c_str(), nullptr, 10)) : 0;
}

}  // namespace

AnalyserPeer::AnalyserPeer() : link_(std::make_unique<FakeAnalyser>())
{
    install();
}

// Only a pointer to the pty is kept, and respond() uses it for every frame, so the pty must
// outlive the peer.
AnalyserPeer::AnalyserPeer(const Pty& pty) : link_(std::make_unique<FakeAnalyser>(pty)), pty_(&pty)
{
    install();
}

AnalyserPeer::~AnalyserPeer()
{
    // The serving thread may be inside respond(), which reaches link_ too: it
    // ends before the state or the pointer goes.
    link_->stop();
    link_.reset();
}

void AnalyserPeer::install()
{
    // The image is filled before the responder is set, so no frame is answered from an empty one.
    fillPlausibleImage(state_.vars);
    link_->setResponder([this](const std::string& raw) {
        std::string answer = respond(raw);
        waitOutLateReply();
        return answer;
    });
}

// Outside the peer's lock, so that the test may look at the peer meanwhile.
void AnalyserPeer::waitOutLateReply()
{
    // Taking the delay and zeroing it in one step makes it hold back one reply only; the next is
    // late only if a fault sets it again.
    const int ms = lateMs_.exchange(0);
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The status goes to group writes and plain commands alike. A negative one does not keep a group
// write from being stored, but it does stop a log rewind.
void AnalyserPeer::setCommandStatus(int status)
{
    std::lock_guard<std::mutex> lock(mutex_);
    commandStatus_ = status;
}

// With no status set, CMD_SAVE gets no answer at all.
void AnalyserPeer::setSaveStatus(std::optional<int> status)
{
    std::lock_guard<std::mutex> lock(mutex_);
    saveStatus_ = status;
}

// A baud of 0 lifts the restriction. Without a pty the setting has no effect.
void AnalyserPeer::answerOnlyAt(int baud)
{
    std::lock_guard<std::mutex> lock(mutex_);
    onlyAtBaud_ = baud;
}

// One fault per code: a second call replaces the first, and it stays until clearFaults(). The
// first "after" answers still go out good; with after = 1 the first request succeeds and the
// second and later ones fail.
void AnalyserPeer::setFault(int code, Fault fault, int statusValue, int after)
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_[code] = {fault, statusValue, after};
}

void AnalyserPeer::clearRecords()
{
    link_->clearRecords();
    std::lock_guard<std::mutex> lock(mutex_);
    frameRates_.clear();
}

std::vector<int> AnalyserPeer::frameRates() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frameRates_;
}

// Empties the fault table only. faultMs_ keeps its value, and a link that has already vanished is
// not brought back by this.
void AnalyserPeer::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

// Raw data that does not split into a frame is left out, while a frame with a wrong checksum is
// still listed.
std::vector<fakeframes::Frame> AnalyserPeer::frames() const
{
    std::vector<fakeframes::Frame> out;
    for (const std::string& raw : link_->frames())
        if (auto frame = fakeframes::split(raw))
            out.push_back(*frame);
    return out;
}

std::vector<int> AnalyserPeer::codes() const
{
    std::vector<int> out;
    for (const auto& frame : frames())
        out.push_back(frame.code);
    return out;
}

std::string AnalyserPeer::status(int value) const
{
    return fakeframes::frame(254, {std::to_string(value)});
}

std::string AnalyserPeer::respond(const std::string& raw)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (pty_) {
        int in = 0, out = 0;
        platform::serialRate(pty_->slave(), in, out);
        // The rate is recorded before the check below, so frames ignored for a wrong rate are in
        // the list too.
        frameRates_.push_back(out);
        if (onlyAtBaud_ && out != onlyAtBaud_)
            return {};
    }
    // An unreadable frame has no code to look up, so this -2 is never altered by a fault.
    const auto frame = fakeframes::split(raw);
    if (!frame || !frame->crcOk)
        return status(-2);
    // The reply is built before the fault is applied, so a write whose answer is dropped or
    // corrupted has still changed state_.
    const std::string answer = applyFault(frame->code, reply(frame->code, frame->fields));
    bytesAnswered_ += answer.size();
    return answer;
}

std::string AnalyserPeer::applyFault(int code, const std::string& good)
{
    const auto it = faults_.find(code);
    // A request that gets no answer anyway does not use up the "after" count.
    if (it == faults_.end() || good.empty())
        return good;
    if (it->second.after > 0) {
        --it->second.after;
        return good;
    }
    switch (it->second.fault) {
    case Fault::None:
        return good;
    case Fault::Status:
        return status(it->second.status);
    case Fault::Corrupt: {
        // Flip the lowest bit of the checksum's last hex digit.
        std::string bad = good;
        const std::size_t end = bad.rfind("<E>>");
        char& digit = bad[end - 1];
        digit = digit == '0' ? '1' : digit == '1' ? '0' : digit == 'f' ? 'e' : static_cast<char>(digit ^ 1);
        return bad;
    }
    case Fault::Cut:
        return good.substr(0, good.size() / 2);
    case Fault::Drop:
        return {};
    case Fault::Garbage:
        return "\x01\x02noise without a frame\r\n";
    // The answer itself is good; waitOutLateReply() holds it back once respond() has released the
    // lock.
    case Fault::Delay:
        lateMs_ = faultMs_.load();
        return good;
    case Fault::Vanish:
        link_->vanishFor(faultMs_);
        return {};
    }
    return good;
}

// Reads and changes state_ without locking, so the caller must hold mutex_.
std::string AnalyserPeer::reply(int code, const Lines& f)
{
    using fakeframes::encode;
    using fakeframes::frame;
    if (isGroupRead(code)) {
        const int r = code + 1;
        switch (code) {
        case 22: return frame(r, encode(state_.errorLog));
        case 24: return frame(r, encode(state_.vars.guard));
        case 28: return frame(r, encode(state_.vars.info));
        case 30:
        case 32: {
            // A copy, so that numbering the answer leaves the stored rawCount alone.
            ReadingsRecord readings = state_.vars.readings;
            ++state_.readingsAsked;
            if (state_.numberReadings)
                readings.rawCount = state_.readingsAsked;
            Lines lines = fakeframes::encodeReadings(readings, code == 32);
            // An encoded line that matches a key exactly is sent as the test's own text instead,
            // which allows values the encoder would not write.
            for (std::string& line : lines) {
                const auto swap = state_.readingsTexts.find(line);
                if (swap != state_.readingsTexts.end())
                    line = swap->second;
            }
            return frame(r, lines);
        }
        case 34: return frame(r, encode(state_.vars.settings));
        case 36: return frame(r, encode(state_.vars.config));
        case 38: return frame(r, fakeframes::encodeTime(state_.clock));
        case 40: {
            SpectrumPoint points[SPECTRUM_POINTS]{};
            for (int i = 0; i < SPECTRUM_POINTS; ++i)
                points[i].backgr = state_.vars.backgr[i];
            return frame(r, fakeframes::encodeBackground(points));
        }
        case 42: case 44: case 46: return frame(r, encode(state_.vars.gasline[(code - 42) / 2]));
        case 52: return frame(r, encode(state_.laserStatus));
        case 66: return frame(r, encode(state_.inputs));
        }
    }
    // Group writes: the first status; CMD_SAVE brings the second.
    auto write = [&](auto& target) {
        // Decoding into a copy keeps the group whole when a field fails: the answer is -3 and
        // nothing is stored.
        auto copy = target;
        if (!fakeframes::decode(f, copy).empty())
            return status(-3);
        target = copy;
        return status(commandStatus_);
    };
    switch (code) {
    case CMD_SAVE:
        return saveStatus_ ? status(*saveStatus_) : std::string();
    case 25: return write(state_.vars.guard);
    case 29: return write(state_.vars.info);
    case 35: return write(state_.vars.settings);
    case 37: return write(state_.vars.config);
    case 43: case 45: case 47: return write(state_.vars.gasline[(code - 43) / 2]);
    case 41: {
        // The points are decoded in full first, so a bad frame leaves the stored background as it
        // was.
        SpectrumPoint points[SPECTRUM_POINTS]{};
        if (!fakeframes::decodeBackground(f, points).empty())
            return status(-3);
        for (int i = 0; i < SPECTRUM_POINTS; ++i)
            state_.vars.backgr[i] = points[i].backgr;
        return status(commandStatus_);
    }
    case 39: {
        std::uint32_t t = 0;
        if (!fakeframes::decodeTime(f, t).empty())
            return status(-3);
        state_.clock = t;
        return status(commandStatus_);
    }
    case 19: {
        CalibrationRequest request{};
        if (!fakeframes::decode(f, request).empty())
            return status(-3);
        state_.lastCalibration = request;
        return status(commandStatus_);
    }
    case 67: {
        InputsOutputs io{};
        if (!fakeframes::decode(f, io).empty())
            return status(-3);
        state_.lastOutputs = io;
        return status(commandStatus_);
    }
    case 69: {
        MeasureModeRecord mode{};
        if (!fakeframes::decode(f, mode).empty())
            return status(-3);
        state_.lastMeasureMode = mode;
        // Also put into the readings, so the next readings request reports the new mode.
        state_.vars.readings.measureMode = mode.mode;
        return status(commandStatus_);
    }
    case 64: case 65: case 72:
        state_.lastIntFrame.clear();
        for (std::size_t i = 0; i < f.size(); ++i)
            state_.lastIntFrame.push_back(intField(f, i));
        if (code == 64 && commandStatus_ >= 0 && !state_.lastIntFrame.empty()) {
            // A rewind moves the read position by its (negative) line count.
            const std::int64_t pos = std::int64_t(state_.syslogPos) + state_.lastIntFrame[0];
            // Signed arithmetic stops a long rewind at the start: from position 10, -4 gives 6 and
            // -20 gives 0, where an unsigned sum would wrap.
            state_.syslogPos = static_cast<std::size_t>(std::max<std::int64_t>(0, pos));
        }
        return status(commandStatus_);
    case 62: {
        // One block of the system log: its head, free text lines, the trailer.
        Lines lines;
        // Each block moves the read position on, even if a fault then spoils the answer. At the
        // end of the log the block has no lines.
        for (int n = 0; n < state_.syslogBlockLines && state_.syslogPos < state_.syslog.size(); ++n)
            lines.push_back(state_.syslog[state_.syslogPos++]);
        return state_.syslogPlainEnd ? fakeframes::frameWithTrailer(63, lines, "<E>>") : frame(63, lines);
    }
    default:
        // Plain commands: 11, 13, 14, 15, 16, 17, 18, 61, 70, 71 and anything unknown.
        return status(commandStatus_);
    }
}

// If the link does not open, this returns without waiting, and a wait that times out is not
// reported either.
void openTcpLinkTo(AnalyserPeer& peer)
{
    CS().host = "127.0.0.1";
    CS().port = peer.port();
    openTcpLink();
    // Taken by the analyser, not only waiting in its backlog: a port that
    // closes from now on closes this connection too.
    if (CS().active())
        peer.link().waitForConnections(1, 2000);
}

void fillPlausibleImage(InstrumentVars& vars, int mainMode)
{
    // Everything not set below is zero, whatever the image held before.
    vars = InstrumentVars{};
    InfoVars& info = vars.info;
    info.instSerNo = 12345;
    std::snprintf(info.passw, sizeof info.passw, "%s", "service");
    std::snprintf(info.laserID, sizeof info.laserID, "%s", "LD-7601 1578nm");
    std::snprintf(info.verName, sizeof info.verName, "%s", "HW 3.2");
    std::snprintf(info.progVer, sizeof info.progVer, "%s", "KX6 firmware #6.1f1-6");
    std::snprintf(info.calSign, sizeof info.calSign, "%s", "JS");
    info.calTime = 485784400u;
    std::snprintf(info.modemStr, sizeof info.modemStr, "%s", "AT&F");
    std::snprintf(info.IP.address, sizeof info.IP.address, "%s", "10.0.0.17");
    std::snprintf(info.IP.netmask, sizeof info.IP.netmask, "%s", "255.255.255.0");
    std::snprintf(info.IP.gateway, sizeof info.IP.gateway, "%s", "10.0.0.1");
    std::snprintf(info.IP.DHCPaddr, sizeof info.IP.DHCPaddr, "%s", "0.0.0.0");
    info.IP.AOportNo = 5001;

    SettingsVars& s = vars.settings;
    s.laserDC = 120;
    s.rampSlope = 2048;
    s.darkDelay = 250;
    s.modulation.amplitude = 2.5f;
    s.mainMode = mainMode;
    s.rawAvgs = 16;
    s.foldOrder = 4;
    s.dhSignCorrect = 1;
    s.laserTempSet = 1.25f;

    vars.guard.maxLaserTemp = 2.0f;
    vars.guard.minTransmission = 5.0f;
    vars.config.measureLength = 1.5f;
    vars.config.gasTempFixed = 473.0f;
    vars.config.gasPressFixed = 1.013f;
    vars.config.mainLoopAvgs = 10;

    const int gases[3] = {2, 5, 15};
    // The gases table has three entries, so MAX_GAS_LINES must not exceed three without extending
    // it.
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        GaslineVars& g = vars.gasline[i];
        g.lineNr = i;
        g.gasType = static_cast<byte>(gases[i]);
        g.gasUnit = 0;
        std::snprintf(g.concFmt, sizeof g.concFmt, "%s", "%6.2f");
        g.gasAt20mA = 25.0f;
        g.maxLinePos = 60;
        g.refLinePosSet = 31.5f;
        // The constants differ by line (1, 1.125, 1.25), so mixed-up gas lines show. Steps of an
        // eighth are exact in binary.
        g.calibrationConst = 1.0f + 0.125f * i;
        g.compPar[0] = 0.5f;
    }
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        vars.backgr[i] = 0.001f * i;

    ReadingsRecord& r = vars.readings;
    r.rawCount = 16;
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        r.gasConcInst[i] = 20.5f + i;
        r.gasConcAvg[i] = 20.25f + i;
        r.linePosition[i] = 31.5f;
    }
    r.transmission = 87.5f;
    r.gasTemperature = 473.0f;
    r.gasPressure = 1.013f;
    r.fullStatus = 0x1a2b;
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        r.spectrum[i].direct = 1000 + i;
        r.spectrum[i].harm = 0.25f * i;
        // Relies on vars.backgr being filled above. A later background write changes vars.backgr
        // but not this copy in the readings.
        r.spectrum[i].backgr = vars.backgr[i];
    }
}
