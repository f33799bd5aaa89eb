/*
 * Reads and writes an instrument's settings file, driven by one table per group whose rows tie a
 * key to a place in the group's record and to a text form. Writing walks the tables through
 * writeKeys and valueText; reading splits a line, finds its row with findKey and stores through
 * applyKey. The two version texts are shared state behind a mutex: version lines set them, and
 * later lines depend on them for the default temperature unit and the HSat alarm. The order of
 * lines in a file therefore matters.
 */
#include "settings_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>
#include <type_traits>
#include <utility>

#include "data/c_locale.h"
#include "data/checked_file.h"
#include "data/enums.h"
#include "data/file_text.h"
#include "data/firmware.h"
#include "data/number_scan.h"

// Both start at the oldest release the program serves.
static_assert(std::char_traits<char>::length(FW_6_1) == 3);
// Both arrays are one longer than the longest version and zero behind the three characters set
// here, so they hold terminated texts from the start. Read or change them only with
// fileVersionMutex held.
char firmwareVersion[FILE_VERSION_MAX + 1] = {FW_6_1[0], FW_6_1[1], FW_6_1[2]};
char fileProgVersion[FILE_VERSION_MAX + 1] = {FW_6_1[0], FW_6_1[1], FW_6_1[2]};
// Not recursive: code that holds it must not call setFileVersions, parseFirmwareVersion,
// firmwareVersionNow or anything that reaches them, or it locks itself out.
std::mutex fileVersionMutex;

namespace {


// Content of one line without its line end ("at most 254 characters, up to
// and including its newline").
constexpr std::size_t SETTINGS_LINE_MAX = 253;
// Longest accepted pieces of a line in characters: the run of "#", the whole key left of "=", the
// group, the sub-key and the value. A longer piece gets the line refused rather than cut.
constexpr std::size_t MARKER_MAX = 19;
constexpr std::size_t KEY_MAX = 59;
constexpr std::size_t GROUP_MAX = 19;
constexpr std::size_t SUBKEY_MAX = 39;
constexpr std::size_t VALUE_MAX = 39;

// Cuts to FILE_VERSION_MAX and terminates, so dest must be one of the version arrays or as large.
// It takes no lock itself; the callers hold fileVersionMutex.
void storeVersion(char* dest, const char* text, std::size_t length)
{
    if (length > FILE_VERSION_MAX)
        length = FILE_VERSION_MAX;
    std::memcpy(dest, text, length);
    dest[length] = '\0';
}

// Hands out a copy made under the lock, so that callers can compare it after the lock is released.
std::string firmwareVersionNow()
{
    std::lock_guard<std::mutex> lock(fileVersionMutex);
    return firmwareVersion;
}

// A record's text field as a terminated string, even if the field is full.
std::string text(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

template <std::size_t N>
std::string text(const char (&field)[N])
{
    return text(field, N);
}

// One line of the file, ended by CR LF whatever the platform.
void line(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Data texts must go in as arguments, never as the format, since a "%" in them would be taken as a
// conversion. The scope object covers the formatting because the parsers accept only "." as the
// decimal point.
void line(std::FILE* f, const char* format, ...)
{
    filetext::CLocaleScope scope;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputs("\r\n", f);
}

void emptyLine(std::FILE* f)
{
    std::fputs("\r\n", f);
}

// ---- key tables: one per group, the writer's order; the reader finds its
// keys in the same rows ----

enum class Store { Byte, Int, UInt, Float, Text };

// Where a row's value lives in its group record.
struct Field {
    std::size_t offset;
    std::size_t size;  // of one element
    Store store;
    int count;  // 1, or the elements of an array of numbers ("compPar[k]")
};

// Derives a row's storage from the member's declared type at compile time. A char array is one
// text whose size is the whole array, while a numeric array gives the size of one element and a
// count: a float[8] becomes size 4, count 8. A type that is not listed stops the build.
template <typename T>
consteval Field fieldOf(std::size_t offset)
{
    using E = std::remove_extent_t<T>;
    constexpr int count = std::is_array_v<T> ? static_cast<int>(std::extent_v<T>) : 1;
    if constexpr (std::is_same_v<E, char>)
        return {offset, sizeof(T), Store::Text, 1};
    else if constexpr (std::is_same_v<E, byte>)
        return {offset, sizeof(E), Store::Byte, count};
    else if constexpr (std::is_same_v<E, std::int32_t>)
        return {offset, sizeof(E), Store::Int, count};
    else if constexpr (std::is_same_v<E, std::uint32_t>)
        return {offset, sizeof(E), Store::UInt, count};
    else if constexpr (std::is_same_v<E, float>)
        return {offset, sizeof(E), Store::Float, count};
    else
        static_assert(sizeof(E) == 0, "no settings-file form for this field type");
}

#define KX_FIELD(Record, member) fieldOf<decltype(std::declval<Record&>().member)>(offsetof(Record, member))

// How a row's value is written and read.
enum class Form {
    Number,        // byte and int "%d", unsigned "%u", float "%g"; read by the field type's parser
    Unsigned,      // an int written "%u", read as an int
    Fixed,         // a float written "%<width>.<precision>f"
    Celsius,       // held in kelvin, written as value - 273, read by parseTemperature
    Text,          // read cut to `limit` characters
    Version,       // the progVer text; read by parseFirmwareVersion
    Names,         // the value's name in `names`; read as an enumeration
    LowByteSwitch, // "ON"/"OFF" of the low byte; read as a whole enumeration
    NonZeroSwitch, // "ON" when the value is not 0; read as an enumeration byte
    OnOffBit,      // bit `mask` as "ON"/"OFF"; read by parseOnOff
    EnumBit,       // bit `mask` as "ON"/"OFF"; set by any nonzero enumeration
    HSatBits,      // the alarm bits of the flag byte by hsatAlarmNames; read by parseHSatAlarm
};

// Which blocks carry the key: the alarm keys follow the firmware, and keys of
// older writers are only read.
enum class Written { Always, Never, OneAlarm, TwoAlarms };

struct Key {
    const char* name;
    int blanks;  // between the key and "=", lining up the section
    Form form;
    Field field;
    const NameValue* names = nullptr;
    int limit = 0;
    int width = 0;
    int precision = 0;
    byte mask = 0;
    Written written = Written::Always;
};

constexpr Key number(const char* name, int blanks, Field f)
{
    return {name, blanks, Form::Number, f};
}

constexpr Key asUnsigned(const char* name, int blanks, Field f)
{
    return {name, blanks, Form::Unsigned, f};
}

constexpr Key fixed(const char* name, int blanks, Field f, int width, int precision)
{
    Key k{name, blanks, Form::Fixed, f};
    k.width = width;
    k.precision = precision;
    return k;
}

constexpr Key celsius(const char* name, int blanks, Field f)
{
    return {name, blanks, Form::Celsius, f};
}

constexpr Key textKey(const char* name, int blanks, Field f, int limit)
{
    Key k{name, blanks, Form::Text, f};
    k.limit = limit;
    return k;
}

constexpr Key named(const char* name, int blanks, Field f, const NameValue* names)
{
    Key k{name, blanks, Form::Names, f};
    k.names = names;
    return k;
}

constexpr Key bitKey(Form form, const char* name, int blanks, Field f, byte mask)
{
    Key k{name, blanks, form, f};
    k.mask = mask;
    return k;
}

// Wraps a finished row and changes only when it is written; findKey and applyKey do not look at
// this, so the key is read whatever the firmware.
constexpr Key writtenOnly(Written when, Key k)
{
    k.written = when;
    return k;
}

// A key of older writers for the same field.
constexpr Key oldKey(const char* name, Key k)
{
    k.name = name;
    k.written = Written::Never;
    return k;
}

// Checks at compile time that a form suits the storage it is paired with. valueText and applyKey
// reach the field through a cast, so a mismatch would read or write memory as the wrong type; the
// static_assert behind the tables stops the build instead.
consteval bool fits(const Key& k)
{
    const Store s = k.field.store;
    const bool scalar = k.field.count == 1;
    switch (k.form) {
    case Form::Number:
        return s != Store::Text;
    case Form::Unsigned:
    case Form::LowByteSwitch:
        return s == Store::Int && scalar;
    case Form::Fixed:
    case Form::Celsius:
        return s == Store::Float && scalar;
    case Form::Text:
        return s == Store::Text && k.limit > 0;
    case Form::Version:
        // parseFirmwareVersion copies a block of fixed length, so the field must have exactly the
        // size of progVer.
        return s == Store::Text && k.field.size == sizeof(InfoVars::progVer);
    case Form::Names:
        return (s == Store::Byte || s == Store::Int) && scalar;
    case Form::NonZeroSwitch:
    case Form::HSatBits:
        return s == Store::Byte && scalar;
    case Form::OnOffBit:
    case Form::EnumBit:
        return s == Store::Byte && scalar && k.mask != 0;
    }
    return false;
}

template <std::size_t N>
consteval bool allFit(const Key (&keys)[N])
{
    for (const Key& k : keys)
        if (!fits(k))
            return false;
    return true;
}

#define INFO(member) KX_FIELD(InfoVars, member)
constexpr Key infoKeys[] = {
    number("instSerNo", 2, INFO(instSerNo)),
    textKey("passw", 6, INFO(passw), 16),
    textKey("laserID", 4, INFO(laserID), 32),
    textKey("verName", 4, INFO(verName), 32),
    {"progVer", 4, Form::Version, INFO(progVer)},
    textKey("calSign", 4, INFO(calSign), 16),
    number("calTime", 4, INFO(calTime)),
    textKey("modemStr", 3, INFO(modemStr), 30),
    textKey("IP.address", 1, INFO(IP.address), 16),
    textKey("IP.netmask", 1, INFO(IP.netmask), 16),
    asUnsigned("IP.AOportNo", 0, INFO(IP.AOportNo)),
    textKey("IP.gateway", 1, INFO(IP.gateway), 16),
    textKey("IP.DHCPaddr", 0, INFO(IP.DHCPaddr), 16),
    named("IP.useDHCP", 1, INFO(IP.useDHCP), trueFalseNames),
};
#undef INFO

#define GASLINE(member) KX_FIELD(GaslineVars, member)
// gasAlarm and gasAlarm1 lead to the same field: a block gets the single name or the numbered
// pair, by firmware, while the reader knows all three names. The two rows on flags change only
// their own bits and leave the rest of the byte alone.
constexpr Key gaslineKeys[] = {
    asUnsigned("lineNr", 10, GASLINE(lineNr)),
    asUnsigned("lineNrSpan", 6, GASLINE(lineNrSpan)),
    named("gasType", 9, GASLINE(gasType), gasNames),
    named("gasUnit", 9, GASLINE(gasUnit), unitNames),
    textKey("concFmt", 9, GASLINE(concFmt), 16),
    writtenOnly(Written::OneAlarm, number("gasAlarm", 6, GASLINE(gasAlarm1))),
    writtenOnly(Written::TwoAlarms, number("gasAlarm1", 5, GASLINE(gasAlarm1))),
    writtenOnly(Written::TwoAlarms, number("gasAlarm2", 5, GASLINE(gasAlarm2))),
    number("gasAt4mA", 8, GASLINE(gasAt4mA)),
    number("gasAt20mA", 7, GASLINE(gasAt20mA)),
    number("minLinePos", 6, GASLINE(minLinePos)),
    number("maxLinePos", 6, GASLINE(maxLinePos)),
    number("refLinePosSet", 3, GASLINE(refLinePosSet)),
    number("maxLinePosDev", 3, GASLINE(maxLinePosDev)),
    number("flangeConc", 6, GASLINE(flangeConc)),
    number("rtConc", 10, GASLINE(rtConc)),
    number("calibrationConst", 0, GASLINE(calibrationConst)),
    number("ratioOffset", 5, GASLINE(ratioOffset)),
    bitKey(Form::OnOffBit, "lwidthCorrect", 3, GASLINE(flags), GASLINE_FLAG_LWIDTH_CORRECT),
    {"HSatAlarm", 7, Form::HSatBits, GASLINE(flags)},
    number("compPar", 3, GASLINE(compPar)),
};
#undef GASLINE

#define SETTINGS(member) KX_FIELD(SettingsVars, member)
// Row order matters where rows share a field. serviceFlags stores the whole byte and
// instrServiceMode after it sets or clears one bit of it, so the later line decides that bit; in
// the reverse order the whole byte would win.
constexpr Key settingsKeys[] = {
    number("laserDC", 8, SETTINGS(laserDC)),
    number("reductionDC", 4, SETTINGS(reductionDC)),
    number("darkDC", 9, SETTINGS(darkDC)),
    number("rampStep", 7, SETTINGS(rampStep)),
    oldKey("rampStep1", number("", 0, SETTINGS(rampStep))),
    number("rampSlope", 6, SETTINGS(rampSlope)),
    number("darkDelay", 6, SETTINGS(darkDelay)),
    number("rampDelay", 6, SETTINGS(rampDelay)),
    number("servoNormal", 4, SETTINGS(servoNormal)),
    number("servoZero", 6, SETTINGS(servoZero)),
    number("servoSpan", 6, SETTINGS(servoSpan)),
    fixed("modulation.amplitude", 1, SETTINGS(modulation.amplitude), 6, 3),
    fixed("modulation.phase", 1, SETTINGS(modulation.phase), 6, 1),
    number("modulation.cos0offset", 1, SETTINGS(modulation.cos0offset)),
    number("modulation.sin0offset", 1, SETTINGS(modulation.sin0offset)),
    fixed("modulation.StepPerVcos", 1, SETTINGS(modulation.StepPerVcos), 8, 3),
    fixed("modulation.StepPerVsin", 1, SETTINGS(modulation.StepPerVsin), 8, 3),
    fixed("modulation.V0offset", 1, SETTINGS(modulation.V0offset), 8, 5),
    named("dualPath", 7, SETTINGS(dualPath), onOffNames),
    named("airPressSensor", 1, SETTINGS(airPressSensor), onOffNames),
    // No field of its own: the PLCoutError_mA line after it overrides it.
    {"error2mA", 7, Form::NonZeroSwitch, SETTINGS(PLCoutError_mA)},
    number("PLCoutError_mA", 1, SETTINGS(PLCoutError_mA)),
    named("setPLC2", 8, SETTINGS(setPLC2), plcOutNames),
    named("setPLC3", 8, SETTINGS(setPLC3), plcOutNames),
    number("PLCoutLimit", 4, SETTINGS(PLCoutLimit)),
    named("negativeConc", 3, SETTINGS(negativeConc), onOffNames),
    number("gainMode", 7, SETTINGS(gainMode)),
    named("zeroMode", 7, SETTINGS(zeroMode), zeroModeNames),
    named("spanMode", 7, SETTINGS(spanMode), spanModeNames),
    number("trackMode", 6, SETTINGS(trackMode)),
    number("mainMode", 7, SETTINGS(mainMode)),
    number("ZURlinkFmt", 5, SETTINGS(ZURlinkFmt)),
    number("rawAvgs", 8, SETTINGS(rawAvgs)),
    number("timerCount", 5, SETTINGS(timerCount)),
    number("Nhwhm", 10, SETTINGS(Nhwhm)),
    number("foldFactor", 5, SETTINGS(foldFactor)),
    number("foldOrder", 6, SETTINGS(foldOrder)),
    number("dhSignCorrect", 2, SETTINGS(dhSignCorrect)),
    named("backgrCorrect", 2, SETTINGS(backgrCorrect), onOffNames),
    number("laserTempSet", 3, SETTINGS(laserTempSet)),
    number("serviceTempSet", 1, SETTINGS(serviceTempSet)),
    number("tempSetSlope", 3, SETTINGS(tempSetSlope)),
    number("avLinePosCount", 1, SETTINGS(avLinePosCount)),
    number("peltPumpCorrect", 0, SETTINGS(peltPumpCorrect)),
    number("serviceFlags", 3, SETTINGS(serviceFlags)),
    bitKey(Form::EnumBit, "instrServiceMode", 2, SETTINGS(serviceFlags), SERVICE_FLAG_INSTR_SERVICE_MODE),
};
#undef SETTINGS

#define CONFIG(member) KX_FIELD(ConfigVars, member)
// The currInput3 names lead to the extraIn fields, so a file with either set of names loads alike.
// The celsius rows are held in kelvin and converted on the way out and in.
constexpr Key configKeys[] = {
    number("measureLength", 4, CONFIG(measureLength)),
    number("flangeLength", 5, CONFIG(flangeLength)),
    celsius("flangeTemp", 7, CONFIG(flangeTemp)),
    number("rtLength", 9, CONFIG(rtLength)),
    number("RUtempOffset", 5, CONFIG(RUtempOffset)),
    number("TUtempOffset", 5, CONFIG(TUtempOffset)),
    number("airPressOffset", 3, CONFIG(airPressOffset)),
    number("airPressSensitCorr", 0, CONFIG(airPressSensitCorr)),
    number("directRefLevel", 3, CONFIG(directRefLevel)),
    number("spanCheckLevel", 3, CONFIG(spanCheckLevel)),
    named("gasPressInMethod", 1, CONFIG(gasPressInMethod), inputMethodNames),
    number("gasPressFixed", 4, CONFIG(gasPressFixed)),
    number("gasPressAt4mA", 4, CONFIG(gasPressAt4mA)),
    number("gasPressAt20mA", 3, CONFIG(gasPressAt20mA)),
    named("gasTempInMethod", 2, CONFIG(gasTempInMethod), inputMethodNames),
    celsius("gasTempFixed", 5, CONFIG(gasTempFixed)),
    celsius("gasTempAt4mA", 5, CONFIG(gasTempAt4mA)),
    celsius("gasTempAt20mA", 4, CONFIG(gasTempAt20mA)),
    named("extraInSelect", 1, CONFIG(extraInSelect), extraInNames),
    number("extraInAt4mA", 2, CONFIG(extraInAt4mA)),
    number("extraInAt20mA", 1, CONFIG(extraInAt20mA)),
    oldKey("currInput3Select", named("", 0, CONFIG(extraInSelect), extraInNames)),
    oldKey("currInput3At4mA", number("", 0, CONFIG(extraInAt4mA))),
    oldKey("currInput3At20mA", number("", 0, CONFIG(extraInAt20mA))),
    named("dryBasis", 9, CONFIG(dryBasis), onOffNames),
    named("h2oInMethod", 6, CONFIG(h2oInMethod), h2oMethodNames),
    number("h2oFixed", 9, CONFIG(h2oFixed)),
    number("h2oCalcCorr", 6, CONFIG(h2oCalcCorr)),
    number("mainLoopAvgs", 5, CONFIG(mainLoopAvgs)),
    number("lwidthAvgs", 7, CONFIG(lwidthAvgs)),
    {"lwidthAdaptive", 3, Form::LowByteSwitch, CONFIG(lwidthAdaptive)},
    number("mainLoopTempAvgs", 1, CONFIG(mainLoopTempAvgs)),
};
#undef CONFIG

#define GUARD(member) KX_FIELD(GuardVars, member)
constexpr Key guardKeys[] = {
    number("minLaserTemp", 4, GUARD(minLaserTemp)),
    number("maxLaserTemp", 4, GUARD(maxLaserTemp)),
    number("minBoxTemp", 6, GUARD(minBoxTemp)),
    number("maxBoxTemp", 6, GUARD(maxBoxTemp)),
    number("minSupplyVolt", 3, GUARD(minSupplyVolt)),
    number("maxLaserDC", 6, GUARD(maxLaserDC)),
    number("maxPeltPump", 5, GUARD(maxPeltPump)),
    number("minDirect", 7, GUARD(minDirect)),
    number("minTransmission", 1, GUARD(minTransmission)),
    number("lowSignalLevel", 2, GUARD(lowSignalLevel)),
    number("lwThreshold", 5, GUARD(lwThreshold)),
};
#undef GUARD
#undef KX_FIELD

static_assert(allFit(infoKeys) && allFit(gaslineKeys) && allFit(settingsKeys) && allFit(configKeys) &&
              allFit(guardKeys));

// Element index of the row's field in its group record.
std::size_t placeOf(const Key& k, int index)
{
    // The result is in bytes: for 4-byte elements, index 5 lies 20 bytes behind the field's
    // offset.
    return k.field.offset + static_cast<std::size_t>(index) * k.field.size;
}

// Unchecked access: record must be the structure the key table was built from, T the type of the
// field's storage, and index below its count. findKey and writeKeys keep the index in range.
template <typename T>
T& at(void* record, const Key& k, int index)
{
    return *reinterpret_cast<T*>(static_cast<unsigned char*>(record) + placeOf(k, index));
}

template <typename T>
const T& at(const void* record, const Key& k, int index)
{
    return *reinterpret_cast<const T*>(static_cast<const unsigned char*>(record) + placeOf(k, index));
}

std::int32_t intAt(const void* record, const Key& k, int index)
{
    switch (k.field.store) {
    case Store::Byte:
        return at<byte>(record, k, index);
    case Store::Int:
        return at<std::int32_t>(record, k, index);
    case Store::UInt:
        return static_cast<std::int32_t>(at<std::uint32_t>(record, k, index));
    default:
        return 0;
    }
}

const char* onOffName(bool on)
{
    return valueToName(on ? 1 : 0, onOffNames);
}

// The value text of one written line.
std::string valueText(const void* record, const Key& k, int index)
{
    filetext::CLocaleScope scope;
    // Large enough for the longest number: the largest float as "%f" has 39 digits before the
    // point, so with a sign, the point and five decimals it takes 46 characters.
    char out[64] = "";
    switch (k.form) {
    // "%g" prints six significant digits, so 1234567 becomes 1.23457e+06 and a float may come back
    // slightly rounded.
    case Form::Number:
        if (k.field.store == Store::Float)
            std::snprintf(out, sizeof out, "%g", static_cast<double>(at<float>(record, k, index)));
        else if (k.field.store == Store::UInt)
            std::snprintf(out, sizeof out, "%u", at<std::uint32_t>(record, k, index));
        else
            std::snprintf(out, sizeof out, "%d", intAt(record, k, index));
        break;
    case Form::Unsigned:
        std::snprintf(out, sizeof out, "%u", static_cast<unsigned>(intAt(record, k, index)));
        break;
    case Form::Fixed:
        std::snprintf(out, sizeof out, "%*.*f", k.width, k.precision, static_cast<double>(at<float>(record, k, index)));
        break;
    // No unit is printed; on reading, parseTemperature supplies one from the file's versions.
    case Form::Celsius:
        std::snprintf(out, sizeof out, "%g", static_cast<double>(at<float>(record, k, index) - 273.0f));
        break;
    case Form::Text:
    case Form::Version:
        return text(&at<char>(record, k, index), k.field.size);
    case Form::Names:
        return valueToName(intAt(record, k, index), k.names);
    case Form::LowByteSwitch:
        return valueToName(intAt(record, k, index) & 0xFF, onOffNames);
    case Form::NonZeroSwitch:
        return onOffName(intAt(record, k, index) != 0);
    case Form::OnOffBit:
    case Form::EnumBit:
        return onOffName((intAt(record, k, index) & k.mask) != 0);
    case Form::HSatBits:
        return valueToName((intAt(record, k, index) & GASLINE_HSAT_MASK) >> GASLINE_HSAT_SHIFT, hsatAlarmNames);
    }
    return out;
}

// twoAlarms picks the spelling of the first alarm key, so a gas line is written with gasAlarm or
// with gasAlarm1, not both.
bool writtenNow(const Key& k, bool twoAlarms)
{
    switch (k.written) {
    case Written::Always:
        return true;
    case Written::Never:
        return false;
    case Written::OneAlarm:
        return !twoAlarms;
    case Written::TwoAlarms:
        return twoAlarms;
    }
    return false;
}

// Every written row of keys, each line "<prefix>.<key><blanks>= <value>";
// array rows once per element as "<key>[k]".
template <typename Record>
void writeKeys(std::FILE* f, const char* prefix, std::span<const Key> keys, const Record& record,
               bool twoAlarms = true)
{
    for (const Key& k : keys) {
        if (!writtenNow(k, twoAlarms))
            continue;
        for (int i = 0; i < k.field.count; ++i) {
            std::string key = k.name;
            if (k.field.count > 1)
                key += "[" + std::to_string(i) + "]";
            line(f, "%s.%s%*s= %s", prefix, key.c_str(), k.blanks, "", valueText(&record, k, i).c_str());
        }
    }
}

// ---- reader ----

// The row of keys that subKey names, and for an array row the element index
// ("compPar[5]", anything after the "]" ignored). Null when no row names it or
// the index is out of range.
const Key* findKey(std::span<const Key> keys, const std::string& subKey, int& index)
{
    index = 0;
    for (const Key& k : keys) {
        if (k.field.count == 1) {
            if (subKey == k.name)
                return &k;
            continue;
        }
        const std::size_t n = std::strlen(k.name);
        // The bracket must follow the name directly, which keeps a longer key with the same
        // beginning from matching.
        if (subKey.compare(0, n, k.name) != 0 || subKey.size() <= n || subKey[n] != '[')
            continue;
        std::int32_t i;
        const char* end;
        // A bad index ends the search, as the name already matched this row. "compPar[5]" scans 5
        // and stops at the "]".
        if (!scanInt32(subKey.c_str() + n + 1, &end, i) || *end != ']' || i < 0 || i >= k.field.count)
            return nullptr;
        index = i;
        return &k;
    }
    return nullptr;
}

// Replaces only the bits in mask. With field 0x0B, mask 0x06 and bits 0x04: 0x0B without 0x06 is
// 0x09, and adding 0x04 gives 0x0D.
void storeBits(void* record, const Key& k, byte mask, byte bits)
{
    byte& field = at<byte>(record, k, 0);
    field = static_cast<byte>((field & ~mask) | (bits & mask));
}

// Applies value to the field that subKey names in record; true when written.
bool applyKey(std::span<const Key> keys, const std::string& subKey, const char* v, void* record)
{
    int i;
    const Key* found = findKey(keys, subKey, i);
    if (!found)
        return false;
    const Key& k = *found;
    switch (k.form) {
    case Form::Number:
    case Form::Unsigned:
        switch (k.field.store) {
        case Store::Byte:
            return parseByteValue(v, at<byte>(record, k, i));
        case Store::Int:
            return parseIntValue(v, at<std::int32_t>(record, k, i));
        case Store::UInt:
            return parseUIntValue(v, at<std::uint32_t>(record, k, i));
        case Store::Float:
            return parseFloatValue(v, at<float>(record, k, i));
        case Store::Text:
            return false;
        }
        return false;
    case Form::Fixed:
        return parseFloatValue(v, at<float>(record, k, i));
    case Form::Celsius:
        return parseTemperature(v, at<float>(record, k, i));
    case Form::Text:
        // One character of the field is kept for the terminator, as copyStringValue writes n + 1
        // bytes: a limit of 16 on a 16-byte field gives n = 15.
        return copyStringValue(v, &at<char>(record, k, i),
                               std::min(k.limit, static_cast<int>(k.field.size) - 1));
    case Form::Version:
        return parseFirmwareVersion(v, &at<char>(record, k, i));
    // Switches are read like any other enumeration, so a number is stored with its own value and
    // not reduced to 0 or 1.
    case Form::Names:
    case Form::LowByteSwitch:
    case Form::NonZeroSwitch:
        if (k.field.store == Store::Byte)
            return parseEnumByte(v, at<byte>(record, k, i));
        return parseEnumValue(v, at<std::int32_t>(record, k, i));
    case Form::OnOffBit: {
        // Parsed into a local first, so a refused value leaves the shared byte as it was.
        byte on;
        if (!parseOnOff(v, on))
            return false;
        storeBits(record, k, k.mask, on ? k.mask : 0);
        return true;
    }
    case Form::EnumBit: {
        std::int32_t value;
        if (!parseEnumValue(v, value))
            return false;
        // Every nonzero number sets the bit, negative ones included; OnOffBit takes a negative
        // number as off.
        storeBits(record, k, k.mask, value != 0 ? k.mask : 0);
        return true;
    }
    case Form::HSatBits: {
        std::int32_t alarm;
        if (!parseHSatAlarm(v, alarm))
            return false;
        // Two bits are kept before the shift, so a larger number cannot reach the neighbouring
        // flags: 5 is stored as 1.
        storeBits(record, k, GASLINE_HSAT_MASK,
                  static_cast<byte>((static_cast<unsigned>(alarm) & 3u) << GASLINE_HSAT_SHIFT));
        return true;
    }
    }
    return false;
}

// Returns the value from the first table that knows the name, so the order of tables decides
// between equal names. -1 means not found and cannot serve as a value.
int tableLookup(const char* value, const NameValue* const* tables, int count)
{
    for (int i = 0; i < count; ++i) {
        const int v = nameToValue(value, tables[i]);
        if (v != -1)
            return v;
    }
    return -1;
}

// Pieces of one line. group is "#" for a comment and otherwise the key's text before the first "."
// or "["; key keeps the whole left side, which applyComment and applyGasline read themselves.
struct Split {
    std::string group;
    std::string key;
    std::string subKey;
    std::string value;
};

// The sub-key at p: blanks skipped, then the run of non-blank characters.
std::string subKeyAt(const char* p)
{
    const char* s = skipSpaceC(p);
    const char* e = s;
    while (*e && !isSpaceC(*e))
        ++e;
    return std::string(s, e);
}

// Splits a line (already without its line end) into group, key, sub-key and
// value; false when a piece exceeds its limit.
bool splitLine(const char* text, Split& out)
{
    const char* p = skipSpaceC(text);
    while (*p == '#')
        out.group.push_back(*p++);
    if (out.group.size() > MARKER_MAX)
        return false;
    p = skipSpaceC(p);
    // The first "=" separates; without one the whole text is the key and the value stays empty, as
    // for a comment that carries no value.
    const char* keyEnd = std::strchr(p, '=');
    if (!keyEnd)
        keyEnd = p + std::strlen(p);
    if (static_cast<std::size_t>(keyEnd - p) > KEY_MAX)
        return false;
    out.key.assign(p, keyEnd);
    if (*keyEnd == '=') {
        const char* v = skipSpaceC(keyEnd + 1);
        out.value = v;
        if (out.value.size() > VALUE_MAX)
            return false;
    }
    // Removes blanks before the "="; applyComment compares the key "ServiceProg" in full and would
    // miss it with one left.
    while (!out.key.empty() && out.key.back() == ' ')
        out.key.pop_back();
    if (out.group == "#")
        return true;
    // "settings.modulation.phase" splits into "settings" and "modulation.phase", "backgr.[5]" into
    // "backgr" and "[5]". "gasline[1].gasType" is cut at the bracket, so its sub-key stays empty
    // and applyGasline takes it from the key.
    const std::size_t cut = out.key.find_first_of(".[");
    out.group = out.key.substr(0, cut);
    if (out.group.size() > GROUP_MAX)
        return false;
    if (cut != std::string::npos && out.key[cut] == '.') {
        out.subKey = subKeyAt(out.key.c_str() + cut + 1);
        if (out.subKey.size() > SUBKEY_MAX)
            return false;
    }
    return true;
}

bool applyComment(const Split& s)
{
    const std::string& key = s.key;
    // A PC-time line opens a new block, so the versions of the block before must not govern it;
    // both go back to the default until its own version lines come.
    if (key.compare(0, 8, "PC-time:") == 0) {
        const char* rest = skipSpaceC(key.c_str() + 8);
        if (*rest != '\0')
            setFileVersions(FW_6_1, FW_6_1);
    } else if (key == "ServiceProg") {
        // Locked only in this branch: setFileVersions above takes the same mutex itself.
        std::lock_guard<std::mutex> lock(fileVersionMutex);
        storeVersion(fileProgVersion, s.value.c_str(), s.value.size());
        // The program version also serves as firmware version, cut to three characters, until an
        // info.progVer line replaces it: "6.12" gives "6.1".
        const char* d = s.value.c_str();
        while (*d && !isDigitC(*d))
            ++d;
        if (*d) {
            std::size_t n = 0;
            while (n < 3 && d[n] && !isSpaceC(d[n]))
                ++n;
            storeVersion(firmwareVersion, d, n);
        }
    }
    return false;  // comments are never counted
}

// Works on the whole key, where "gasline[1].gasType" gives n = 1 and the sub-key starts two
// characters behind the digits. The index counts from 0, unlike the LINE NUMBER comment the writer
// puts above each gas line.
bool applyGasline(const Split& s, GaslineVars (&lines)[MAX_GAS_LINES])
{
    const char* p = s.key.c_str();
    if (std::strncmp(p, "gasline[", 8) != 0)
        return false;
    std::int32_t n;
    const char* e;
    if (!scanInt32(p + 8, &e, n) || e[0] != ']' || e[1] != '.')
        return false;
    if (n < 0 || n >= MAX_GAS_LINES)
        return false;
    const std::string k = subKeyAt(e + 2);
    if (k.empty() || k.size() > SUBKEY_MAX)
        return false;
    return applyKey(gaslineKeys, k, s.value.c_str(), &lines[n]);
}

bool applyBackground(const Split& s, float (&backgr)[SPECTRUM_POINTS])
{
    const char* k = s.subKey.c_str();
    if (*k != '[')
        return false;
    std::int32_t index;
    const char* e;
    if (!scanInt32(k + 1, &e, index) || std::strcmp(e, "]") != 0)
        return false;
    if (index < 0 || index >= SPECTRUM_POINTS)
        return false;
    return parseFloatValue(s.value.c_str(), backgr[index]);
}

}  // namespace

// Changes both texts under one lock, so parseTemperature, which compares both, sees them as a
// pair.
void setFileVersions(const char* firmware, const char* program)
{
    std::lock_guard<std::mutex> lock(fileVersionMutex);
    storeVersion(firmwareVersion, firmware, std::strlen(firmware));
    storeVersion(fileProgVersion, program, std::strlen(program));
}

// Sets the shared firmware version from a version text and, when progVer is given, stores the text
// there too. "1234 #V6.1F" yields "6.1F". Without a digit it returns false and changes nothing.
bool parseFirmwareVersion(const char* value, char* progVer)
{
    // The version text follows the "#"; digits before it (a model number)
    // must not pick the gate.
    const char* hash = std::strchr(value, '#');
    const char* d = hash ? hash + 1 : value;
    while (*d && !isDigitC(*d))
        ++d;
    if (!*d)
        return false;
    std::size_t n = 0;
    while (d[n] && !isSpaceC(d[n]))
        ++n;
    {
        std::lock_guard<std::mutex> lock(fileVersionMutex);
        storeVersion(firmwareVersion, d, n);
    }
    if (progVer) {
        // All 33 bytes are written, with zeros behind the text, so progVer must have that room and
        // no rest of a longer text remains. The local copy also allows value to point into
        // progVer.
        char copy[32 + 1] = {};
        std::strncpy(copy, value, 32);
        std::memcpy(progVer, copy, sizeof copy);
    }
    return true;
}

namespace {

// The whole text must be the number: nothing may follow it, not even a blank.
template <typename T, typename Scan>
bool wholeNumber(const char* value, T& out, Scan scan)
{
    T v;
    const char* end;
    if (!scan(value, &end, v) || *end != '\0')
        return false;
    out = v;
    return true;
}

// The low 8 bits of what parse reads: 300 gives 44, -1 gives 255.
bool lowByteOf(const char* value, byte& out, bool (*parse)(const char*, std::int32_t&))
{
    std::int32_t v;
    if (!parse(value, v))
        return false;
    out = static_cast<byte>(static_cast<std::uint32_t>(v) & 0xFFu);
    return true;
}

}  // namespace

// Base 0 allows other notations: "0x1F" gives 31 and "010" gives 8, so a leading zero changes the
// value.
bool parseIntValue(const char* value, std::int32_t& out)
{
    return wholeNumber(value, out,
                       [](const char* t, const char** e, std::int32_t& v) { return scanInt32(t, e, v, 0); });
}

// A minus sign is accepted and wraps, so "-1" gives 4294967295.
bool parseUIntValue(const char* value, std::uint32_t& out)
{
    return wholeNumber(value, out,
                       [](const char* t, const char** e, std::uint32_t& v) { return scanUInt32(t, e, v, 0); });
}

bool parseByteValue(const char* value, byte& out)
{
    return lowByteOf(value, out, parseIntValue);
}

// Decimal forms only: the texts "inf" and "nan" and hexadecimal floats are refused, although the
// readings file accepts them.
bool parseFloatValue(const char* value, float& out)
{
    return wholeNumber(value, out, scanDecimalFloat);
}

// Writes n + 1 bytes to dest, so that much room is needed, and cuts value to n characters.
// Clearing dest first removes the rest of a longer old text. An empty value is stored as one
// blank, and n below 1 writes nothing but still counts as success.
bool copyStringValue(const char* value, char* dest, int n)
{
    if (n < 1)
        return true;
    const std::size_t length = strnlen(value, static_cast<std::size_t>(n));
    std::memset(dest, 0, static_cast<std::size_t>(n));
    std::memcpy(dest, value, length);
    dest[n] = '\0';
    if (length == 0)
        dest[0] = ' ';
    return true;
}

// A number is taken as it is, without a check that a table lists it. Names are searched in a fixed
// order of tables and the first hit wins, whatever field the value is for, so adding a table or
// moving one can change what a shared name means.
bool parseEnumValue(const char* value, std::int32_t& out)
{
    if (parseIntValue(value, out))
        return true;
    static const NameValue* const tables[] = {onOffNames,       trueFalseNames, gasNames,     unitNames,
                                              inputMethodNames, h2oMethodNames, plcOutNames,  extraInNames,
                                              zeroModeNames,    spanModeNames};
    const int v = tableLookup(value, tables, static_cast<int>(sizeof tables / sizeof tables[0]));
    if (v == -1)
        return false;
    out = v;
    return true;
}

bool parseEnumByte(const char* value, byte& out)
{
    return lowByteOf(value, out, parseEnumValue);
}

// Any positive number is on; 0 and negative numbers are off. Names are looked up in two tables
// only, not in the gas, unit or mode tables that parseEnumValue also searches.
bool parseOnOff(const char* value, byte& out)
{
    std::int32_t v;
    if (!parseIntValue(value, v)) {
        static const NameValue* const tables[] = {onOffNames, trueFalseNames};
        v = tableLookup(value, tables, 2);
        if (v == -1)
            return false;
    }
    out = v > 0 ? 1 : 0;
    return true;
}

// Below the firmware FW_6_1F1_6 the line's value is not even read: out becomes 0 and the call
// succeeds. The result so depends on the version line having come before.
bool parseHSatAlarm(const char* value, std::int32_t& out)
{
    if (compareFirmwareVersion(firmwareVersionNow().c_str(), FW_6_1F1_6) < 0) {
        out = 0;
        return true;
    }
    if (parseIntValue(value, out))
        return true;
    const int v = nameToValue(value, hsatAlarmNames);
    if (v == -1)
        return false;
    out = v;
    return true;
}

// Reads a decimal number with an optional one-letter unit and gives kelvin; on failure kelvin is
// untouched. "22 C" gives 295 and "295 K" the same, while "22 CC" and lower-case units are
// refused.
bool parseTemperature(const char* value, float& kelvin)
{
    const char* p;
    float v;
    if (!scanDecimalFloat(value, &p, v))
        return false;
    p = skipSpaceC(p);
    char unit;
    if (*p == '\0') {
        // Either version at or below FW_6_0, compared by three characters, makes a bare number
        // kelvin; otherwise it is Celsius. The lock spans both comparisons.
        std::lock_guard<std::mutex> lock(fileVersionMutex);
        const bool old = std::strncmp(fileProgVersion, FW_6_0, 3) <= 0 || std::strncmp(firmwareVersion, FW_6_0, 3) <= 0;
        unit = old ? 'K' : 'C';
    } else {
        if (!isSpaceC(p[1]) && p[1] != '\0')
            return false;  // two-letter units are refused
        unit = *p;
        if (*skipSpaceC(p + 1) != '\0')
            return false;
    }
    switch (unit) {
    case 'C':
        kelvin = v + 273.0f;
        return true;
    case 'F':
        // For 212 F: 212 - 32 = 180, times 5/9 is 100, plus 273 gives 373.
        kelvin = narrowToFloat(static_cast<double>(v - 32.0f) * 0.5555555555555556) + 273.0f;
        return true;
    case 'K':
        kelvin = v;
        return true;
    default:
        return false;
    }
}

// Strips the line end, splits the line and sends it to its group's table. True means that a value
// was accepted; comments return false even when they change the versions, so the caller's count
// leaves them out.
bool parseSettingsLine(const char* line, InstrumentVars& vars)
{
    std::string text(line, std::strcspn(line, "\n"));
    while (!text.empty() && text.back() == '\r')
        text.pop_back();
    Split s;
    if (!splitLine(text.c_str(), s))
        return false;
    if (s.group == "#")
        return applyComment(s);
    const char* v = s.value.c_str();
    if (s.group == "info")
        return applyKey(infoKeys, s.subKey, v, &vars.info);
    if (s.group == "gasline")
        return applyGasline(s, vars.gasline);
    if (s.group == "settings")
        return applyKey(settingsKeys, s.subKey, v, &vars.settings);
    if (s.group == "config")
        return applyKey(configKeys, s.subKey, v, &vars.config);
    if (s.group == "guard")
        return applyKey(guardKeys, s.subKey, v, &vars.guard);
    if (s.group == "backgr")
        return applyBackground(s, vars.backgr);
    return false;
}

// Applies a file line by line and returns how many lines were accepted, or -1 when it cannot be
// opened or read. vars is not cleared, so keys absent from the file keep their values, and a key
// that comes again overwrites the earlier one. Lines applied before a read error stay applied.
int loadSettingsFile(const std::string& path, InstrumentVars& vars)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    int count = 0;
    std::string text;
    bool overlong;
    bool ended;
    while (filetext::readLine(f, text, SETTINGS_LINE_MAX, overlong, &ended)) {
        // A last line without its line end was cut off ("laserDC = 13" of 131):
        // every line the writer makes has one.
        if (!ended)
            break;
        // An overlong line is refused whole: its tail must not pass for a line.
        if (!overlong && parseSettingsLine(text.c_str(), vars))
            ++count;
    }
    // A folder opens on Linux but reads as an error, not as an empty file.
    const bool unreadable = std::ferror(f) != 0;
    std::fclose(f);
    return unreadable ? -1 : count;
}

// Prints one block in the order the reader needs: time, program version, info with the firmware
// version, then the groups whose values depend on them. lineCount runs before the file is touched,
// so its error leaves no started block.
bool writeSettingsFile(const std::string& path, const InstrumentVars& vars,
                       std::optional<std::uint32_t> instrumentTime)
{
    const int lines = lineCount(vars.settings);
    // The file holds the service password: one we create is the owner's only.
    filetext::AppendFile file(path, 0600);
    if (!file.isOpen())
        return false;
    std::FILE* f = file.get();
    // Sets the shared firmware version from the record, so the choice of alarm keys follows this
    // instrument and not the file read last. A progVer without a digit leaves the previous version
    // standing.
    parseFirmwareVersion(text(vars.info.progVer).c_str(), nullptr);
    const bool twoAlarms = compareNoCase(firmwareVersionNow().c_str(), FW_6_1E1) >= 0;

    const char* version = nullptr;
    programVersion(&version);

    // First in the block, because reading it resets both versions that the following lines set.
    line(f, "# PC-time:  %s", filetext::pcTimeText(std::time(nullptr)).c_str());
    line(f, "# Monitor-time: %s", instrumentTime ? formatInstrumentTime(*instrumentTime) : "");
    line(f, "# ServiceProg = 6.%s", version ? version : "");
    emptyLine(f);
    writeKeys(f, "info", infoKeys, vars.info);
    emptyLine(f);
    // Only as many gas lines as lineCount gives are written, so loading the block leaves the other
    // entries of vars.gasline as they were.
    for (int i = 0; i < lines; ++i) {
        const std::string prefix = "gasline[" + std::to_string(i) + "]";
        line(f, "# LINE NUMBER   = %d", i + 1);
        writeKeys(f, prefix.c_str(), gaslineKeys, vars.gasline[i], twoAlarms);
        emptyLine(f);
    }
    writeKeys(f, "settings", settingsKeys, vars.settings);
    emptyLine(f);
    writeKeys(f, "config", configKeys, vars.config);
    emptyLine(f);
    writeKeys(f, "guard", guardKeys, vars.guard);
    emptyLine(f);
    emptyLine(f);
    // A line such as "backgr.[5] = 0.01" splits into group "backgr" and sub-key "[5]", the form
    // applyBackground expects; the dot before the bracket is needed for that.
    for (int k = 0; k < SPECTRUM_POINTS; ++k)
        line(f, "backgr.[%d] = %g", k, vars.backgr[k]);
    emptyLine(f);
    // A block the disk took only in part is taken back: a later upload would
    // read its cut last line as a value.
    return file.close();
}
