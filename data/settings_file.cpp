#include "settings_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/enums.h"
#include "data/c_locale.h"
#include "data/file_text.h"

#if __has_include("data/firmware.h")
#include "data/firmware.h"
#else
int compareFirmwareVersion(const char* a, const char* b);
#endif

char firmwareVersion[FILE_VERSION_MAX + 1] = "6.1";
char fileProgVersion[FILE_VERSION_MAX + 1] = "6.1";
std::mutex fileVersionMutex;

namespace {


// Content of one line without its line end ("at most 254 characters, up to
// and including its newline").
constexpr std::size_t SETTINGS_LINE_MAX = 253;
constexpr std::size_t MARKER_MAX = 19;
constexpr std::size_t KEY_MAX = 59;
constexpr std::size_t GROUP_MAX = 19;
constexpr std::size_t SUBKEY_MAX = 39;
constexpr std::size_t VALUE_MAX = 39;

void storeVersion(char* dest, const char* text, std::size_t length)
{
    if (length > FILE_VERSION_MAX)
        length = FILE_VERSION_MAX;
    std::memcpy(dest, text, length);
    dest[length] = '\0';
}

std::string firmwareVersionNow()
{
    std::lock_guard<std::mutex> lock(fileVersionMutex);
    return firmwareVersion;
}

// A record's text field as a terminated string, even if the field is full.
template <std::size_t N>
std::string text(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Plain case-insensitive order of ASCII texts.
int compareNoCase(const char* a, const char* b)
{
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    for (;; ++a, ++b) {
        const int ca = lower(static_cast<unsigned char>(*a));
        const int cb = lower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// One line of the file, ended by CR LF whatever the platform.
void line(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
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

const char* onOff(int value)
{
    return valueToName(value, onOffNames);
}

void writeInfo(std::FILE* f, const InfoVars& info)
{
    line(f, "info.instSerNo  = %u", info.instSerNo);
    line(f, "info.passw      = %s", text(info.passw).c_str());
    line(f, "info.laserID    = %s", text(info.laserID).c_str());
    line(f, "info.verName    = %s", text(info.verName).c_str());
    line(f, "info.progVer    = %s", text(info.progVer).c_str());
    line(f, "info.calSign    = %s", text(info.calSign).c_str());
    line(f, "info.calTime    = %u", info.calTime);
    line(f, "info.modemStr   = %s", text(info.modemStr).c_str());
    line(f, "info.IP.address = %s", text(info.IP.address).c_str());
    line(f, "info.IP.netmask = %s", text(info.IP.netmask).c_str());
    line(f, "info.IP.AOportNo= %u", static_cast<unsigned>(info.IP.AOportNo));
    line(f, "info.IP.gateway = %s", text(info.IP.gateway).c_str());
    line(f, "info.IP.DHCPaddr= %s", text(info.IP.DHCPaddr).c_str());
    line(f, "info.IP.useDHCP = %s", valueToName(info.IP.useDHCP, trueFalseNames));
    emptyLine(f);
}

void writeGasline(std::FILE* f, int i, const GaslineVars& g, bool twoAlarms)
{
    line(f, "# LINE NUMBER   = %d", i + 1);
    line(f, "gasline[%d].lineNr          = %u", i, static_cast<unsigned>(g.lineNr));
    line(f, "gasline[%d].lineNrSpan      = %u", i, static_cast<unsigned>(g.lineNrSpan));
    line(f, "gasline[%d].gasType         = %s", i, valueToName(g.gasType, gasNames));
    line(f, "gasline[%d].gasUnit         = %s", i, valueToName(g.gasUnit, unitNames));
    line(f, "gasline[%d].concFmt         = %s", i, text(g.concFmt).c_str());
    if (twoAlarms) {
        line(f, "gasline[%d].gasAlarm1     = %g", i, g.gasAlarm1);
        line(f, "gasline[%d].gasAlarm2     = %g", i, g.gasAlarm2);
    } else {
        line(f, "gasline[%d].gasAlarm      = %g", i, g.gasAlarm1);
    }
    line(f, "gasline[%d].gasAt4mA        = %g", i, g.gasAt4mA);
    line(f, "gasline[%d].gasAt20mA       = %g", i, g.gasAt20mA);
    line(f, "gasline[%d].minLinePos      = %d", i, g.minLinePos);
    line(f, "gasline[%d].maxLinePos      = %d", i, g.maxLinePos);
    line(f, "gasline[%d].refLinePosSet   = %g", i, g.refLinePosSet);
    line(f, "gasline[%d].maxLinePosDev   = %g", i, g.maxLinePosDev);
    line(f, "gasline[%d].flangeConc      = %g", i, g.flangeConc);
    line(f, "gasline[%d].rtConc          = %g", i, g.rtConc);
    line(f, "gasline[%d].calibrationConst= %g", i, g.calibrationConst);
    line(f, "gasline[%d].ratioOffset     = %g", i, g.ratioOffset);
    line(f, "gasline[%d].lwidthCorrect   = %s", i, onOff(g.flags & GASLINE_FLAG_LWIDTH_CORRECT));
    line(f, "gasline[%d].HSatAlarm       = %s", i,
         valueToName((g.flags & GASLINE_HSAT_MASK) >> GASLINE_HSAT_SHIFT, hsatAlarmNames));
    for (int k = 0; k < 24; ++k)
        line(f, "gasline[%d].compPar[%d]   = %g", i, k, g.compPar[k]);
    emptyLine(f);
}

void writeSettings(std::FILE* f, const SettingsVars& s)
{
    line(f, "settings.laserDC        = %d", s.laserDC);
    line(f, "settings.reductionDC    = %d", s.reductionDC);
    line(f, "settings.darkDC         = %d", s.darkDC);
    line(f, "settings.rampStep       = %d", s.rampStep);
    line(f, "settings.rampSlope      = %d", s.rampSlope);
    line(f, "settings.darkDelay      = %u", s.darkDelay);
    line(f, "settings.rampDelay      = %u", s.rampDelay);
    line(f, "settings.servoNormal    = %d", s.servoNormal);
    line(f, "settings.servoZero      = %d", s.servoZero);
    line(f, "settings.servoSpan      = %d", s.servoSpan);
    line(f, "settings.modulation.amplitude = %6.3f", s.modulation.amplitude);
    line(f, "settings.modulation.phase = %6.1f", s.modulation.phase);
    line(f, "settings.modulation.cos0offset = %d", s.modulation.cos0offset);
    line(f, "settings.modulation.sin0offset = %d", s.modulation.sin0offset);
    line(f, "settings.modulation.StepPerVcos = %8.3f", s.modulation.StepPerVcos);
    line(f, "settings.modulation.StepPerVsin = %8.3f", s.modulation.StepPerVsin);
    line(f, "settings.modulation.V0offset = %8.5f", s.modulation.V0offset);
    line(f, "settings.dualPath       = %s", onOff(s.dualPath));
    line(f, "settings.airPressSensor = %s", onOff(s.airPressSensor));
    line(f, "settings.error2mA       = %s", onOff(s.PLCoutError_mA != 0));
    line(f, "settings.PLCoutError_mA = %u", static_cast<unsigned>(s.PLCoutError_mA));
    line(f, "settings.setPLC2        = %s", valueToName(s.setPLC2, plcOutNames));
    line(f, "settings.setPLC3        = %s", valueToName(s.setPLC3, plcOutNames));
    line(f, "settings.PLCoutLimit    = %g", s.PLCoutLimit);
    line(f, "settings.negativeConc   = %s", onOff(s.negativeConc));
    line(f, "settings.gainMode       = %d", s.gainMode);
    line(f, "settings.zeroMode       = %s", valueToName(s.zeroMode, zeroModeNames));
    line(f, "settings.spanMode       = %s", valueToName(s.spanMode, spanModeNames));
    line(f, "settings.trackMode      = %d", s.trackMode);
    line(f, "settings.mainMode       = %d", s.mainMode);
    line(f, "settings.ZURlinkFmt     = %d", s.ZURlinkFmt);
    line(f, "settings.rawAvgs        = %d", s.rawAvgs);
    line(f, "settings.timerCount     = %u", s.timerCount);
    line(f, "settings.Nhwhm          = %g", s.Nhwhm);
    line(f, "settings.foldFactor     = %g", s.foldFactor);
    line(f, "settings.foldOrder      = %d", s.foldOrder);
    line(f, "settings.dhSignCorrect  = %d", s.dhSignCorrect);
    line(f, "settings.backgrCorrect  = %s", onOff(s.backgrCorrect));
    line(f, "settings.laserTempSet   = %g", s.laserTempSet);
    line(f, "settings.serviceTempSet = %g", s.serviceTempSet);
    line(f, "settings.tempSetSlope   = %g", s.tempSetSlope);
    line(f, "settings.avLinePosCount = %d", s.avLinePosCount);
    line(f, "settings.peltPumpCorrect= %g", s.peltPumpCorrect);
    line(f, "settings.serviceFlags   = %d", s.serviceFlags);
    line(f, "settings.instrServiceMode  = %s", onOff(s.serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE));
    emptyLine(f);
}

void writeConfig(std::FILE* f, const ConfigVars& c)
{
    line(f, "config.measureLength    = %g", c.measureLength);
    line(f, "config.flangeLength     = %g", c.flangeLength);
    line(f, "config.flangeTemp       = %g", c.flangeTemp - 273.0f);
    line(f, "config.rtLength         = %g", c.rtLength);
    line(f, "config.RUtempOffset     = %g", c.RUtempOffset);
    line(f, "config.TUtempOffset     = %g", c.TUtempOffset);
    line(f, "config.airPressOffset   = %g", c.airPressOffset);
    line(f, "config.airPressSensitCorr= %g", c.airPressSensitCorr);
    line(f, "config.directRefLevel   = %g", c.directRefLevel);
    line(f, "config.spanCheckLevel   = %g", c.spanCheckLevel);
    line(f, "config.gasPressInMethod = %s", valueToName(c.gasPressInMethod, inputMethodNames));
    line(f, "config.gasPressFixed    = %g", c.gasPressFixed);
    line(f, "config.gasPressAt4mA    = %g", c.gasPressAt4mA);
    line(f, "config.gasPressAt20mA   = %g", c.gasPressAt20mA);
    line(f, "config.gasTempInMethod  = %s", valueToName(c.gasTempInMethod, inputMethodNames));
    line(f, "config.gasTempFixed     = %g", c.gasTempFixed - 273.0f);
    line(f, "config.gasTempAt4mA     = %g", c.gasTempAt4mA - 273.0f);
    line(f, "config.gasTempAt20mA    = %g", c.gasTempAt20mA - 273.0f);
    line(f, "config.extraInSelect = %s", valueToName(c.extraInSelect, extraInNames));
    line(f, "config.extraInAt4mA  = %g", c.extraInAt4mA);
    line(f, "config.extraInAt20mA = %g", c.extraInAt20mA);
    line(f, "config.dryBasis         = %s", onOff(c.dryBasis));
    line(f, "config.h2oInMethod      = %s", valueToName(c.h2oInMethod, h2oMethodNames));
    line(f, "config.h2oFixed         = %g", c.h2oFixed);
    line(f, "config.h2oCalcCorr      = %g", c.h2oCalcCorr);
    line(f, "config.mainLoopAvgs     = %d", c.mainLoopAvgs);
    line(f, "config.lwidthAvgs       = %d", c.lwidthAvgs);
    line(f, "config.lwidthAdaptive   = %s", onOff(c.lwidthAdaptive & 0xFF));
    line(f, "config.mainLoopTempAvgs = %d", c.mainLoopTempAvgs);
    emptyLine(f);
}

void writeGuard(std::FILE* f, const GuardVars& g)
{
    line(f, "guard.minLaserTemp    = %g", g.minLaserTemp);
    line(f, "guard.maxLaserTemp    = %g", g.maxLaserTemp);
    line(f, "guard.minBoxTemp      = %g", g.minBoxTemp);
    line(f, "guard.maxBoxTemp      = %g", g.maxBoxTemp);
    line(f, "guard.minSupplyVolt   = %g", g.minSupplyVolt);
    line(f, "guard.maxLaserDC      = %d", g.maxLaserDC);
    line(f, "guard.maxPeltPump     = %g", g.maxPeltPump);
    line(f, "guard.minDirect       = %d", g.minDirect);
    line(f, "guard.minTransmission = %g", g.minTransmission);
    line(f, "guard.lowSignalLevel  = %g", g.lowSignalLevel);
    line(f, "guard.lwThreshold     = %g", g.lwThreshold);
    emptyLine(f);
    emptyLine(f);
}

// ---- reader ----

const char* skipSpace(const char* p)
{
    while (isSpaceC(*p))
        ++p;
    return p;
}

// Base-0 integer text as strtol reads it; the magnitude saturates well above
// 32 bits so both callers can clamp. Null when no digit starts the text.
const char* scanBase0(const char* text, bool& negative, std::uint64_t& magnitude)
{
    const char* p = skipSpace(text);
    negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::strchr("0123456789abcdefABCDEF", p[2]) &&
        p[2] != '\0') {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        base = 8;
    }
    constexpr std::uint64_t cap = 0x1FFFFFFFFull;
    magnitude = 0;
    const char* digits = p;
    for (;; ++p) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            d = *p - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (magnitude > cap)
            magnitude = cap;
    }
    return p == digits ? nullptr : p;
}

int tableLookup(const char* value, const NameValue* const* tables, int count)
{
    for (int i = 0; i < count; ++i) {
        const int v = nameToValue(value, tables[i]);
        if (v != -1)
            return v;
    }
    return -1;
}

template <std::size_t N>
bool copyText(const char* value, char (&field)[N], int n)
{
    static_assert(N >= 2);
    return copyStringValue(value, field, n < static_cast<int>(N) ? n : static_cast<int>(N) - 1);
}

struct Split {
    std::string group;
    std::string key;
    std::string subKey;
    std::string value;
};

// Splits a line (already without its line end) into group, key, sub-key and
// value; false when a piece exceeds its limit.
bool splitLine(const char* text, Split& out)
{
    const char* p = skipSpace(text);
    while (*p == '#')
        out.group.push_back(*p++);
    if (out.group.size() > MARKER_MAX)
        return false;
    p = skipSpace(p);
    const char* keyEnd = std::strchr(p, '=');
    if (!keyEnd)
        keyEnd = p + std::strlen(p);
    if (static_cast<std::size_t>(keyEnd - p) > KEY_MAX)
        return false;
    out.key.assign(p, keyEnd);
    if (*keyEnd == '=') {
        const char* v = skipSpace(keyEnd + 1);
        out.value = v;
        if (out.value.size() > VALUE_MAX)
            return false;
    }
    while (!out.key.empty() && out.key.back() == ' ')
        out.key.pop_back();
    if (out.group == "#")
        return true;
    const std::size_t cut = out.key.find_first_of(".[");
    out.group = out.key.substr(0, cut);
    if (out.group.size() > GROUP_MAX)
        return false;
    if (cut != std::string::npos && out.key[cut] == '.') {
        const char* s = skipSpace(out.key.c_str() + cut + 1);
        const char* e = s;
        while (*e && !isSpaceC(*e))
            ++e;
        out.subKey.assign(s, e);
        if (out.subKey.size() > SUBKEY_MAX)
            return false;
    }
    return true;
}

bool applyComment(const Split& s)
{
    const std::string& key = s.key;
    if (key.compare(0, 8, "PC-time:") == 0) {
        const char* rest = skipSpace(key.c_str() + 8);
        if (*rest != '\0')
            setFileVersions("6.1", "6.1");
    } else if (key == "ServiceProg") {
        std::lock_guard<std::mutex> lock(fileVersionMutex);
        storeVersion(fileProgVersion, s.value.c_str(), s.value.size());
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

bool applyInfo(const Split& s, InfoVars& info)
{
    const std::string& k = s.subKey;
    const char* v = s.value.c_str();
    if (k == "instSerNo")
        return parseUIntValue(v, info.instSerNo);
    if (k == "passw")
        return copyText(v, info.passw, 16);
    if (k == "laserID")
        return copyText(v, info.laserID, 32);
    if (k == "verName")
        return copyText(v, info.verName, 32);
    if (k == "progVer")
        return parseFirmwareVersion(v, info.progVer);
    if (k == "calSign")
        return copyText(v, info.calSign, 16);
    if (k == "calTime")
        return parseUIntValue(v, info.calTime);
    if (k == "modemStr")
        return copyText(v, info.modemStr, 30);
    if (k == "IP.address")
        return copyText(v, info.IP.address, 16);
    if (k == "IP.netmask")
        return copyText(v, info.IP.netmask, 16);
    if (k == "IP.AOportNo")
        return parseIntValue(v, info.IP.AOportNo);
    if (k == "IP.gateway")
        return copyText(v, info.IP.gateway, 16);
    if (k == "IP.DHCPaddr")
        return copyText(v, info.IP.DHCPaddr, 16);
    if (k == "IP.useDHCP")
        return parseEnumByte(v, info.IP.useDHCP);
    return false;
}

bool applyGasline(const Split& s, GaslineVars (&lines)[MAX_GAS_LINES])
{
    const char* p = s.key.c_str();
    if (std::strncmp(p, "gasline[", 8) != 0)
        return false;
    std::int32_t n;
    const char* e;
    if (!filetext::scanInt32(p + 8, &e, n) || e[0] != ']' || e[1] != '.')
        return false;
    if (n < 0 || n >= MAX_GAS_LINES)
        return false;
    const char* ks = skipSpace(e + 2);
    const char* ke = ks;
    while (*ke && !isSpaceC(*ke))
        ++ke;
    const std::string k(ks, ke);
    if (k.empty() || k.size() > SUBKEY_MAX)
        return false;

    GaslineVars& g = lines[n];
    const char* v = s.value.c_str();
    if (k == "lineNr")
        return parseIntValue(v, g.lineNr);
    if (k == "lineNrSpan")
        return parseIntValue(v, g.lineNrSpan);
    if (k == "gasType")
        return parseEnumByte(v, g.gasType);
    if (k == "gasUnit")
        return parseEnumByte(v, g.gasUnit);
    if (k == "concFmt")
        return copyText(v, g.concFmt, 16);
    if (k == "gasAlarm" || k == "gasAlarm1")
        return parseFloatValue(v, g.gasAlarm1);
    if (k == "gasAlarm2")
        return parseFloatValue(v, g.gasAlarm2);
    if (k == "gasAt4mA")
        return parseFloatValue(v, g.gasAt4mA);
    if (k == "gasAt20mA")
        return parseFloatValue(v, g.gasAt20mA);
    if (k == "minLinePos")
        return parseByteValue(v, g.minLinePos);
    if (k == "maxLinePos")
        return parseByteValue(v, g.maxLinePos);
    if (k == "refLinePosSet")
        return parseFloatValue(v, g.refLinePosSet);
    if (k == "maxLinePosDev")
        return parseFloatValue(v, g.maxLinePosDev);
    if (k == "flangeConc")
        return parseFloatValue(v, g.flangeConc);
    if (k == "rtConc")
        return parseFloatValue(v, g.rtConc);
    if (k == "calibrationConst")
        return parseFloatValue(v, g.calibrationConst);
    if (k == "ratioOffset")
        return parseFloatValue(v, g.ratioOffset);
    if (k == "lwidthCorrect") {
        byte on;
        if (!parseOnOff(v, on))
            return false;
        g.flags = static_cast<byte>((g.flags & ~GASLINE_FLAG_LWIDTH_CORRECT) | on);
        return true;
    }
    if (k == "HSatAlarm") {
        std::int32_t alarm;
        if (!parseHSatAlarm(v, alarm))
            return false;
        g.flags = static_cast<byte>((g.flags & ~GASLINE_HSAT_MASK) |
                                    ((static_cast<unsigned>(alarm) & 3u) << GASLINE_HSAT_SHIFT));
        return true;
    }
    if (k.compare(0, 8, "compPar[") == 0) {
        std::int32_t index;
        const char* ie;
        if (!filetext::scanInt32(k.c_str() + 8, &ie, index) || *ie != ']')
            return false;
        if (index < 0 || index >= 24)
            return false;
        return parseFloatValue(v, g.compPar[index]);
    }
    return false;
}

bool applySettings(const Split& s, SettingsVars& st)
{
    const std::string& k = s.subKey;
    const char* v = s.value.c_str();
    if (k == "laserDC")
        return parseByteValue(v, st.laserDC);
    if (k == "reductionDC")
        return parseByteValue(v, st.reductionDC);
    if (k == "darkDC")
        return parseByteValue(v, st.darkDC);
    if (k == "rampStep" || k == "rampStep1")
        return parseByteValue(v, st.rampStep);
    if (k == "rampSlope")
        return parseIntValue(v, st.rampSlope);
    if (k == "dualPath")
        return parseEnumByte(v, st.dualPath);
    if (k == "darkDelay")
        return parseUIntValue(v, st.darkDelay);
    if (k == "rampDelay")
        return parseUIntValue(v, st.rampDelay);
    if (k == "servoNormal")
        return parseByteValue(v, st.servoNormal);
    if (k == "servoZero")
        return parseByteValue(v, st.servoZero);
    if (k == "servoSpan")
        return parseByteValue(v, st.servoSpan);
    if (k == "airPressSensor")
        return parseEnumByte(v, st.airPressSensor);
    if (k == "error2mA" || k == "PLCoutError_mA")
        return k == "error2mA" ? parseEnumByte(v, st.PLCoutError_mA) : parseByteValue(v, st.PLCoutError_mA);
    if (k == "setPLC2")
        return parseEnumByte(v, st.setPLC2);
    if (k == "setPLC3")
        return parseEnumByte(v, st.setPLC3);
    if (k == "PLCoutLimit")
        return parseFloatValue(v, st.PLCoutLimit);
    if (k == "gainMode")
        return parseIntValue(v, st.gainMode);
    if (k == "zeroMode")
        return parseEnumValue(v, st.zeroMode);
    if (k == "spanMode")
        return parseEnumValue(v, st.spanMode);
    if (k == "trackMode")
        return parseIntValue(v, st.trackMode);
    if (k == "mainMode")
        return parseIntValue(v, st.mainMode);
    if (k == "ZURlinkFmt")
        return parseIntValue(v, st.ZURlinkFmt);
    if (k == "negativeConc")
        return parseEnumByte(v, st.negativeConc);
    if (k == "modulation.amplitude")
        return parseFloatValue(v, st.modulation.amplitude);
    if (k == "modulation.phase")
        return parseFloatValue(v, st.modulation.phase);
    if (k == "modulation.cos0offset")
        return parseIntValue(v, st.modulation.cos0offset);
    if (k == "modulation.sin0offset")
        return parseIntValue(v, st.modulation.sin0offset);
    if (k == "modulation.StepPerVcos")
        return parseFloatValue(v, st.modulation.StepPerVcos);
    if (k == "modulation.StepPerVsin")
        return parseFloatValue(v, st.modulation.StepPerVsin);
    if (k == "modulation.V0offset")
        return parseFloatValue(v, st.modulation.V0offset);
    if (k == "rawAvgs")
        return parseIntValue(v, st.rawAvgs);
    if (k == "timerCount")
        return parseUIntValue(v, st.timerCount);
    if (k == "Nhwhm")
        return parseFloatValue(v, st.Nhwhm);
    if (k == "foldFactor")
        return parseFloatValue(v, st.foldFactor);
    if (k == "foldOrder")
        return parseIntValue(v, st.foldOrder);
    if (k == "dhSignCorrect")
        return parseIntValue(v, st.dhSignCorrect);
    if (k == "backgrCorrect")
        return parseEnumByte(v, st.backgrCorrect);
    if (k == "laserTempSet")
        return parseFloatValue(v, st.laserTempSet);
    if (k == "serviceTempSet")
        return parseFloatValue(v, st.serviceTempSet);
    if (k == "tempSetSlope")
        return parseFloatValue(v, st.tempSetSlope);
    if (k == "avLinePosCount")
        return parseIntValue(v, st.avLinePosCount);
    if (k == "peltPumpCorrect")
        return parseFloatValue(v, st.peltPumpCorrect);
    if (k == "instrServiceMode") {
        std::int32_t mode;
        if (!parseEnumValue(v, mode))
            return false;
        st.serviceFlags = static_cast<byte>((st.serviceFlags & ~SERVICE_FLAG_INSTR_SERVICE_MODE) |
                                            (mode != 0 ? SERVICE_FLAG_INSTR_SERVICE_MODE : 0));
        return true;
    }
    if (k == "serviceFlags")
        return parseByteValue(v, st.serviceFlags);
    return false;
}

bool applyConfig(const Split& s, ConfigVars& c)
{
    const std::string& k = s.subKey;
    const char* v = s.value.c_str();
    if (k == "measureLength")
        return parseFloatValue(v, c.measureLength);
    if (k == "flangeLength")
        return parseFloatValue(v, c.flangeLength);
    if (k == "flangeTemp")
        return parseTemperature(v, c.flangeTemp);
    if (k == "rtLength")
        return parseFloatValue(v, c.rtLength);
    if (k == "RUtempOffset")
        return parseFloatValue(v, c.RUtempOffset);
    if (k == "TUtempOffset")
        return parseFloatValue(v, c.TUtempOffset);
    if (k == "airPressOffset")
        return parseFloatValue(v, c.airPressOffset);
    if (k == "airPressSensitCorr")
        return parseFloatValue(v, c.airPressSensitCorr);
    if (k == "directRefLevel")
        return parseFloatValue(v, c.directRefLevel);
    if (k == "spanCheckLevel")
        return parseFloatValue(v, c.spanCheckLevel);
    if (k == "gasPressInMethod")
        return parseEnumByte(v, c.gasPressInMethod);
    if (k == "gasPressFixed")
        return parseFloatValue(v, c.gasPressFixed);
    if (k == "gasPressAt4mA")
        return parseFloatValue(v, c.gasPressAt4mA);
    if (k == "gasPressAt20mA")
        return parseFloatValue(v, c.gasPressAt20mA);
    if (k == "gasTempInMethod")
        return parseEnumByte(v, c.gasTempInMethod);
    if (k == "gasTempFixed")
        return parseTemperature(v, c.gasTempFixed);
    if (k == "gasTempAt4mA")
        return parseTemperature(v, c.gasTempAt4mA);
    if (k == "gasTempAt20mA")
        return parseTemperature(v, c.gasTempAt20mA);
    if (k == "extraInSelect" || k == "currInput3Select")
        return parseEnumValue(v, c.extraInSelect);
    if (k == "extraInAt4mA" || k == "currInput3At4mA")
        return parseFloatValue(v, c.extraInAt4mA);
    if (k == "extraInAt20mA" || k == "currInput3At20mA")
        return parseFloatValue(v, c.extraInAt20mA);
    if (k == "dryBasis")
        return parseEnumByte(v, c.dryBasis);
    if (k == "h2oInMethod")
        return parseEnumByte(v, c.h2oInMethod);
    if (k == "h2oFixed")
        return parseFloatValue(v, c.h2oFixed);
    if (k == "h2oCalcCorr")
        return parseFloatValue(v, c.h2oCalcCorr);
    if (k == "mainLoopAvgs")
        return parseIntValue(v, c.mainLoopAvgs);
    if (k == "lwidthAvgs")
        return parseIntValue(v, c.lwidthAvgs);
    if (k == "lwidthAdaptive")
        return parseEnumValue(v, c.lwidthAdaptive);
    if (k == "mainLoopTempAvgs")
        return parseIntValue(v, c.mainLoopTempAvgs);
    return false;
}

bool applyGuard(const Split& s, GuardVars& g)
{
    const std::string& k = s.subKey;
    const char* v = s.value.c_str();
    if (k == "minLaserTemp")
        return parseFloatValue(v, g.minLaserTemp);
    if (k == "maxLaserTemp")
        return parseFloatValue(v, g.maxLaserTemp);
    if (k == "minBoxTemp")
        return parseFloatValue(v, g.minBoxTemp);
    if (k == "maxBoxTemp")
        return parseFloatValue(v, g.maxBoxTemp);
    if (k == "minSupplyVolt")
        return parseFloatValue(v, g.minSupplyVolt);
    if (k == "maxLaserDC")
        return parseByteValue(v, g.maxLaserDC);
    if (k == "maxPeltPump")
        return parseFloatValue(v, g.maxPeltPump);
    if (k == "minDirect")
        return parseByteValue(v, g.minDirect);
    if (k == "minTransmission")
        return parseFloatValue(v, g.minTransmission);
    if (k == "lowSignalLevel")
        return parseFloatValue(v, g.lowSignalLevel);
    if (k == "lwThreshold")
        return parseFloatValue(v, g.lwThreshold);
    return false;
}

bool applyBackground(const Split& s, float (&backgr)[SPECTRUM_POINTS])
{
    const char* k = s.subKey.c_str();
    if (*k != '[')
        return false;
    std::int32_t index;
    const char* e;
    if (!filetext::scanInt32(k + 1, &e, index) || std::strcmp(e, "]") != 0)
        return false;
    if (index < 0 || index >= SPECTRUM_POINTS)
        return false;
    return parseFloatValue(s.value.c_str(), backgr[index]);
}

}  // namespace

void setFileVersions(const char* firmware, const char* program)
{
    std::lock_guard<std::mutex> lock(fileVersionMutex);
    storeVersion(firmwareVersion, firmware, std::strlen(firmware));
    storeVersion(fileProgVersion, program, std::strlen(program));
}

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
        char copy[32 + 1] = {};
        std::strncpy(copy, value, 32);
        std::memcpy(progVer, copy, sizeof copy);
    }
    return true;
}

bool parseIntValue(const char* value, std::int32_t& out)
{
    bool negative;
    std::uint64_t magnitude;
    const char* end = scanBase0(value, negative, magnitude);
    if (!end || *end != '\0')
        return false;
    if (negative)
        out = magnitude > 0x80000000ull ? INT32_MIN : static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    else
        out = magnitude > 0x7FFFFFFFull ? INT32_MAX : static_cast<std::int32_t>(magnitude);
    return true;
}

bool parseUIntValue(const char* value, std::uint32_t& out)
{
    bool negative;
    std::uint64_t magnitude;
    const char* end = scanBase0(value, negative, magnitude);
    if (!end || *end != '\0')
        return false;
    if (magnitude > UINT32_MAX)
        out = UINT32_MAX;
    else
        out = negative ? 0u - static_cast<std::uint32_t>(magnitude) : static_cast<std::uint32_t>(magnitude);
    return true;
}

bool parseByteValue(const char* value, byte& out)
{
    std::int32_t v;
    if (!parseIntValue(value, v))
        return false;
    out = static_cast<byte>(static_cast<std::uint32_t>(v) & 0xFFu);
    return true;
}

bool parseFloatValue(const char* value, float& out)
{
    const char* end;
    float v;
    if (!filetext::scanDecimalFloat(value, &end, v) || *end != '\0')
        return false;
    out = v;
    return true;
}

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
    std::int32_t v;
    if (!parseEnumValue(value, v))
        return false;
    out = static_cast<byte>(static_cast<std::uint32_t>(v) & 0xFFu);
    return true;
}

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

bool parseHSatAlarm(const char* value, std::int32_t& out)
{
    if (compareFirmwareVersion(firmwareVersionNow().c_str(), "6.1f1-6") < 0) {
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

bool parseTemperature(const char* value, float& kelvin)
{
    const char* p;
    float v;
    if (!filetext::scanDecimalFloat(value, &p, v))
        return false;
    p = skipSpace(p);
    char unit;
    if (*p == '\0') {
        std::lock_guard<std::mutex> lock(fileVersionMutex);
        const bool old = std::strncmp(fileProgVersion, "6.0", 3) <= 0 || std::strncmp(firmwareVersion, "6.0", 3) <= 0;
        unit = old ? 'K' : 'C';
    } else {
        if (!isSpaceC(p[1]) && p[1] != '\0')
            return false;  // two-letter units are refused
        unit = *p;
        if (*skipSpace(p + 1) != '\0')
            return false;
    }
    switch (unit) {
    case 'C':
        kelvin = v + 273.0f;
        return true;
    case 'F':
        kelvin = filetext::toFloat(static_cast<double>(v - 32.0f) * 0.5555555555555556) + 273.0f;
        return true;
    case 'K':
        kelvin = v;
        return true;
    default:
        return false;
    }
}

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
    if (s.group == "info")
        return applyInfo(s, vars.info);
    if (s.group == "gasline")
        return applyGasline(s, vars.gasline);
    if (s.group == "settings")
        return applySettings(s, vars.settings);
    if (s.group == "config")
        return applyConfig(s, vars.config);
    if (s.group == "guard")
        return applyGuard(s, vars.guard);
    if (s.group == "backgr")
        return applyBackground(s, vars.backgr);
    return false;
}

int loadSettingsFile(const std::string& path, InstrumentVars& vars)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    int count = 0;
    std::string text;
    bool overlong;
    while (filetext::readLine(f, text, SETTINGS_LINE_MAX, overlong)) {
        // An overlong line is refused whole: its tail must not pass for a line.
        if (!overlong && parseSettingsLine(text.c_str(), vars))
            ++count;
    }
    std::fclose(f);
    return count;
}

bool writeSettingsFile(const std::string& path, const InstrumentVars& vars,
                       std::optional<std::uint32_t> instrumentTime)
{
    const int lines = lineCount(vars.settings);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f)
        return false;
    parseFirmwareVersion(text(vars.info.progVer).c_str(), nullptr);
    const bool twoAlarms = compareNoCase(firmwareVersionNow().c_str(), "6.1e1") >= 0;

    const char* version = nullptr;
    programVersion(&version);

    line(f, "# PC-time:  %s", filetext::pcTimeText(std::time(nullptr)).c_str());
    line(f, "# Monitor-time: %s", instrumentTime ? formatInstrumentTime(*instrumentTime) : "");
    line(f, "# ServiceProg = 6.%s", version ? version : "");
    emptyLine(f);
    writeInfo(f, vars.info);
    for (int i = 0; i < lines; ++i)
        writeGasline(f, i, vars.gasline[i], twoAlarms);
    writeSettings(f, vars.settings);
    writeConfig(f, vars.config);
    writeGuard(f, vars.guard);
    for (int k = 0; k < SPECTRUM_POINTS; ++k)
        line(f, "backgr.[%d] = %g", k, vars.backgr[k]);
    emptyLine(f);
    std::fclose(f);
    return true;
}
