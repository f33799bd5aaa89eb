/*
 * Turns instrument records into text frames and back, one value per line between a head marker and
 * a CRC-16 trailer. The serialisers call their slots through codecState.currentCodec, so the same
 * field list writes a record after putFrameBegin and parses one after getFrameBegin. Both
 * directions share lineBuf, so a line must be used up before the next slot runs. While receiving,
 * getLine gathers the checksum and ORs the ring's flags into frameError, and getFrameEnd turns
 * both into the verdict on the frame.
 */
#include "protocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "data/number_scan.h"
#include "link/input_ring.h"
#include "link/requests.h"
#include "link/serial.h"
#include "link/timings.h"
#include "platform/clock.h"

// The address of sendCodec is a constant, so the record is complete before any initialisation code
// runs and currentCodec is never null at start.
constinit CodecState codecState;
thread_local int CodecState::frameError = 0;
// Starts at 0, not at ACK_NONE: a thread that has not yet called peekAck reads 0 here.
thread_local int CodecState::lastACKstatus = 0;

void CodecState::reset()
{
    currentCodec = &sendCodec;
    // Ending the text at its first character is enough, since lineBuf is only read as a
    // NUL-terminated text.
    lineBuf[0] = '\0';
    txCRC = 0;
    rxCRC = 0;
    headSilent = false;
    frameError = 0;
    lastACKstatus = 0;
}

// ---------------------------------------------------------------------------
// CRC-16/XMODEM

namespace {

// Entry i is the CRC register after the byte i has been shifted through it from a zero start. For
// i = 1 the value 0x0100 moves up to 0x8000 in seven steps, and the eighth shifts the top bit out
// and leaves the polynomial, so table[1] is 0x1021.
constexpr std::array<std::uint16_t, 256> makeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        // The byte starts in the upper half because this CRC takes the most significant bit first.
        auto value = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000) ? static_cast<std::uint16_t>((value << 1) ^ 0x1021)
                                     : static_cast<std::uint16_t>(value << 1);
        table[i] = value;
    }
    return table;
}

// Built at compile time, so no thread can see it half made.
constexpr auto crcTable = makeCrcTable();

}  // namespace

// Handles one byte per table step. The result can be passed back as start, so a checksum taken
// piece by piece equals the one over the joined bytes. Started from 0, the text "123456789" gives
// 0x31C3. With count 0 the start value comes back unchanged.
std::uint16_t crc16(const void* data, std::size_t count, std::uint16_t start)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned crc = start;
    for (std::size_t i = 0; i < count; ++i)
        crc = ((crc << 8) ^ crcTable[((crc >> 8) ^ bytes[i]) & 0xFF]) & 0xFFFF;
    return static_cast<std::uint16_t>(crc);
}

std::uint16_t crcText(std::uint16_t start, const char* text)
{
    // The terminating NUL is left out of the checksum, and an empty text leaves it as it was.
    return crc16(text, std::strlen(text), start);
}

// ---------------------------------------------------------------------------
// Number texts. Everything here is independent of the process locale: the
// analyser always writes '.' and the C forms of the numbers.

namespace {

// NaN counts as zero too. The bound lies above the smallest normal float of about 1.2e-38, so a
// value such as 1e-35 is also taken for zero, while infinities are not. Sending and receiving
// share this test.
bool belowResolution(float value)
{
    return std::isnan(value) || std::fabs(static_cast<double>(value)) < 1e-30;
}

// "%12.5e" as in the C locale; "0.0" for what the analyser cannot tell from 0.
void formatFloat(char* out, std::size_t size, float value)
{
    if (belowResolution(value)) {
        std::snprintf(out, size, "%s", "0.0");
        return;
    }
    char digits[48];
    // The end pointer leaves one byte of digits free, because to_chars writes no NUL and the next
    // statement has to add one.
    const auto result = std::to_chars(digits, digits + sizeof digits - 1, static_cast<double>(value),
                                      std::chars_format::scientific, 5);
    *result.ptr = '\0';
    // Pads on the left to 12 characters: 1.5 becomes "1.50000e+00", which is 11 long and gets one
    // leading space, while -1.5 fills the width exactly.
    std::snprintf(out, size, "%12s", digits);
}

}  // namespace

// Looks for the end marker first and only then reads the number before it. "1a2f<E>>" has the
// marker at offset 4, so the scan stops at '<', stores 6703 and returns 3. For the results 0 to 2
// *out is not touched, and out may be null.
int parseTrailer(const char* text, std::int32_t* out)
{
    const char* mark = std::strstr(text, FRAME_END);
    if (!mark)
        return 0;
    if (mark == text)
        return 1;
    std::int32_t value = 0;
    const char* end;
    if (!scanInt32(text, &end, value, 16))
        return 2;
    if (out)
        *out = value;
    return 3;
}

// ---------------------------------------------------------------------------
// Sending codec

namespace {

// Common last step of the sending slots. It returns true in every case, which lets the && chains
// of the serialisers run to their end when sending.
bool putValueLine()
{
    putLine(codecState.lineBuf);
    return true;
}

// The parameter is a non-const reference only to match the slot type shared with getByte; the
// sending slots do not change the value.
bool putByte(byte& value)
{
    std::snprintf(codecState.lineBuf, sizeof codecState.lineBuf, "%d", static_cast<int>(value));
    return putValueLine();
}

bool putInt(std::int32_t& value)
{
    std::snprintf(codecState.lineBuf, sizeof codecState.lineBuf, "%d", static_cast<int>(value));
    return putValueLine();
}

bool putUnsigned(std::uint32_t& value)
{
    std::snprintf(codecState.lineBuf, sizeof codecState.lineBuf, "%u", static_cast<unsigned>(value));
    return putValueLine();
}

bool putHex(std::uint32_t& value)
{
    std::snprintf(codecState.lineBuf, sizeof codecState.lineBuf, "%x", static_cast<unsigned>(value));
    return putValueLine();
}

bool putFloat(float& value)
{
    formatFloat(codecState.lineBuf, sizeof codecState.lineBuf, value);
    return putValueLine();
}

bool putString(char* text, int max)
{
    // The limit guards both ends: the source is not read past max characters, even without a NUL,
    // and the copy with its NUL fits the 128 bytes of lineBuf. A negative max sends an empty line.
    const std::size_t limit = static_cast<std::size_t>(std::clamp(max, 0, LINE_BUF_SIZE - 1));
    const std::size_t length = strnlen(text, limit);
    std::memcpy(codecState.lineBuf, text, length);
    codecState.lineBuf[length] = '\0';
    return putValueLine();
}

}  // namespace

bool putFrameBegin(int code)
{
    codecState.currentCodec = &sendCodec;
    outputFrameBegin();
    putLine(FRAME_HEAD);
    // Zeroed after the head has gone out, since putLine adds what it sends to txCRC. The checksum
    // therefore starts with the line of the frame code, just as getFrameBegin counts it.
    codecState.txCRC = 0;
    std::snprintf(codecState.lineBuf, sizeof codecState.lineBuf, "%d", code);
    putLine(codecState.lineBuf);
    return true;
}

bool putFrameEnd()
{
    // The checksum is put into the text before putLine adds this line to txCRC. Four padded digits
    // matter because getFrameEnd reads the trailer in two halves of four: 0x2f goes out as
    // "002f<E>>".
    std::snprintf(codecState.lineBuf, sizeof codecState.lineBuf, "%04x%s", static_cast<unsigned>(codecState.txCRC), FRAME_END);
    putLine(codecState.lineBuf);
    outputFrameEnd();
    flushOutput();
    return true;
}

// ---------------------------------------------------------------------------
// Receiving codec

bool getLine(char* buf, int max)
{
    // The clamp comes before the narrowing cast; without it a max of 256 would wrap to 0.
    const int n = readInputLine(buf, static_cast<std::uint8_t>(std::clamp(max, 0, 255)));
    // The text is added even when the line did not end in time.
    if (buf[0] != '\0')
        codecState.rxCRC = crcText(codecState.rxCRC, buf);
    // The flags are ORed in, so a fault on one line lasts until the next getFrameBegin and makes
    // getFrameEnd fail, even if the later lines arrive well.
    codecState.frameError |= getInputStatus();
    return n >= 0;
}

// Finds the head marker and the code line of the next frame. Only a wait without any byte sets
// headSilent; a wrong marker or another code also returns false, but leaves it clear. The outcome
// of the previous exchange in frameError is wiped here, so it has to be read before the next
// receiving begin.
bool getFrameBegin(int expected)
{
    codecState.currentCodec = &receiveCodec;
    codecState.frameError = 0;
    codecState.headSilent = false;
    platform::sleepMs(linkTimings.replyPauseMs);
    skipInputControls();
    // This return comes before pushInputPos, so there is no saved position to drop on this path.
    if (waitInput(linkTimings.frameHeadMs) != 0) {
        codecState.headSilent = true;
        codecState.frameError |= getInputStatus();
        return false;
    }
    pushInputPos();
    // Cleared before the code line is read, because getLine adds that line to the checksum. The
    // marker is taken by expectInputToken and does not pass through getLine.
    codecState.rxCRC = 0;
    bool accepted = false;
    if (expectInputToken(FRAME_HEAD) && getLine(codecState.lineBuf, LINE_BUF_SIZE - 1)) {
        const std::int32_t code = parseInt32(codecState.lineBuf);
        accepted = expected == 0 || code == expected;
    }
    if (!accepted)
        restoreInputPos();
    // Runs after a rejected head as well as an accepted one, so that each push has its drop. The
    // ring keeps at most INPUT_SAVED_MAX positions, and peekAck already holds one while it calls
    // this function.
    dropInputPos();
    codecState.frameError |= getInputStatus();
    return accepted;
}

bool lastHeadSilent()
{
    return codecState.headSilent;
}

// Reads the trailer in two steps of four characters. For "1a2f<E>>" the first read gives "1a2f",
// the second appends "<E>>", and parseTrailer sees the whole text. If the first four characters
// are already the end marker, there is no second read and no checksum to compare.
bool getFrameEnd()
{
    // The trailer is read past the checksum: it is not part of it.
    const int n = readInputLine(codecState.lineBuf, 4);
    if (n != 4)
        codecState.frameError |= FRAME_ERROR_TRAILER;
    if (n != 4 || std::strcmp(codecState.lineBuf, FRAME_END) != 0) {
        // Reading on after a short line would eat into whatever follows.
        if (n == 4)
            readInputLine(codecState.lineBuf + 4, 4);
        std::int32_t received = 0;
        // The result of the second read is not needed: if its half is missing or wrong, the text
        // has no end marker and case 0 records that.
        switch (parseTrailer(codecState.lineBuf, &received)) {
        case 0:
            codecState.frameError |= FRAME_ERROR_TRAILER;
            break;
        case 1:
            break;
        case 2:
            codecState.frameError |= FRAME_ERROR_CHECKSUM;
            break;
        default:
            // Both sides are compared as 32-bit values, so more than four hex digits' worth of
            // number cannot match by losing its upper bits.
            if (received != static_cast<std::int32_t>(codecState.rxCRC))
                codecState.frameError |= FRAME_ERROR_CHECKSUM;
            break;
        }
    }
    codecState.frameError |= getInputStatus();
    // The verdict covers everything since getFrameBegin, so a ring flag raised on an early field
    // line fails the frame even when the checksum matches.
    return codecState.frameError == 0;
}

namespace {

// The next field line into lineBuf; false when it did not end in time.
bool getValueLine()
{
    return getLine(codecState.lineBuf, LINE_BUF_SIZE - 1);
}

bool getByte(byte& value)
{
    if (!getValueLine())
        return false;
    // The number is read as signed and then cut to its low eight bits: "-1" gives 255 and "300"
    // gives 44.
    if (codecState.lineBuf[0] != '\0')
        value = static_cast<byte>(static_cast<std::uint32_t>(parseInt32(codecState.lineBuf)) & 0xFFu);
    return true;
}

bool getInt(std::int32_t& value)
{
    if (!getValueLine())
        return false;
    if (codecState.lineBuf[0] != '\0')
        value = parseInt32(codecState.lineBuf);
    return true;
}

bool getUnsigned(std::uint32_t& value)
{
    if (!getValueLine())
        return false;
    if (codecState.lineBuf[0] != '\0')
        value = parseDecimal(codecState.lineBuf);
    return true;
}

bool getHex(std::uint32_t& value)
{
    if (!getValueLine())
        return false;
    if (codecState.lineBuf[0] != '\0')
        value = parseHex(codecState.lineBuf);
    return true;
}

bool getFloat(float& value)
{
    if (!getValueLine())
        return false;
    if (codecState.lineBuf[0] != '\0')
        value = parseFloatText(codecState.lineBuf);
    // Stands outside the test for an empty line, so a NaN or tiny value kept from the caller
    // becomes 0 as well.
    if (belowResolution(value))
        value = 0.0f;
    return true;
}

bool getString(char* text, int max)
{
    if (!getValueLine())
        return false;
    if (codecState.lineBuf[0] != '\0') {
        // With max 16 a line of 20 characters is cut to 16 and the NUL goes to text[16], which is
        // why the caller's buffer needs max + 1 bytes.
        const std::size_t length = strnlen(codecState.lineBuf, static_cast<std::size_t>(std::max(max, 0)));
        std::memcpy(text, codecState.lineBuf, length);
        text[length] = '\0';
    }
    return true;
}

}  // namespace

// The order must follow the members of FrameCodec. Several neighbouring slots have the same
// signature, so swapping putUnsigned and putHex would still compile but change the number base on
// the wire. The long slots reuse the int routines, and times travel as unsigned decimal numbers.
const FrameCodec sendCodec = {
    putFrameBegin, putFrameEnd, putByte, putInt,     putUnsigned, putHex,
    putInt,        putUnsigned, putHex,  putFloat,   putString,   putUnsigned,
};

// Must pair with sendCodec slot by slot, so that each value is parsed in the base in which it is
// written.
const FrameCodec receiveCodec = {
    getFrameBegin, getFrameEnd, getByte, getInt,   getUnsigned, getHex,
    getInt,        getUnsigned, getHex,  getFloat, getString,   getUnsigned,
};

// ---------------------------------------------------------------------------
// Requests and status frames

void sendRequest(int code)
{
    codecState.currentCodec = &sendCodec;
    sendCodec.begin(code);
    sendCodec.end();
}

bool readAck(int* status)
{
    // False stands for silence as well as for other input; a caller that has to tell them apart
    // uses peekAck.
    return peekAck(status) == AckPeek::Status;
}

// Tries to read a complete status frame and puts the read position back if any part of it fails. A
// status frame with a bad checksum therefore counts as Other and stays unread, with its fault bits
// still in frameError.
AckPeek peekAck(int* status)
{
    codecState.currentCodec = &receiveCodec;
    codecState.lastACKstatus = ACK_NONE;
    // Saved before begin, which restores only a head it rejects itself. This outer position also
    // covers a frame whose head was good but whose value or trailer failed.
    pushInputPos();
    // A status line without digits leaves it here, and counts as no status.
    std::int32_t value = ACK_NONE;
    bool silent = false;
    bool ok = false;
    if (receiveCodec.begin(ACK_STATUS_FRAME))
        ok = receiveCodec.intValue(value) && receiveCodec.end();
    else
        silent = lastHeadSilent();
    if (ok)
        codecState.lastACKstatus = value;
    else
        restoreInputPos();  // what came instead stays for the caller
    dropInputPos();
    if (status)
        *status = codecState.lastACKstatus;
    return ok ? AckPeek::Status : silent ? AckPeek::Silent : AckPeek::Other;
}

// Takes bytes one at a time and compares the last few with both markers. In "2f<E>>" the closing
// '>' makes tail "f<E>>", whose last four characters match, and the loop ends there.
void skipFrame()
{
    constexpr std::size_t headLength = sizeof FRAME_HEAD - 1;
    constexpr std::size_t endLength = sizeof FRAME_END - 1;
    std::string tail;  // the last bytes taken, enough for either marker
    bool pastHead = false;
    for (;;) {
        // The zero wait means that only bytes already in the ring are consumed; an empty ring ends
        // the loop.
        const int c = getInputChar(0);
        if (c < 0)
            return;
        tail += static_cast<char>(c);
        if (tail.size() > headLength)
            tail.erase(0, 1);
        if (tail.size() >= endLength && tail.compare(tail.size() - endLength, endLength, FRAME_END) == 0)
            return;
        if (tail == FRAME_HEAD) {
            // The first head belongs to the frame being discarded. A second one means that its
            // trailer was lost, so the five characters are handed back for the next getFrameBegin
            // to find.
            if (pastHead) {
                backUpInput(static_cast<int>(headLength));  // the next frame stays
                return;
            }
            pastHead = true;
            tail.clear();
        }
    }
}

// ---------------------------------------------------------------------------
// Serialisers

bool xferGasline(GaslineVars& g)
{
    // The lines carry no field names, so a value is known by its position alone. The && chain
    // fixes that order for both directions and stops at the first line that fails; moving a field
    // changes the wire format.
    const FrameCodec& c = *codecState.currentCodec;
    if (!(c.intValue(g.lineNr) && c.byteValue(g.gasType) && c.byteValue(g.gasUnit) &&
          c.stringValue(g.concFmt, 16) && c.floatValue(g.gasAlarm1) && c.floatValue(g.gasAt4mA) &&
          c.floatValue(g.gasAt20mA) && c.byteValue(g.minLinePos) && c.byteValue(g.maxLinePos) &&
          c.floatValue(g.refLinePosSet) && c.floatValue(g.maxLinePosDev) && c.floatValue(g.flangeConc) &&
          c.floatValue(g.rtConc) && c.floatValue(g.calibrationConst) && c.floatValue(g.ratioOffset) &&
          c.byteValue(g.flags) && c.floatValue(g.gasAlarm2) && c.intValue(g.lineNrSpan)))
        return false;
    for (float& par : g.compPar)
        if (!c.floatValue(par))
            return false;
    return true;
}

bool xferGuard(GuardVars& g)
{
    // The spare fields take up lines of their own; leaving one out would shift what follows it.
    const FrameCodec& c = *codecState.currentCodec;
    return c.floatValue(g.minLaserTemp) && c.floatValue(g.maxLaserTemp) && c.floatValue(g.minBoxTemp) &&
           c.floatValue(g.maxBoxTemp) && c.floatValue(g.minSupplyVolt) && c.byteValue(g.maxLaserDC) &&
           c.floatValue(g.maxPeltPump) && c.byteValue(g.minDirect) && c.floatValue(g.minTransmission) &&
           c.floatValue(g.lowSignalLevel) && c.floatValue(g.lwThreshold) && c.floatValue(g.spareFloat) &&
           c.intValue(g.spareInt);
}

bool xferConfig(ConfigVars& g)
{
    const FrameCodec& c = *codecState.currentCodec;
    return c.floatValue(g.measureLength) && c.floatValue(g.flangeLength) && c.floatValue(g.flangeTemp) &&
           c.floatValue(g.rtLength) && c.floatValue(g.RUtempOffset) && c.floatValue(g.TUtempOffset) &&
           c.floatValue(g.airPressOffset) && c.floatValue(g.directRefLevel) && c.floatValue(g.spanCheckLevel) &&
           c.floatValue(g.gasPressFixed) && c.floatValue(g.gasPressAt4mA) && c.floatValue(g.gasPressAt20mA) &&
           c.byteValue(g.gasPressInMethod) && c.floatValue(g.gasTempFixed) && c.floatValue(g.gasTempAt4mA) &&
           c.floatValue(g.gasTempAt20mA) && c.byteValue(g.gasTempInMethod) && c.intValue(g.mainLoopAvgs) &&
           c.intValue(g.lwidthAvgs) && c.intValue(g.mainLoopTempAvgs) && c.intValue(g.lwidthAdaptive) &&
           c.intValue(g.extraInSelect) && c.floatValue(g.extraInAt4mA) && c.floatValue(g.extraInAt20mA) &&
           c.byteValue(g.dryBasis) && c.byteValue(g.h2oInMethod) && c.floatValue(g.h2oFixed) &&
           c.intValue(g.spareInt1) && c.intValue(g.spareInt2) && c.intValue(g.spareInt3) &&
           c.floatValue(g.airPressSensitCorr) && c.floatValue(g.h2oCalcCorr) && c.floatValue(g.spareFloat);
}

// The port travels between the net mask and the gateway.
bool xferIpInfo(IPVars& ip)
{
    const FrameCodec& c = *codecState.currentCodec;
    return c.stringValue(ip.address, 16) && c.stringValue(ip.netmask, 16) && c.intValue(ip.AOportNo) &&
           c.stringValue(ip.gateway, 16) && c.stringValue(ip.DHCPaddr, 16) && c.byteValue(ip.useDHCP);
}

bool xferInfo(InfoVars& info)
{
    const FrameCodec& c = *codecState.currentCodec;
    if (!c.ulongValue(info.instSerNo))
        return false;
    // The link trace must never hold the password.
    setTraceMasked(true);
    // The result is held in a variable so that masking is switched off again before it is tested.
    // Within the && chain a failed line would return with the trace still masked.
    const bool password = c.stringValue(info.passw, 16);
    setTraceMasked(false);
    return password && c.stringValue(info.laserID, 32) && c.stringValue(info.verName, 32) &&
           c.stringValue(info.progVer, 32) && c.stringValue(info.calSign, 16) && c.timeValue(info.calTime) &&
           c.stringValue(info.modemStr, 30) && xferIpInfo(info.IP);
}

bool xferModulation(ModulationVars& m)
{
    const FrameCodec& c = *codecState.currentCodec;
    return c.floatValue(m.amplitude) && c.floatValue(m.phase) && c.intValue(m.cos0offset) &&
           c.intValue(m.sin0offset) && c.floatValue(m.StepPerVcos) && c.floatValue(m.StepPerVsin) &&
           c.floatValue(m.V0offset);
}

bool xferSettings(SettingsVars& s)
{
    // xferModulation sits in the middle of the chain and its seven lines travel between rampDelay
    // and servoNormal. It follows the same direction because it takes its slots from currentCodec
    // too.
    const FrameCodec& c = *codecState.currentCodec;
    return c.byteValue(s.laserDC) && c.byteValue(s.reductionDC) && c.byteValue(s.darkDC) &&
           c.intValue(s.rampSlope) && c.byteValue(s.rampStep) && c.uintValue(s.darkDelay) &&
           c.uintValue(s.rampDelay) && xferModulation(s.modulation) && c.byteValue(s.servoNormal) &&
           c.byteValue(s.servoZero) && c.byteValue(s.servoSpan) && c.byteValue(s.dualPath) &&
           c.byteValue(s.airPressSensor) && c.byteValue(s.PLCoutError_mA) && c.byteValue(s.setPLC2) &&
           c.byteValue(s.setPLC3) && c.intValue(s.gainMode) && c.intValue(s.spanMode) &&
           c.intValue(s.trackMode) && c.intValue(s.mainMode) && c.intValue(s.ZURlinkFmt) &&
           c.intValue(s.rawAvgs) && c.uintValue(s.timerCount) && c.floatValue(s.Nhwhm) &&
           c.floatValue(s.foldFactor) && c.intValue(s.foldOrder) && c.intValue(s.dhSignCorrect) &&
           c.byteValue(s.backgrCorrect) && c.byteValue(s.negativeConc) && c.floatValue(s.laserTempSet) &&
           c.floatValue(s.serviceTempSet) && c.floatValue(s.tempSetSlope) && c.intValue(s.avLinePosCount) &&
           c.floatValue(s.peltPumpCorrect) && c.byteValue(s.serviceFlags) && c.intValue(s.zeroMode) &&
           c.intValue(s.spareInt) && c.floatValue(s.PLCoutLimit) && c.floatValue(s.spareFloat);
}

// Per-line results first, line after line; rawCount after the spectral temperatures.
bool xferReadings(ReadingsRecord& r)
{
    const FrameCodec& c = *codecState.currentCodec;
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        if (!(c.floatValue(r.peakSignal[i]) && c.floatValue(r.linePosition[i]) &&
              c.floatValue(r.gasConcInst[i]) && c.floatValue(r.gasConcAvg[i]) && c.floatValue(r.gasConcVar[i]) &&
              c.floatValue(r.lineWidth[i]) && c.floatValue(r.peakRatio[i]) && c.floatValue(r.correction[i])))
            return false;
    return c.floatValue(r.spectralTempInst) && c.floatValue(r.spectralTempAv) && c.floatValue(r.spectralTempVar) &&
           c.intValue(r.rawCount) && c.intValue(r.maxDirect) && c.intValue(r.darkDirect) &&
           c.floatValue(r.transmission) && c.floatValue(r.gasTemperature) && c.floatValue(r.gasPressure) &&
           c.floatValue(r.laserTemp) && c.floatValue(r.laserTempErr) && c.floatValue(r.peltierPump) &&
           c.floatValue(r.modAmpl) && c.floatValue(r.ruTemp) && c.floatValue(r.tuTemp) &&
           c.floatValue(r.airPressure) && c.floatValue(r.dryConversionFactor) && c.floatValue(r.spareFloat) &&
           c.floatValue(r.inputExtra) && c.intValue(r.instrStatus) && c.intValue(r.measureMode) &&
           c.lhexValue(r.fullStatus);
}

// The points' spare float does not travel.
bool xferSpectrum(SpectrumPoint spectrum[SPECTRUM_POINTS])
{
    const FrameCodec& c = *codecState.currentCodec;
    // All values of one point travel together before the next point starts.
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        SpectrumPoint& p = spectrum[i];
        if (!(c.longValue(p.direct) && c.floatValue(p.harm1F) && c.floatValue(p.harm2F) && c.floatValue(p.harm) &&
              c.floatValue(p.sum1F2F) && c.floatValue(p.backgr)))
            return false;
    }
    return true;
}

bool xferErrorLog(ErrorLogRecord& log)
{
    const FrameCodec& c = *codecState.currentCodec;
    for (int i = 0; i < ERROR_KINDS; ++i)
        if (!(c.byteValue(log.errorFlags[i]) && c.timeValue(log.onTime[i]) && c.timeValue(log.offTime[i])))
            return false;
    return true;
}

bool xferCalibration(CalibrationRequest& request)
{
    const FrameCodec& c = *codecState.currentCodec;
    if (!c.byteValue(request.global))
        return false;
    // Each gas line sends its pair whether or not it is chosen, so the frame length does not
    // depend on the choices.
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        if (!(c.byteValue(request.choice[i]) && c.floatValue(request.trueValue[i])))
            return false;
    return true;
}

bool xferBackground(SpectrumPoint spectrum[SPECTRUM_POINTS])
{
    const FrameCodec& c = *codecState.currentCodec;
    // Only backgr is touched; the other members of each point keep their values.
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        if (!c.floatValue(spectrum[i].backgr))
            return false;
    return true;
}

bool xferInputsOutputs(InputsOutputs& io)
{
    const FrameCodec& c = *codecState.currentCodec;
    if (!c.intValue(io.cmd))
        return false;
    // The array sizes set the number of lines, so changing one changes the frame. The loops take
    // references because the receiving slots store through them.
    for (std::int32_t& value : io.intData)
        if (!c.intValue(value))
            return false;
    for (float& value : io.floatData)
        if (!c.floatValue(value))
            return false;
    return true;
}

bool xferMeasureMode(MeasureModeRecord& mode)
{
    const FrameCodec& c = *codecState.currentCodec;
    for (float& value : mode.params)
        if (!c.floatValue(value))
            return false;
    // The slot needs an unsigned value, so the mode goes through a copy with the same bits: -1
    // travels as "ffffffff" and comes back as -1. As the copy starts from the current mode, an
    // empty line leaves it unchanged.
    auto hexMode = static_cast<std::uint32_t>(mode.mode);
    if (!c.hexValue(hexMode))
        return false;
    mode.mode = static_cast<std::int32_t>(hexMode);
    return true;
}

// ---------------------------------------------------------------------------
// Frame wrappers

namespace {

template <class Body>
bool runFrame(const FrameCodec& codec, int code, Body body)
{
    // The body finds its slots through currentCodec, so this must be set to the codec whose begin
    // and end are called here.
    codecState.currentCodec = &codec;
    // When a field fails, end is not called and the rest of the frame stays unread. When sending,
    // all three parts return true, so a frame that was begun is also ended.
    return codec.begin(code) && body() && codec.end();
}

// The copy rule: a received record reaches the caller only when the whole
// frame was good. The copy starts from the caller's record, so an empty line
// keeps the caller's value.
template <class Record, class Serialiser>
bool copyRuleFrame(const FrameCodec& codec, Record& record, int code, Serialiser serialise)
{
    // The codec is recognised by its address. Sending does not change the record, so it needs no
    // copy.
    if (&codec == &sendCodec)
        return runFrame(codec, code, [&] { return serialise(record); });
    Record copy = record;
    if (!runFrame(codec, code, [&] { return serialise(copy); }))
        return false;
    // Reached only after end has accepted the checksum and the ring flags.
    record = copy;
    return true;
}

}  // namespace

bool xferCalibrationFrame(const FrameCodec& codec, CalibrationRequest& request)
{
    return copyRuleFrame(codec, request, CMD_CALIBRATE, xferCalibration);
}

bool xferGuardFrame(const FrameCodec& codec, GuardVars& guard)
{
    return copyRuleFrame(codec, guard, CMD_GUARD, xferGuard);
}

bool xferInfoFrame(const FrameCodec& codec, InfoVars& info)
{
    return copyRuleFrame(codec, info, CMD_INFO, xferInfo);
}

bool xferSettingsFrame(const FrameCodec& codec, SettingsVars& settings)
{
    return copyRuleFrame(codec, settings, CMD_SETTINGS, xferSettings);
}

bool xferConfigFrame(const FrameCodec& codec, ConfigVars& config)
{
    return copyRuleFrame(codec, config, CMD_CONFIG, xferConfig);
}

bool xferTimeFrame(const FrameCodec& codec, std::uint32_t& time)
{
    // A single number needs no serialiser, so the lambda calls the slot of the given codec
    // directly.
    return copyRuleFrame(codec, time, CMD_TIME, [&codec](std::uint32_t& t) { return codec.timeValue(t); });
}

bool xferGaslineFrame(const FrameCodec& codec, GaslineVars& gasline, int code)
{
    // The caller passes the code because frames with different codes share this record layout.
    return copyRuleFrame(codec, gasline, code, xferGasline);
}

bool xferLaserStatusFrame(const FrameCodec& codec, LaserStatus& status)
{
    return copyRuleFrame(codec, status, CMD_LASERSTATUS, [&codec](LaserStatus& s) {
        return codec.intValue(s.state) && codec.ulongValue(s.spareULong) && codec.intValue(s.spareInt);
    });
}

bool xferInputsOutputsFrame(const FrameCodec& codec, InputsOutputs& io)
{
    return copyRuleFrame(codec, io, CMD_IO, xferInputsOutputs);
}

bool xferMeasureModeFrame(const FrameCodec& codec, MeasureModeRecord& mode)
{
    return copyRuleFrame(codec, mode, CMD_MEASURE_MODE, xferMeasureMode);
}

bool xferErrorLogFrame(const FrameCodec& codec, ErrorLogRecord& log)
{
    // The checksum is tested after the last field, so a false result can also leave a completely
    // overwritten record. The same goes for the three wrappers below.
    return runFrame(codec, CMD_ERRLOG, [&] { return xferErrorLog(log); });
}

bool xferReadingsFrame(const FrameCodec& codec, ReadingsRecord& readings)
{
    return runFrame(codec, CMD_READINGS, [&] { return xferReadings(readings); });
}

bool xferReadingsSpectrumFrame(const FrameCodec& codec, ReadingsRecord& readings)
{
    // Both parts share one frame and one checksum, and the spectrum lines are read only if all the
    // readings came through.
    return runFrame(codec, CMD_SPECTRUM, [&] { return xferReadings(readings) && xferSpectrum(readings.spectrum); });
}

bool xferBackgroundFrame(const FrameCodec& codec, SpectrumPoint spectrum[SPECTRUM_POINTS])
{
    return runFrame(codec, CMD_BACKGR, [&] { return xferBackground(spectrum); });
}
