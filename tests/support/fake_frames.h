// The fake analyser's own frame encoder and decoder. It shares no code with
// the product's codec (bitwise CRC, its own number texts, its own field
// tables), so that each checks the other.
//
// Encoding writes what an analyser may send: shortest round-trip floats (or
// the analyser's own float form), plain decimal and lower-case hexadecimal
// integers. Decoding is strict about
// what the program must send: every line has to be in the exact text form of
// its slot ("%12.5e" or "0.0" for floats), texts no longer than their field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/instrument_vars.h"

namespace fakeframes {

using Lines = std::vector<std::string>;

// CRC-16/XMODEM, bit by bit.
std::uint16_t crc(std::string_view bytes, std::uint16_t start = 0);
// The checksum of a frame: the code line and every field line, no line ends.
std::uint16_t frameCrc(int code, const Lines& fields);
// "xxxx<E>>" for the frame.
std::string trailer(int code, const Lines& fields);
// A whole frame with CR LF line ends and its correct trailer.
std::string frame(int code, const Lines& fields);
// The same with a trailer line of the caller's choice.
std::string frameWithTrailer(int code, const Lines& fields, const std::string& trailerLine);

struct Frame {
    int code = 0;
    Lines fields;
    std::string trailer;
    bool crcOk = false;
};

// Splits one frame as the program sends it: "<<CC>", a decimal code, the
// field lines and a trailer of four lower-case hex digits and "<E>>", each
// line ended by CR LF, nothing before or after. nullopt when the text is not
// of that shape; crcOk tells whether the checksum fits.
std::optional<Frame> split(std::string_view raw);

// The fake's float text: the shortest text that reads back as the same float.
std::string floatText(float value);

// How the fake writes the float fields of its replies: in that shortest text,
// or as the analyser itself writes them ("%12.5e", "0.0" below 1e-30), which
// gives frames of the analyser's own size. One choice for the whole process.
enum class FloatForm { Shortest, Analyser };
void setFloatForm(FloatForm form);

// The field lines of each data frame, and the strict decoder of what the
// program sends. A decoder returns "" on success, else what was wrong.
Lines encode(const CalibrationRequest& r);  // 19
Lines encode(const ErrorLogRecord& r);      // 23
Lines encode(const GuardVars& r);           // 25
Lines encode(const InfoVars& r);            // 29
Lines encode(const SettingsVars& r);        // 35
Lines encode(const ConfigVars& r);          // 37
Lines encode(const GaslineVars& r);         // 43, 45, 47
Lines encode(const LaserStatus& r);         // 53
Lines encode(const InputsOutputs& r);       // 67
Lines encode(const MeasureModeRecord& r);   // 69
Lines encodeReadings(const ReadingsRecord& r, bool withSpectrum);  // 33 / 31
Lines encodeTime(std::uint32_t time);                                // 39
Lines encodeBackground(const SpectrumPoint spectrum[SPECTRUM_POINTS]);  // 41

std::string decode(const Lines& lines, CalibrationRequest& r);
std::string decode(const Lines& lines, ErrorLogRecord& r);
std::string decode(const Lines& lines, GuardVars& r);
std::string decode(const Lines& lines, InfoVars& r);
std::string decode(const Lines& lines, SettingsVars& r);
std::string decode(const Lines& lines, ConfigVars& r);
std::string decode(const Lines& lines, GaslineVars& r);
std::string decode(const Lines& lines, LaserStatus& r);
std::string decode(const Lines& lines, InputsOutputs& r);
std::string decode(const Lines& lines, MeasureModeRecord& r);
std::string decodeReadings(const Lines& lines, ReadingsRecord& r, bool withSpectrum);
std::string decodeTime(const Lines& lines, std::uint32_t& time);
std::string decodeBackground(const Lines& lines, SpectrumPoint spectrum[SPECTRUM_POINTS]);

// Sample records: every wire field gets a value of its own from the seed,
// integers up to their limits, floats of six significant digits (so that they
// survive "%12.5e" exactly) and texts of one character up to their capacity.
void fillSample(CalibrationRequest& r, int seed);
void fillSample(ErrorLogRecord& r, int seed);
void fillSample(GuardVars& r, int seed);
void fillSample(InfoVars& r, int seed);
void fillSample(SettingsVars& r, int seed);
void fillSample(ConfigVars& r, int seed);
void fillSample(GaslineVars& r, int seed);
void fillSample(LaserStatus& r, int seed);
void fillSample(InputsOutputs& r, int seed);
void fillSample(MeasureModeRecord& r, int seed);
void fillSample(ReadingsRecord& r, int seed);  // spectrum included
void fillSampleBackground(SpectrumPoint spectrum[SPECTRUM_POINTS], int seed);

}  // namespace fakeframes
