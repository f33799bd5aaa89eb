/*
 * Builds fixed sample data and compares texts produced from it with stored files. sampleReadings
 * computes a synthetic spectrum, sampleImage takes its background curve from there, and
 * makeDemoFiles hands both to the settings and readings writers. expectSameAsFile masks the
 * varying lines on both sides before comparing, or rewrites the stored file when regenerating()
 * returns true. The FileTest fixture sets linkState.demoMode, which is shared by the whole
 * process, to 1 for the test and puts the old value back afterwards.
 */
#include "file_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/readings_file.h"
#include "data/settings_file.h"
#include "link/requests.h"

namespace filetest {

namespace {

// At most N - 1 characters are copied into the cleared field, so its last byte stays zero. A
// longer text is cut silently, so a new sample text has to fit its field.
template <std::size_t N>
void setText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

void sampleGasline(GaslineVars& g, int i)
{
    static const byte gases[3] = {3, 10, 4};  // NH3, H2O, HCl
    static const byte units[3] = {3, 0, 4};   // ppm, %, mg/Nm3
    static const char* const formats[3] = {"%6.2f", "%5.1f", "%7.3f"};
    g.lineNr = i;
    g.gasType = gases[i];
    g.gasUnit = units[i];
    setText(g.concFmt, formats[i]);
    g.gasAlarm1 = 25.5f + 10 * i;
    g.gasAlarm2 = 50.25f + 10 * i;
    g.gasAt4mA = 0;
    g.gasAt20mA = 100.0f * (i + 1);
    g.minLinePos = static_cast<byte>(20 + i);
    g.maxLinePos = static_cast<byte>(44 - i);
    g.refLinePosSet = 32.25f + i;
    g.maxLinePosDev = 3.5f;
    g.flangeConc = 0.125f * i;
    g.rtConc = 0.0625f * i;
    g.calibrationConst = 1.0234f + 0.01f * i;
    g.ratioOffset = 0.12f;
    g.flags = static_cast<byte>(GASLINE_FLAG_LWIDTH_CORRECT | (1 << GASLINE_HSAT_SHIFT));
    g.lineNrSpan = i;
    for (int k = 0; k < 24; ++k)
        g.compPar[k] = static_cast<float>((k + 1) * (i + 1)) * 0.015625f - 0.5f;
}

}  // namespace

InstrumentVars sampleImage(int mainMode, const char* progVer)
{
    // Value initialisation gives the fields not assigned below a defined value, so equal arguments
    // yield equal images.
    InstrumentVars v{};
    InfoVars& info = v.info;
    info.instSerNo = 10457;
    setText(info.passw, "kx6service");
    setText(info.laserID, "DFB 1512.2nm lot 0417 chip 23 A");  // 31 characters
    setText(info.verName, "KX6 main board rev C with aux IO");   // 32 characters
    setText(info.progVer, progVer);
    setText(info.calSign, "JH");
    info.calTime = 1354320000u;
    setText(info.modemStr, "ATZ&F&C1&D2S0=1");
    setText(info.IP.address, "192.168.10.57");
    setText(info.IP.netmask, "255.255.255.0");
    setText(info.IP.gateway, "192.168.10.1");
    setText(info.IP.DHCPaddr, "192.168.10.2");
    info.IP.AOportNo = 5001;
    info.IP.useDHCP = 0;

    for (int i = 0; i < MAX_GAS_LINES; ++i)
        sampleGasline(v.gasline[i], i);

    ConfigVars& c = v.config;
    c.measureLength = 2.5f;
    c.flangeLength = 0.3f;
    c.flangeTemp = 293;
    c.rtLength = 0.1f;
    c.RUtempOffset = 0.5f;
    c.TUtempOffset = -0.25f;
    c.airPressOffset = 0.002f;
    c.directRefLevel = 1500;
    c.spanCheckLevel = 0.95f;
    c.gasPressFixed = 1.013f;
    c.gasPressAt4mA = 0.8f;
    c.gasPressAt20mA = 1.2f;
    c.gasPressInMethod = 0;
    c.gasTempFixed = 423;
    c.gasTempAt4mA = 273;
    c.gasTempAt20mA = 673;
    c.gasTempInMethod = 1;
    c.mainLoopAvgs = 10;
    c.lwidthAvgs = 20;
    c.mainLoopTempAvgs = 5;
    c.lwidthAdaptive = 1;
    c.extraInSelect = 4;
    c.extraInAt4mA = 0;
    c.extraInAt20mA = 250;
    c.dryBasis = 1;
    c.h2oInMethod = 2;
    c.h2oFixed = 8.5f;
    c.airPressSensitCorr = 0.012f;
    c.h2oCalcCorr = 0.6f;

    SettingsVars& s = v.settings;
    s.laserDC = 120;
    s.reductionDC = 20;
    s.darkDC = 3;
    s.rampSlope = 1800;
    s.rampStep = 2;
    s.darkDelay = 500;
    s.rampDelay = 200;
    s.modulation.amplitude = 2.35f;
    s.modulation.phase = 47.5f;
    s.modulation.cos0offset = 2048;
    s.modulation.sin0offset = 2051;
    s.modulation.StepPerVcos = 487.5f;
    s.modulation.StepPerVsin = 488.25f;
    s.modulation.V0offset = 0.01234f;
    s.servoNormal = 128;
    s.servoZero = 64;
    s.servoSpan = 192;
    s.dualPath = 0;
    s.airPressSensor = 1;
    s.PLCoutError_mA = 35;
    s.setPLC2 = 2;
    s.setPLC3 = 4;
    s.gainMode = 1;
    s.spanMode = 2;
    s.trackMode = 1;
    s.mainMode = mainMode;
    s.ZURlinkFmt = 0;
    s.rawAvgs = 100;
    s.timerCount = 62500;
    s.Nhwhm = 3.5f;
    s.foldFactor = 0.8f;
    s.foldOrder = 4;
    s.dhSignCorrect = -1;
    s.backgrCorrect = 1;
    s.negativeConc = 0;
    s.laserTempSet = 1.25f;
    s.serviceTempSet = 1.3f;
    s.tempSetSlope = 0.05f;
    s.avLinePosCount = 10;
    s.peltPumpCorrect = 12.5f;
    s.serviceFlags = 1 << SERVICE_SYSLOG_LEVEL_SHIFT;
    s.zeroMode = 1;
    s.PLCoutLimit = 21.5f;

    GuardVars& g = v.guard;
    g.minLaserTemp = 0.5f;
    g.maxLaserTemp = 2.5f;
    g.minBoxTemp = -20;
    g.maxBoxTemp = 60;
    g.minSupplyVolt = 18;
    g.maxLaserDC = 200;
    g.maxPeltPump = 1.2f;
    g.minDirect = 20;
    g.minTransmission = 5;
    g.lowSignalLevel = 0.02f;
    g.lwThreshold = 1.8f;

    // The background is copied from the sample readings rather than computed again, so a change to
    // the curve there reaches the image too.
    const ReadingsRecord r = sampleReadings();
    for (int k = 0; k < SPECTRUM_POINTS; ++k)
        v.backgr[k] = r.spectrum[k].backgr;
    return v;
}

ReadingsRecord sampleReadings()
{
    ReadingsRecord r{};
    r.rawCount = 100;
    r.darkDirect = 12;
    for (int k = 0; k < SPECTRUM_POINTS; ++k) {
        SpectrumPoint& p = r.spectrum[k];
        // Distance from the line centre at sample 32, in units of 7 samples: k = 39 gives x = 1,
        // where the dip has shrunk to exp(-1), about 0.37 of its depth. At k = 32 line is 1 and
        // tilt is 0, so direct becomes 158400 + 1184 - 30000 = 129584.
        const double x = (k - 32.0) / 7.0;
        const double line = std::exp(-x * x);
        const double tilt = (k - 32.0) / 32.0;
        // The laser ramp with its absorption dip, summed over 100 ramps.
        p.direct = k < 2 ? 0 : 100 * (1200 + 12 * k) + 37 * k - static_cast<int>(30000 * line);
        // Follows the negated second derivative of the dip: 0.8 at the centre, crossing zero about
        // 5 samples to either side, where 2 * x * x reaches 1. harm1F follows the first derivative
        // and changes sign at the centre.
        p.harm = static_cast<float>((1 - 2 * x * x) * line * 0.8 + 0.004 * tilt);
        p.harm1F = static_cast<float>(-x * line * 0.4 + 0.002 * tilt);
        // This line and the next read fields set just above, so their order matters. At k = 32
        // both results are about 0.719.
        p.harm2F = static_cast<float>(p.harm * 0.9 - 0.001);
        p.sum1F2F = p.harm1F + p.harm2F;
        // Five decimals, as the readings file holds it, so that the demo
        // settings file and readings file agree.
        p.backgr = static_cast<float>(std::round(150 * std::sin(k / 5.0) + 20 * tilt) / 100000.0);
    }
    const float conc[3] = {12.34f, 7.5f, 3.21f};
    // conc holds three values, so a larger MAX_GAS_LINES needs more entries here and in the tables
    // of sampleGasline.
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        r.peakSignal[i] = 0.8125f - 0.1f * i;
        r.linePosition[i] = 32.17f + i;
        r.gasConcInst[i] = conc[i];
        r.gasConcAvg[i] = conc[i] * 1.01f;
        r.gasConcVar[i] = 0.0421f * (i + 1);
        r.lineWidth[i] = 1.234f + 0.1f * i;
        r.peakRatio[i] = 0.456f + 0.01f * i;
        r.correction[i] = 1.0025f - 0.001f * i;
    }
    r.spectralTempInst = 412.5f;
    r.spectralTempAv = 410.25f;
    r.spectralTempVar = 1.75f;
    r.maxDirect = 3120;
    r.transmission = 87.5f;
    r.gasTemperature = 418.5f;
    r.gasPressure = 1.0132f;
    r.laserTemp = 1.2503f;
    r.laserTempErr = -0.0012f;
    r.peltierPump = 0.3456f;
    r.modAmpl = 2.351f;
    r.ruTemp = 31.25f;
    r.tuTemp = 29.5f;
    r.airPressure = 0.9987f;
    r.inputExtra = 12.5f;
    r.dryConversionFactor = 1.087f;
    r.instrStatus = 0;
    r.measureMode = 0;
    r.fullStatus = 0x00104a01u;
    return r;
}

// Binary mode keeps CR LF as it is in the file. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Goes line by line and replaces what follows a known prefix, leaving the prefix and the line end
// in place. A missing line or a changed line end therefore still counts as a difference.
std::string maskVarying(const std::string& text)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(pos, end - pos);
        std::size_t body = line.size();
        while (body > 0 && (line[body - 1] == '\n' || line[body - 1] == '\r'))
            --body;
        // "# ServiceProg = 6.1" becomes "# ServiceProg = 6.<masked>", so a change of the major
        // version is still noticed. The prefixes must match from the first character, spaces
        // included.
        for (const char* prefix : {"#PC-time:  ", "# PC-time:  ", "# ServiceProg = 6."}) {
            const std::size_t n = std::strlen(prefix);
            if (line.compare(0, n, prefix) == 0) {
                line = std::string(prefix) + "<masked>" + line.substr(body);
                break;
            }
        }
        out += line;
        pos = end;
    }
    return out;
}

std::string sourceFolder(const char* file)
{
    return std::filesystem::path(file).parent_path().string();
}

// Climbs from this file through support and tests to the root, so moving the file to another depth
// changes the result.
std::string projectDir()
{
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

// The value has to be exactly "1"; an unset variable or another text leaves the comparison on.
bool regenerating()
{
    const char* flag = std::getenv("KX_REGENERATE_FILES");
    return flag && std::strcmp(flag, "1") == 0;
}

// While regenerating, nothing is compared and the call adds no failure, so such a run says nothing
// about correctness.
void expectSameAsFile(const std::string& produced, const std::string& path)
{
    if (regenerating()) {
        writeBytes(path, produced);
        std::printf("rewrote %s\n", path.c_str());
        return;
    }
    // Checked first because readBytes would turn a missing file into an empty text. The assertion
    // leaves only this function; the calling test goes on.
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing; run with KX_REGENERATE_FILES=1";
    EXPECT_EQ(maskVarying(produced), maskVarying(readBytes(path))) << "differs from " << path;
}

void makeDemoFiles(const std::string& settingsPath, const std::string& readingsPath)
{
    const InstrumentVars image = sampleImage(3);
    writeSettingsFile(settingsPath, image, DEMO_INSTRUMENT_TIME);
    writeReadingsFile(readingsPath, sampleReadings(), image, DEMO_INSTRUMENT_TIME);
}

void FileTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    setFileVersions("6.1", "6.1");
    // The old mode has to be saved before it is overwritten, since TearDown restores from this
    // copy.
    savedDemoMode_ = linkState.demoMode;
    linkState.demoMode = 1;
}

void FileTest::TearDown()
{
    linkState.demoMode = savedDemoMode_;
    setFileVersions("6.1", "6.1");
}

// Only builds the name inside the temporary folder; no file is created. The name is read as
// Latin-1, so keep it to plain ASCII.
std::string FileTest::path(const char* name) const
{
    return dir_.filePath(QString::fromLatin1(name)).toStdString();
}

}  // namespace filetest
