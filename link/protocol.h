// The frame codec with its CRC-16, and the group serialisers and frame
// wrappers built on it. One serialiser both writes and parses a record: it
// calls the slots of currentCodec, and whichever codec's `begin` ran last
// decides the direction.
//
// All state here is global and unlocked: only the transaction at the head of
// the access queue may send or receive frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/instrument_vars.h"
#include "data/number_scan.h"

constexpr int LINE_BUF_SIZE = 128;  // 127 characters and a NUL

// Bits of frameError besides the ring flags (0x01..0x08 of input_ring.h).
constexpr int FRAME_ERROR_CHECKSUM = 0x10;  // mismatch, or no hex digits before "<E>>"
constexpr int FRAME_ERROR_TRAILER = 0x20;   // trailer missing, short or without "<E>>"

constexpr int ACK_STATUS_FRAME = 254;
constexpr int ACK_NONE = -64;  // lastACKstatus when no status frame was read

constexpr char FRAME_HEAD[] = "<<CC>";
constexpr char FRAME_END[] = "<E>>";

// The twelve routines of one direction, in this order. Sending slots write the
// value as one line and always succeed; receiving slots read one line and fail
// only when it does not end within the time-outs (an empty line leaves the
// value as it was).
struct FrameCodec {
    bool (*begin)(int code);
    bool (*end)();
    bool (*byteValue)(byte& value);
    bool (*intValue)(std::int32_t& value);
    bool (*uintValue)(std::uint32_t& value);
    bool (*hexValue)(std::uint32_t& value);
    bool (*longValue)(std::int32_t& value);
    bool (*ulongValue)(std::uint32_t& value);
    bool (*lhexValue)(std::uint32_t& value);
    bool (*floatValue)(float& value);
    // max: the characters that may travel; a received text is cut to max and
    // NUL-terminated, so the buffer holds max + 1.
    bool (*stringValue)(char* text, int max);
    bool (*timeValue)(std::uint32_t& value);
};

extern const FrameCodec sendCodec;
extern const FrameCodec receiveCodec;

// The codec's state, in one record with one reset.
struct CodecState {
    const FrameCodec* currentCodec = &sendCodec;
    char lineBuf[LINE_BUF_SIZE]{};  // the one scratch line of both directions
    std::uint16_t txCRC = 0;        // putLine adds every sent line to it
    std::uint16_t rxCRC = 0;
    bool headSilent = false;  // the last receiving begin saw no byte in its whole wait
    // Per thread: the window thread reads the outcome of its own last exchange,
    // not one the readings thread has made since.
    static thread_local int frameError;
    static thread_local int lastACKstatus;

    // Back to the state at program start (the outcome of the calling thread's
    // last exchange included).
    void reset();
};

extern constinit CodecState codecState;

// CRC-16/XMODEM continued from start over count bytes.
std::uint16_t crc16(const void* data, std::size_t count, std::uint16_t start);
std::uint16_t crcText(std::uint16_t start, const char* text);

bool putFrameBegin(int code);
bool putFrameEnd();
// expected 0 accepts any code. A head that is not accepted stays unread.
bool getFrameBegin(int expected);
// Whether the last getFrameBegin saw no byte in its whole wait.
bool lastHeadSilent();
bool getFrameEnd();

// One line into buf (at most max characters); adds it to rxCRC and the ring
// flags to frameError. True when the line ended (also when cut at max).
bool getLine(char* buf, int max);

// Classifies a trailer text: 0 no "<E>>"; 1 "<E>>" at the start; 2 "<E>>"
// but no hexadecimal number at the start; 3 the number is stored in *out.
int parseTrailer(const char* text, std::int32_t* out);

// The unsigned slots read their lines with parseDecimal and parseHex, the
// signed ones with parseInt32 (data/number_scan.h).

// An empty frame with the code.
void sendRequest(int code);
// Reads an ACKstatus frame when one is next; otherwise leaves the input as it
// was. Stores the status (or ACK_NONE) in lastACKstatus and *status.
bool readAck(int* status);
// The same, telling what came instead of a status: something else (left
// unread), or nothing at all within the head's wait. After silence no frame
// of the exchange is coming; waiting for the next one would only hold the link.
enum class AckPeek { Status, Other, Silent };
AckPeek peekAck(int* status);
// Discards the frame at the read position, damaged or not: up to its trailer
// or to the head of the frame behind it, whichever comes first, and only what
// has arrived.
void skipFrame();

// Serialisers: one slot call per field in wire order; false at the first
// line that fails.
bool xferGasline(GaslineVars& gasline);
bool xferGuard(GuardVars& guard);
bool xferConfig(ConfigVars& config);
bool xferIpInfo(IPVars& ip);
bool xferInfo(InfoVars& info);
bool xferModulation(ModulationVars& modulation);
bool xferSettings(SettingsVars& settings);
bool xferReadings(ReadingsRecord& readings);
bool xferSpectrum(SpectrumPoint spectrum[SPECTRUM_POINTS]);
bool xferErrorLog(ErrorLogRecord& log);
bool xferCalibration(CalibrationRequest& request);
bool xferBackground(SpectrumPoint spectrum[SPECTRUM_POINTS]);
bool xferInputsOutputs(InputsOutputs& io);
bool xferMeasureMode(MeasureModeRecord& mode);

// Frame wrappers. With sendCodec they write the whole frame from the record.
// With receiveCodec they read one frame of their code and return true only
// when all of it arrived without a fault.
// Copy rule: the record changes only when the whole frame was good.
bool xferCalibrationFrame(const FrameCodec& codec, CalibrationRequest& request);  // 19
bool xferGuardFrame(const FrameCodec& codec, GuardVars& guard);                   // 25
bool xferInfoFrame(const FrameCodec& codec, InfoVars& info);                      // 29
bool xferSettingsFrame(const FrameCodec& codec, SettingsVars& settings);          // 35
bool xferConfigFrame(const FrameCodec& codec, ConfigVars& config);                // 37
bool xferTimeFrame(const FrameCodec& codec, std::uint32_t& time);                 // 39
bool xferGaslineFrame(const FrameCodec& codec, GaslineVars& gasline, int code);   // 43, 45, 47
bool xferLaserStatusFrame(const FrameCodec& codec, LaserStatus& status);          // 53
bool xferInputsOutputsFrame(const FrameCodec& codec, InputsOutputs& io);          // 67
bool xferMeasureModeFrame(const FrameCodec& codec, MeasureModeRecord& mode);      // 69
// Direct rule: decoded straight into the target, so a frame that fails part
// way leaves the lines read before the fault.
bool xferErrorLogFrame(const FrameCodec& codec, ErrorLogRecord& log);                         // 23
bool xferReadingsFrame(const FrameCodec& codec, ReadingsRecord& readings);                    // 31
bool xferReadingsSpectrumFrame(const FrameCodec& codec, ReadingsRecord& readings);            // 33
bool xferBackgroundFrame(const FrameCodec& codec, SpectrumPoint spectrum[SPECTRUM_POINTS]);  // 41
