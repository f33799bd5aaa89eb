/*
 * Builds and takes apart the analyser's frames: a start line, a code, one line for each field and
 * a trailer with a CRC. For each record a table of typed pointers to its members is made, in wire
 * order, and the same table drives encoding, decoding and the filling of samples. frame() and
 * split() handle the envelope, encode() and decode() the field lines between. Decoding is stricter
 * than encoding: it takes floats in the program's sending form, while the encoders write the form
 * set by setFloatForm.
 */
#include "fake_frames.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace fakeframes {

// A 16-bit CRC with polynomial 0x1021, highest bit first, with no final inversion. Because of that
// it can be continued: crc(b, crc(a, s)) equals the CRC of a followed by b from the same start,
// which frameCrc relies on.
std::uint16_t crc(std::string_view bytes, std::uint16_t start)
{
    std::uint16_t value = start;
    for (unsigned char byte : bytes) {
        value ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x8000u) ? static_cast<std::uint16_t>((value << 1) ^ 0x1021u)
                                      : static_cast<std::uint16_t>(value << 1);
    }
    return value;
}

// Covers the digits of the code and the field texts, but not the start line, the line ends or the
// trailer. The cuts between fields do not count: "12","3" and "1","23" give the same value.
std::uint16_t frameCrc(int code, const Lines& fields)
{
    std::uint16_t value = crc(std::to_string(code));
    for (const std::string& field : fields)
        value = crc(field, value);
    return value;
}

// Leading zeros are kept: 0x0a3f becomes "0a3f<E>>", the eight characters split() insists on.
std::string trailer(int code, const Lines& fields)
{
    static const char digits[] = "0123456789abcdef";
    const std::uint16_t value = frameCrc(code, fields);
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return text + "<E>>";
}

// The trailer line is taken as given and not checked, so a test can build a frame with a wrong CRC
// or a damaged end; frame() passes the matching one.
std::string frameWithTrailer(int code, const Lines& fields, const std::string& trailerLine)
{
    std::string text = "<<CC>\r\n" + std::to_string(code) + "\r\n";
    for (const std::string& field : fields)
        text += field + "\r\n";
    return text + trailerLine + "\r\n";
}

std::string frame(int code, const Lines& fields)
{
    return frameWithTrailer(code, fields, trailer(code, fields));
}

// A broken structure gives nullopt, but a well-formed trailer with the wrong CRC still gives a
// Frame, with crcOk false, so a caller must look at both.
std::optional<Frame> split(std::string_view raw)
{
    Lines lines;
    while (!raw.empty()) {
        const std::size_t end = raw.find("\r\n");
        // The last line needs its line end too. A lone CR or LF inside a line refuses the whole
        // frame.
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = raw.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos)
            return std::nullopt;
        lines.emplace_back(line);
        raw.remove_prefix(end + 2);
    }
    // Start line, code and trailer are the least; a frame without fields is valid.
    if (lines.size() < 3 || lines.front() != "<<CC>")
        return std::nullopt;

    Frame result;
    const std::string& codeLine = lines[1];
    const auto parsed = std::from_chars(codeLine.data(), codeLine.data() + codeLine.size(), result.code);
    // The number must fill the whole line: "12x", " 12" and an empty line are refused.
    if (parsed.ec != std::errc() || parsed.ptr != codeLine.data() + codeLine.size() || codeLine[0] == '+')
        return std::nullopt;

    result.trailer = lines.back();
    const std::string& t = result.trailer;
    // The size is tested first, so the digits read below are within the text.
    if (t.size() != 8 || t.compare(4, 4, "<E>>") != 0)
        return std::nullopt;
    unsigned received = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = t[i];
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!digit)
            return std::nullopt;
        // "0a3f" goes through 0, 10, 163 and 2623, which is 0x0a3f. Upper-case digits were refused
        // above, since trailer() writes lower case.
        received = received * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    result.fields.assign(lines.begin() + 2, lines.end() - 1);
    result.crcOk = received == frameCrc(result.code, result.fields);
    return result;
}

// The shortest text that reads back as the same float, independent of the locale. to_chars writes
// no terminating zero, so the length comes from its end pointer.
std::string floatText(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

namespace {

// One setting for the whole process, which lasts until it is set again; atomic, because a
// responder may encode on the serving thread while a test changes it.
std::atomic<FloatForm> floatForm{FloatForm::Shortest};

// Width 12, five decimals, "0.0" for a magnitude below 1e-30 or no number.
std::string analyserFloatText(float value)
{
    // Written as a negation so that NaN, for which every comparison is false, also ends up here.
    if (!(std::fabs(value) >= 1e-30f))
        return "0.0";
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 5);
    std::string digits(text, result.ptr);
    // 1.5 gives "1.50000e+00", 11 characters, and gets one space in front; -1.5 has 12 already.
    // That is the form isSendFloat accepts.
    if (digits.size() < 12)
        digits.insert(0, 12 - digits.size(), ' ');
    return digits;
}

}  // namespace

void setFloatForm(FloatForm form)
{
    floatForm = form;
}

// ---------------------------------------------------------------------------
// Field tables

namespace {

// A Byte travels as a decimal number, not as a character. Hex and HexInt have the same text form;
// they differ in the member's signedness and in the sample values they get.
enum class Kind { Byte, Int, Uint, Hex, HexInt, Float, Text };

// Points into the record, so a table is good only while that record stays alive and in place. The
// casts in fieldText, decodeField and fillTable trust kind to match the real type of value.
struct Field {
    Kind kind;
    void* value;
    int max = 0;  // characters that may travel, for texts
};

using Table = std::vector<Field>;

// The overloads derive the kind from the member's type, so changing that type in a record also
// changes how the field travels.
Field f(byte& v) { return {Kind::Byte, &v}; }
Field f(std::int32_t& v) { return {Kind::Int, &v}; }
Field f(std::uint32_t& v) { return {Kind::Uint, &v}; }
Field f(float& v) { return {Kind::Float, &v}; }
// Hexadecimal cannot be told from the type, so such members are marked by hand in their table.
Field hex(std::uint32_t& v) { return {Kind::Hex, &v}; }
Field hex(std::int32_t& v) { return {Kind::HexInt, &v}; }
template <std::size_t N>
Field f(char (&text)[N])
{
    // One character less than the array, leaving room for the zero that decodeField and fillTable
    // write after the text.
    return {Kind::Text, text, static_cast<int>(N - 1)};
}

template <class T, std::size_t N>
void addAll(Table& table, T (&values)[N])
{
    for (T& v : values)
        table.push_back(f(v));
}

Table table(CalibrationRequest& r)
{
    Table t{f(r.global)};
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        t.push_back(f(r.choice[i]));
        t.push_back(f(r.trueValue[i]));
    }
    return t;
}

Table table(ErrorLogRecord& r)
{
    Table t;
    for (int i = 0; i < ERROR_KINDS; ++i) {
        t.push_back(f(r.errorFlags[i]));
        t.push_back(f(r.onTime[i]));
        t.push_back(f(r.offTime[i]));
    }
    return t;
}

// The order of entries is the order on the wire. encode and decode share the table, so a swap of
// two entries of one kind would not show in a round trip between them, only against the program.
Table table(GuardVars& r)
{
    return {f(r.minLaserTemp),    f(r.maxLaserTemp),   f(r.minBoxTemp),  f(r.maxBoxTemp), f(r.minSupplyVolt),
            f(r.maxLaserDC),      f(r.maxPeltPump),    f(r.minDirect),   f(r.minTransmission),
            f(r.lowSignalLevel),  f(r.lwThreshold),    f(r.spareFloat),  f(r.spareInt)};
}

// The nested IP members are flattened into the list, with AOportNo between netmask and gateway.
Table table(InfoVars& r)
{
    return {f(r.instSerNo), f(r.passw),      f(r.laserID),    f(r.verName),    f(r.progVer),
            f(r.calSign),   f(r.calTime),    f(r.modemStr),   f(r.IP.address), f(r.IP.netmask),
            f(r.IP.AOportNo), f(r.IP.gateway), f(r.IP.DHCPaddr), f(r.IP.useDHCP)};
}

Table table(SettingsVars& r)
{
    ModulationVars& m = r.modulation;
    return {f(r.laserDC),      f(r.reductionDC),    f(r.darkDC),        f(r.rampSlope),     f(r.rampStep),
            f(r.darkDelay),    f(r.rampDelay),      f(m.amplitude),     f(m.phase),         f(m.cos0offset),
            f(m.sin0offset),   f(m.StepPerVcos),    f(m.StepPerVsin),   f(m.V0offset),      f(r.servoNormal),
            f(r.servoZero),    f(r.servoSpan),      f(r.dualPath),      f(r.airPressSensor), f(r.PLCoutError_mA),
            f(r.setPLC2),      f(r.setPLC3),        f(r.gainMode),      f(r.spanMode),      f(r.trackMode),
            f(r.mainMode),     f(r.ZURlinkFmt),     f(r.rawAvgs),       f(r.timerCount),    f(r.Nhwhm),
            f(r.foldFactor),   f(r.foldOrder),      f(r.dhSignCorrect), f(r.backgrCorrect), f(r.negativeConc),
            f(r.laserTempSet), f(r.serviceTempSet), f(r.tempSetSlope),  f(r.avLinePosCount), f(r.peltPumpCorrect),
            f(r.serviceFlags), f(r.zeroMode),       f(r.spareInt),      f(r.PLCoutLimit),   f(r.spareFloat)};
}

// For pressure and temperature the fixed value comes before the method; for h2o the method comes
// first.
Table table(ConfigVars& r)
{
    return {f(r.measureLength),  f(r.flangeLength),    f(r.flangeTemp),      f(r.rtLength),
            f(r.RUtempOffset),   f(r.TUtempOffset),    f(r.airPressOffset),  f(r.directRefLevel),
            f(r.spanCheckLevel), f(r.gasPressFixed),   f(r.gasPressAt4mA),   f(r.gasPressAt20mA),
            f(r.gasPressInMethod), f(r.gasTempFixed),  f(r.gasTempAt4mA),    f(r.gasTempAt20mA),
            f(r.gasTempInMethod), f(r.mainLoopAvgs),   f(r.lwidthAvgs),      f(r.mainLoopTempAvgs),
            f(r.lwidthAdaptive), f(r.extraInSelect),   f(r.extraInAt4mA),    f(r.extraInAt20mA),
            f(r.dryBasis),       f(r.h2oInMethod),     f(r.h2oFixed),        f(r.spareInt1),
            f(r.spareInt2),      f(r.spareInt3),       f(r.airPressSensitCorr), f(r.h2oCalcCorr),
            f(r.spareFloat)};
}

// Eighteen single fields, then the whole compPar array at the end.
Table table(GaslineVars& r)
{
    Table t{f(r.lineNr),        f(r.gasType),       f(r.gasUnit),    f(r.concFmt),  f(r.gasAlarm1),
            f(r.gasAt4mA),      f(r.gasAt20mA),     f(r.minLinePos), f(r.maxLinePos), f(r.refLinePosSet),
            f(r.maxLinePosDev), f(r.flangeConc),    f(r.rtConc),     f(r.calibrationConst),
            f(r.ratioOffset),   f(r.flags),         f(r.gasAlarm2),  f(r.lineNrSpan)};
    addAll(t, r.compPar);
    return t;
}

Table table(LaserStatus& r)
{
    return {f(r.state), f(r.spareULong), f(r.spareInt)};
}

// All integers travel before the first float.
Table table(InputsOutputs& r)
{
    Table t{f(r.cmd)};
    addAll(t, r.intData);
    addAll(t, r.floatData);
    return t;
}

Table table(MeasureModeRecord& r)
{
    Table t;
    addAll(t, r.params);
    // The one field here marked as hexadecimal, and it comes after all the parameters.
    t.push_back(hex(r.mode));
    return t;
}

Table readingsTable(ReadingsRecord& r, bool withSpectrum)
{
    Table t;
    for (int i = 0; i < MAX_GAS_LINES; ++i)
        for (float* v : {&r.peakSignal[i], &r.linePosition[i], &r.gasConcInst[i], &r.gasConcAvg[i],
                         &r.gasConcVar[i], &r.lineWidth[i], &r.peakRatio[i], &r.correction[i]})
            t.push_back(f(*v));
    for (Field field : {f(r.spectralTempInst), f(r.spectralTempAv), f(r.spectralTempVar), f(r.rawCount),
                        f(r.maxDirect),        f(r.darkDirect),     f(r.transmission),    f(r.gasTemperature),
                        f(r.gasPressure),      f(r.laserTemp),      f(r.laserTempErr),    f(r.peltierPump),
                        f(r.modAmpl),          f(r.ruTemp),         f(r.tuTemp),          f(r.airPressure),
                        f(r.dryConversionFactor), f(r.spareFloat),  f(r.inputExtra),      f(r.instrStatus),
                        f(r.measureMode),      hex(r.fullStatus)})
        t.push_back(field);
    // The spectrum comes last, so the short form is the beginning of the long one. Both sides must
    // agree on the flag, or the number of lines will not match.
    if (withSpectrum)
        for (SpectrumPoint& p : r.spectrum)
            for (Field field : {f(p.direct), f(p.harm1F), f(p.harm2F), f(p.harm), f(p.sum1F2F), f(p.backgr)})
                t.push_back(field);
    return t;
}

// Takes one member of each point, so decoding or filling through this table leaves the rest of the
// spectrum as it was.
Table backgroundTable(SpectrumPoint* spectrum)
{
    Table t;
    for (int i = 0; i < SPECTRUM_POINTS; ++i)
        t.push_back(f(spectrum[i].backgr));
    return t;
}

// ---------------------------------------------------------------------------
// Field texts

std::string fieldText(const Field& field)
{
    char text[32];
    switch (field.kind) {
    case Kind::Byte:
        return std::to_string(*static_cast<byte*>(field.value));
    case Kind::Int:
        return std::to_string(*static_cast<std::int32_t*>(field.value));
    case Kind::Uint:
        return std::to_string(*static_cast<std::uint32_t*>(field.value));
    case Kind::Hex:
    case Kind::HexInt: {
        // Signed members are read as their bits, so -1 is written as "ffffffff" and never with a
        // minus sign.
        const auto bits = *static_cast<std::uint32_t*>(field.value);
        return std::string(text, std::to_chars(text, text + sizeof text, bits, 16).ptr);
    }
    case Kind::Float: {
        const float value = *static_cast<float*>(field.value);
        return floatForm == FloatForm::Analyser ? analyserFloatText(value) : floatText(value);
    }
    case Kind::Text: {
        const char* s = static_cast<const char*>(field.value);
        // Stops at the first zero or after max characters, so a text that fills its array without
        // a zero is not read past the end.
        return std::string(s, strnlen(s, static_cast<std::size_t>(field.max)));
    }
    }
    return {};
}

Lines encodeTable(const Table& t)
{
    Lines lines;
    for (const Field& field : t)
        lines.push_back(fieldText(field));
    return lines;
}

// False for an empty text, so an empty line is not accepted as a number.
bool allOf(std::string_view s, bool (*accept)(char))
{
    for (char c : s)
        if (!accept(c))
            return false;
    return !s.empty();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLowerHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

template <class T>
bool parseWhole(std::string_view s, T& out, int base = 10)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, base);
    // Both tests are needed: the first catches a value too large for T, the second anything left
    // after the number, as in "12x".
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parseWhole(std::string_view s, double& out)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// " d.ddddde+dd" or "-d.ddddde-dd": what "%12.5e" gives for every finite float.
bool isSendFloat(std::string_view s)
{
    // The form for tiny values has its own text, which the width test below would refuse.
    if (s == "0.0")
        return true;
    if (s.size() != 12 || (s[0] != ' ' && s[0] != '-'))
        return false;
    const std::string_view m = s.substr(1);
    // With 12 characters in all, exactly two digits remain for the exponent. A short text such as
    // "1.5" from floatText is refused, so encoded records decode again in general only with the
    // Analyser form.
    return isDigit(m[0]) && m[1] == '.' && allOf(m.substr(2, 5), isDigit) && m[7] == 'e' &&
           (m[8] == '+' || m[8] == '-') && allOf(m.substr(9), isDigit);
}

// Returns an empty text for success, otherwise the reason. The member is written only after its
// line has passed.
std::string decodeField(const std::string& line, const Field& field)
{
    switch (field.kind) {
    case Kind::Byte: {
        unsigned v = 0;
        if (!allOf(line, isDigit) || !parseWhole(line, v) || v > 255)
            return "not a byte";
        *static_cast<byte*>(field.value) = static_cast<byte>(v);
        return {};
    }
    case Kind::Int: {
        std::int32_t v = 0;
        // A lone "-" leaves no digits and is refused. The full line, sign included, is then
        // parsed, so that the lowest 32-bit value fits as well.
        const std::string_view digits = line[0] == '-' ? std::string_view(line).substr(1) : line;
        if (!allOf(digits, isDigit) || !parseWhole(line, v))
            return "not a signed decimal";
        *static_cast<std::int32_t*>(field.value) = v;
        return {};
    }
    case Kind::Uint: {
        std::uint32_t v = 0;
        if (!allOf(line, isDigit) || !parseWhole(line, v))
            return "not an unsigned decimal";
        *static_cast<std::uint32_t*>(field.value) = v;
        return {};
    }
    case Kind::Hex:
    case Kind::HexInt: {
        std::uint32_t v = 0;
        if (!allOf(line, isLowerHex) || !parseWhole(line, v, 16))
            return "not lower-case hexadecimal";
        *static_cast<std::uint32_t*>(field.value) = v;
        return {};
    }
    case Kind::Float: {
        if (!isSendFloat(line))
            return "not in the form of %12.5e";
        // from_chars does not skip a leading space, so the padding goes first; a minus sign stays.
        const std::size_t start = line[0] == ' ' ? 1 : 0;
        double v = 0;
        if (!parseWhole(std::string_view(line).substr(start), v))
            return "unreadable float";
        *static_cast<float*>(field.value) = static_cast<float>(v);
        return {};
    }
    case Kind::Text: {
        if (line.size() > static_cast<std::size_t>(field.max))
            return "text longer than its field";
        char* text = static_cast<char*>(field.value);
        std::memcpy(text, line.data(), line.size());
        // Characters after the zero keep their old contents, so two records with equal fields can
        // still differ in memory; compare them through encode.
        text[line.size()] = '\0';
        return {};
    }
    }
    return "unknown field";
}

// The count is checked before anything is written, but decoding then stops at the first bad line,
// and the fields before it have already been changed. The number in the message counts fields from
// 1, not lines of the frame.
std::string decodeTable(const Lines& lines, const Table& t)
{
    if (lines.size() != t.size())
        return "expected " + std::to_string(t.size()) + " lines, got " + std::to_string(lines.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::string why = decodeField(lines[i], t[i]);
        if (!why.empty())
            return "line " + std::to_string(i + 1) + " '" + lines[i] + "': " + why;
    }
    return {};
}

template <class Record>
Lines encodeRecord(const Record& r)
{
    // The tables hold pointers to non-const members, so a const record is copied first; the copy
    // lives until its texts are made.
    Record copy = r;
    return encodeTable(table(copy));
}

// ---------------------------------------------------------------------------
// Samples

float sampleFloat(int seed, int i)
{
    // Six digits from 100000 to 999999, as many as "%12.5e" carries, so a sample survives the
    // program's sending form. Seed 1 at position 0 gives 107907 and the exponent 3 - 20 = -17,
    // hence "-1.07907e-17".
    const int mantissa = 100000 + (seed * 7907 + i * 104729) % 900000;
    const int exponent = (seed * 3 + i * 5) % 41 - 20;
    std::string text = (i + seed) % 2 ? "-" : "";
    // Adding 100000 and dropping the first character keeps leading zeros: 7907 becomes "07907",
    // not "7907".
    text += std::to_string(mantissa / 100000) + "." + std::to_string(mantissa % 100000 + 100000).substr(1) + "e" +
            std::to_string(exponent);
    float value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The values depend only on the seed and the position in the table, so a test can fill a second
// record with the same seed and expect the same lines.
void fillTable(const Table& t, int seed)
{
    static const char alphabet[] = "Az09 %<>#.-_\xe9~@|";
    // The products below may exceed 32 bits; unsigned arithmetic wraps, where signed overflow
    // would be undefined.
    const auto s = static_cast<std::uint32_t>(seed);
    for (std::size_t n = 0; n < t.size(); ++n) {
        const Field& field = t[n];
        const int i = static_cast<int>(n);
        switch (field.kind) {
        case Kind::Byte:
            *static_cast<byte*>(field.value) = static_cast<byte>((seed * 37 + i * 11) % 256);
            break;
        case Kind::Int: {
            std::int32_t v = seed * 100003 + i * 7919;
            // Integers at positions 4 and 7 of every nine get the limits, whatever the seed.
            // Others change sign with position and seed: seed 1 at position 2 gives 100003 +
            // 15838, negated to -115841.
            if (i % 9 == 4)
                v = std::numeric_limits<std::int32_t>::min();
            else if (i % 9 == 7)
                v = std::numeric_limits<std::int32_t>::max();
            else if ((i + seed) % 2)
                v = -v;
            *static_cast<std::int32_t*>(field.value) = v;
            break;
        }
        case Kind::Uint:
        case Kind::Hex:
            *static_cast<std::uint32_t*>(field.value) = s * 2654435761u + static_cast<std::uint32_t>(i) * 40503u;
            break;
        case Kind::HexInt:
            *static_cast<std::int32_t*>(field.value) = (seed + i) % 4;
            break;
        case Kind::Float:
            *static_cast<float*>(field.value) = sampleFloat(seed, i);
            break;
        case Kind::Text: {
            char* text = static_cast<char*>(field.value);
            // An odd seed fills the text to its limit. An even one varies the length from 1 to
            // max: seed 2 at position 0 with max 15 gives 3 characters. A sample text is never
            // empty.
            const int length = seed % 2 ? field.max : 1 + (seed + i) % field.max;
            for (int k = 0; k < length; ++k)
                text[k] = alphabet[(seed + i + k) % (sizeof alphabet - 1)];
            text[length] = '\0';
            break;
        }
        }
    }
}

}  // namespace

// Overload resolution picks the table for the record. Padding, and members that no table entry
// names, keep what they held.
void fillSample(CalibrationRequest& r, int seed) { fillTable(table(r), seed); }
void fillSample(ErrorLogRecord& r, int seed) { fillTable(table(r), seed); }
void fillSample(GuardVars& r, int seed) { fillTable(table(r), seed); }
void fillSample(InfoVars& r, int seed) { fillTable(table(r), seed); }
void fillSample(SettingsVars& r, int seed) { fillTable(table(r), seed); }
void fillSample(ConfigVars& r, int seed) { fillTable(table(r), seed); }
void fillSample(GaslineVars& r, int seed) { fillTable(table(r), seed); }
void fillSample(LaserStatus& r, int seed) { fillTable(table(r), seed); }
void fillSample(InputsOutputs& r, int seed) { fillTable(table(r), seed); }
void fillSample(MeasureModeRecord& r, int seed) { fillTable(table(r), seed); }
// Fills the spectrum as well, so one sample serves both forms of encodeReadings.
void fillSample(ReadingsRecord& r, int seed) { fillTable(readingsTable(r, true), seed); }
void fillSampleBackground(SpectrumPoint spectrum[SPECTRUM_POINTS], int seed)
{
    fillTable(backgroundTable(spectrum), seed);
}

Lines encode(const CalibrationRequest& r) { return encodeRecord(r); }
Lines encode(const ErrorLogRecord& r) { return encodeRecord(r); }
Lines encode(const GuardVars& r) { return encodeRecord(r); }
Lines encode(const InfoVars& r) { return encodeRecord(r); }
Lines encode(const SettingsVars& r) { return encodeRecord(r); }
Lines encode(const ConfigVars& r) { return encodeRecord(r); }
Lines encode(const GaslineVars& r) { return encodeRecord(r); }
Lines encode(const LaserStatus& r) { return encodeRecord(r); }
Lines encode(const InputsOutputs& r) { return encodeRecord(r); }
Lines encode(const MeasureModeRecord& r) { return encodeRecord(r); }

Lines encodeReadings(const ReadingsRecord& r, bool withSpectrum)
{
    ReadingsRecord copy = r;
    return encodeTable(readingsTable(copy, withSpectrum));
}

Lines encodeTime(std::uint32_t time)
{
    // The table points at the parameter itself, which lives until the call returns.
    return encodeTable({f(time)});
}

Lines encodeBackground(const SpectrumPoint spectrum[SPECTRUM_POINTS])
{
    SpectrumPoint copy[SPECTRUM_POINTS];
    // The parameter is really a pointer, so the size must be taken from the local array.
    std::memcpy(copy, spectrum, sizeof copy);
    return encodeTable(backgroundTable(copy));
}

// As in all the decoders, an empty result means success. After a failure the record may be partly
// overwritten, so it should not be used further.
std::string decode(const Lines& lines, CalibrationRequest& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, ErrorLogRecord& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, GuardVars& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, InfoVars& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, SettingsVars& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, ConfigVars& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, GaslineVars& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, LaserStatus& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, InputsOutputs& r) { return decodeTable(lines, table(r)); }
std::string decode(const Lines& lines, MeasureModeRecord& r) { return decodeTable(lines, table(r)); }

std::string decodeReadings(const Lines& lines, ReadingsRecord& r, bool withSpectrum)
{
    // Without the spectrum its points in r stay untouched. A flag that does not fit the lines
    // fails on their count, before r is changed.
    return decodeTable(lines, readingsTable(r, withSpectrum));
}

std::string decodeTime(const Lines& lines, std::uint32_t& time)
{
    return decodeTable(lines, {f(time)});
}

std::string decodeBackground(const Lines& lines, SpectrumPoint spectrum[SPECTRUM_POINTS])
{
    // Needs exactly SPECTRUM_POINTS lines, and the caller's array must hold that many points.
    return decodeTable(lines, backgroundTable(spectrum));
}

}  // namespace fakeframes
