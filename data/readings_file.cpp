/*
 * Writes a readings record as a text snapshot and reads such text back into a record. Both
 * directions share one layout: the writer prints header keys, a column line and the numbered
 * spectrum rows, and applyLine tries each line against patterns for those keys and then as a row.
 * The direct signal changes form on the way: the record holds a sum over ramps, the file a mean
 * per ramp with the dark level added. Reading a row uses the dark level and ramp count already in
 * the record, so those header lines must come before the rows.
 */
#include "readings_file.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/c_locale.h"
#include "data/checked_file.h"
#include "data/enums.h"
#include "data/file_text.h"
#include "data/number_scan.h"
#include "data/settings_file.h"

namespace {

using filetext::put;

// Content of one line without its line end (the reader took 255 characters
// with the newline).
constexpr std::size_t READINGS_LINE_MAX = 254;

// Prints the per-gas values side by side, with n from lineCount choosing the layout; any n other
// than 1 or 2 takes the three-column one. Column spacing differs between layouts, which the reader
// tolerates because a blank in its patterns matches any run of white space.
void writeGasBlock(std::FILE* f, int n, const ReadingsRecord& r, const InstrumentVars& vars)
{
    const char* gas[MAX_GAS_LINES];
    const char* unit[MAX_GAS_LINES];
    for (int i = 0; i < MAX_GAS_LINES; ++i) {
        gas[i] = valueToName(vars.gasline[i].gasType, gasNames);
        unit[i] = valueToName(vars.gasline[i].gasUnit, unitNames);
    }
    if (n == 1) {
        put(f, "#gasType          %-6s\n", gas[0]);
        put(f, "#gasUnit          %-6s\n", unit[0]);
        put(f, "#gasConcInst      %-.3e\n", r.gasConcInst[0]);
        put(f, "#gasConcAvg       %-.3e\n", r.gasConcAvg[0]);
        put(f, "#gasConcVar       %-.3e\n", r.gasConcVar[0]);
        put(f, "#lineWidth        %-5.3f\n", r.lineWidth[0]);
        put(f, "#peakRatio        %-5.3f\n", r.peakRatio[0]);
        put(f, "#peakSignal       %-7.4f\n", r.peakSignal[0]);
        put(f, "#correction       %-.3e\n", r.correction[0]);
        put(f, "#linePosition     %-5.2f\n", r.linePosition[0]);
    } else if (n == 2) {
        put(f, "#gasType          %-6s", gas[0]);
        put(f, "          %-6s\n", gas[1]);
        put(f, "#gasUnit          %-6s", unit[0]);
        put(f, "          %-6s\n", unit[1]);
        put(f, "#gasConcInst      %-.3e       %-.3e\n", r.gasConcInst[0], r.gasConcInst[1]);
        put(f, "#gasConcAvg       %-.3e       %-.3e\n", r.gasConcAvg[0], r.gasConcAvg[1]);
        put(f, "#gasConcVar       %-.3e       %-.3e\n", r.gasConcVar[0], r.gasConcVar[1]);
        put(f, "#lineWidth        %-5.3f           %-5.3f\n", r.lineWidth[0], r.lineWidth[1]);
        put(f, "#peakRatio        %-5.3f           %-5.3f\n", r.peakRatio[0], r.peakRatio[1]);
        put(f, "#peakSignal       %-7.4f         %-7.4f\n", r.peakSignal[0], r.peakSignal[1]);
        put(f, "#correction       %-.3e       %-.3e\n", r.correction[0], r.correction[1]);
        put(f, "#linePosition     %-5.2f           %-5.2f\n", r.linePosition[0], r.linePosition[1]);
    } else {
        put(f, "#gasType      %-6s", gas[0]);
        put(f, "      %-6s", gas[1]);
        put(f, "      %-6s\n", gas[2]);
        put(f, "#gasUnit      %-6s", unit[0]);
        put(f, "      %-6s", unit[1]);
        put(f, "      %-6s\n", unit[2]);
        put(f, "#gasConcInst  %-.3e   %-.3e   %-.3e\n", r.gasConcInst[0], r.gasConcInst[1], r.gasConcInst[2]);
        put(f, "#gasConcAvg   %-.3e   %-.3e   %-.3e\n", r.gasConcAvg[0], r.gasConcAvg[1], r.gasConcAvg[2]);
        put(f, "#gasConcVar   %-.3e   %-.3e   %-.3e\n", r.gasConcVar[0], r.gasConcVar[1], r.gasConcVar[2]);
        put(f, "#lineWidth    %-5.3f       %-5.3f       %-5.3f\n", r.lineWidth[0], r.lineWidth[1], r.lineWidth[2]);
        put(f, "#peakRatio    %-5.3f       %-5.3f       %-5.3f\n", r.peakRatio[0], r.peakRatio[1], r.peakRatio[2]);
        put(f, "#peakSignal   %-7.4f     %-7.4f     %-7.4f\n", r.peakSignal[0], r.peakSignal[1], r.peakSignal[2]);
        put(f, "#correction   %-.3e   %-.3e   %-.3e\n", r.correction[0], r.correction[1], r.correction[2]);
        put(f, "#linePosition %-5.2f       %-5.2f       %-5.2f\n", r.linePosition[0], r.linePosition[1],
            r.linePosition[2]);
    }
}

// ---- reader ----

enum class Slot { Float, Int, Hex };

// Pairs a destination with the type it really has. scan casts place by kind alone, so a kind that
// does not fit the variable would write through the wrong type; f and d below build matching
// pairs.
struct Target {
    Slot kind;
    void* place;
};

// A small scanf over a literal pattern: a blank skips any white space (none
// too), "%f" / "%e" read a float, "%d" an int, "%x" a hexadecimal unsigned;
// other characters must match. Returns the conversions stored, stopping at
// the first that fails, as sscanf counts them.
int scan(const char* text, const char* pattern, const Target* targets, int count)
{
    int stored = 0;
    const char* p = text;
    for (const char* q = pattern; *q; ++q) {
        if (*q == ' ') {
            p = skipSpaceC(p);
        } else if (*q == '%') {
            // Steps over the conversion letter without looking at it: the target's kind picks the
            // number reader, so %e and %f behave alike.
            ++q;
            if (stored >= count)
                return stored;
            const Target& t = targets[stored];
            const char* end;
            bool ok = false;
            switch (t.kind) {
            case Slot::Float:
                ok = scanFloat(p, &end, *static_cast<float*>(t.place));
                break;
            case Slot::Int:
                ok = scanInt32(p, &end, *static_cast<std::int32_t*>(t.place));
                break;
            case Slot::Hex:
                ok = scanUInt32(p, &end, *static_cast<std::uint32_t*>(t.place), 16);
                break;
            }
            // Targets filled before the failure keep their new values; a caller that needs all or
            // nothing must scan into locals.
            if (!ok)
                return stored;
            ++stored;
            p = end;
        } else {
            if (*p != *q)
                return stored;
            ++p;
        }
    }
    // Reached when the pattern is used up; whatever follows in the text is ignored.
    return stored;
}

Target f(float& v)
{
    return {Slot::Float, &v};
}

Target d(std::int32_t& v)
{
    return {Slot::Int, &v};
}

bool single(const char* text, const char* pattern, Target t)
{
    return scan(text, pattern, &t, 1) == 1;
}

// One number is enough, since files for one or two gas lines have fewer columns. With "#lineWidth
// 0.120 0.118" two elements are stored and the third keeps what the record held before.
bool triple(const char* text, const char* pattern, float (&values)[MAX_GAS_LINES])
{
    const Target t[3] = {f(values[0]), f(values[1]), f(values[2])};
    return scan(text, pattern, t, 3) >= 1;
}

// "#gasTemperature", an optional unit mark made of "(", "C", "K", "F", ")"
// and the number. The mark's letter is the unit; a line without one falls
// back to the default-unit rule. True when the line is of this kind.
bool gasTemperatureLine(const char* text, float& kelvin)
{
    const char* p = skipSpaceC(text);
    static const char key[] = "#gasTemperature";
    if (std::strncmp(p, key, sizeof key - 1) != 0)
        return false;
    p = skipSpaceC(p + sizeof key - 1);
    std::string letters;
    // The test of *p comes first because strchr also finds the terminating NUL, which would carry
    // the loop past the end of the text.
    for (; *p && std::strchr("(CKF)", *p); ++p)
        if (*p != '(' && *p != ')')
            letters.push_back(*p);
    p = skipSpaceC(p);
    std::size_t n = 0;
    while (n < 28 && p[n] && !isSpaceC(p[n]))
        ++n;
    // Without a number the line is not claimed, and applyLine goes on to its other patterns.
    if (n == 0)
        return false;
    std::string value(p, n);
    if (letters.size() > 1)
        return true;  // no single unit: the line is taken and nothing stored
    // Puts the mark behind the number, the order parseTemperature reads: "(C)   22.00" becomes
    // "22.00 C" and is stored as 295.
    if (letters.size() == 1)
        value += " " + letters;
    // The result is not needed: a text that parseTemperature refuses leaves kelvin as it was, and
    // the line counts as taken either way.
    parseTemperature(value.c_str(), kelvin);
    return true;
}

// Stores one line in the record; the first match wins. Keys that begin alike do not clash: on
// "#laserTempErr 0.1" the laserTemp pattern matches up to "Err", finds no number there and stores
// nothing. Lines without a pattern, such as the gas names or the column line, also fail the row
// scan at their "#" and change nothing.
void applyLine(const char* text, ReadingsRecord& r, int& lastRow)
{
    if (gasTemperatureLine(text, r.gasTemperature))
        return;
    if (single(text, " #gasPressure (bar)   %f", f(r.gasPressure)))
        return;
    if (single(text, " #dryConversionFactor %f", f(r.dryConversionFactor)))
        return;
    if (triple(text, " #gasConcInst  %e  %e  %e", r.gasConcInst))
        return;
    if (triple(text, " #gasConcAvg   %e  %e  %e", r.gasConcAvg))
        return;
    if (triple(text, " #gasConcVar   %e  %e  %e", r.gasConcVar))
        return;
    if (triple(text, " #lineWidth    %f  %f  %f", r.lineWidth))
        return;
    if (triple(text, " #peakRatio    %f  %f  %f", r.peakRatio))
        return;
    if (triple(text, " #peakSignal   %f  %f  %f", r.peakSignal))
        return;
    if (triple(text, " #correction   %e  %e  %e", r.correction))
        return;
    if (triple(text, " #linePosition %f  %f  %f", r.linePosition))
        return;
    if (single(text, " #spectralTempInst %f", f(r.spectralTempInst)))
        return;
    if (single(text, " #spectralTempAv   %f", f(r.spectralTempAv)))
        return;
    if (single(text, " #spectralTempVar  %f", f(r.spectralTempVar)))
        return;
    if (single(text, " #transmission     %f", f(r.transmission)))
        return;
    if (single(text, " #maxDirect        %d", d(r.maxDirect)))
        return;
    if (single(text, " #darkDirect       %d", d(r.darkDirect)))
        return;
    if (single(text, " #laserTemp        %f", f(r.laserTemp)))
        return;
    if (single(text, " #laserTempErr     %f", f(r.laserTempErr)))
        return;
    if (single(text, " #peltierPump      %f", f(r.peltierPump)))
        return;
    if (single(text, " #modAmpl          %f", f(r.modAmpl)))
        return;
    if (single(text, " #ruTemp           %f", f(r.ruTemp)))
        return;
    if (single(text, " #tuTemp           %f", f(r.tuTemp)))
        return;
    if (single(text, " #inputExtra       %f", f(r.inputExtra)))
        return;
    if (single(text, " #airPressure      %f", f(r.airPressure)))
        return;
    if (single(text, " #rawCount         %d", d(r.rawCount)))
        return;
    if (single(text, " #instrStatus      %d", d(r.instrStatus)))
        return;
    if (single(text, " #measureMode      %d", d(r.measureMode)))
        return;
    if (single(text, " #fullStatus       %x", Target{Slot::Hex, &r.fullStatus}))
        return;

    // The row is read into locals so that a short or damaged one leaves the spectrum untouched;
    // all seven numbers are required.
    std::int32_t index = 0;
    float harm1F = 0, harm2F = 0, harm = 0, direct = 0, backgr = 0, sum1F2F = 0;
    const Target row[7] = {d(index), f(harm1F), f(harm2F), f(harm), f(direct), f(backgr), f(sum1F2F)};
    if (scan(text, " %d %f %f %f %f %f %f", row, 7) != 7)
        return;
    // A row outside the spectrum is skipped; it does not count as the last row.
    if (index < 0 || index >= SPECTRUM_POINTS)
        return;
    SpectrumPoint& p = r.spectrum[index];
    p.harm1F = harm1F;
    p.harm2F = harm2F;
    p.harm = harm;
    p.backgr = backgr;
    p.sum1F2F = sum1F2F;
    // Turns the printed mean per ramp back into the sum. With dark level 100, 50 ramps and 223.44
    // in the file: (223.44 - 100) * 50 = 6172, and the added 0.5 makes the truncation land on 6172
    // even if the float product falls slightly short.
    const float summed = (direct - static_cast<float>(r.darkDirect)) * static_cast<float>(r.rawCount);
    p.direct = truncToInt32(static_cast<double>(summed) + 0.5);
    lastRow = index;
}

// Needed because the continued line can leave the 32-bit range even when both rows it starts from
// are inside it.
std::int32_t clampToInt32(std::int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

// Rows 0 and 1 carry the dark level, not the signal: continue the line
// through rows 2 and 63 instead.
void extrapolateFirstRows(ReadingsRecord& r)
{
    const std::int64_t d2 = r.spectrum[2].direct;
    // Slope per row over the 61 steps from row 2 to row 63, in 64 bits because the difference of
    // two 32-bit values may not fit in 32. With 1000 in row 2 and 1610 in row 63 the slope is 10,
    // giving 990 in row 1 and 980 in row 0.
    const std::int64_t s = (static_cast<std::int64_t>(r.spectrum[63].direct) - d2) / 61;
    r.spectrum[1].direct = clampToInt32(d2 - s);
    r.spectrum[0].direct = clampToInt32(d2 - 2 * s);
}

}  // namespace

bool writeReadingsFile(const std::string& path, const ReadingsRecord& r, const InstrumentVars& vars,
                       std::optional<std::uint32_t> instrumentTime)
{
    const int n = lineCount(vars.settings);
    filetext::AppendFile checked(path);
    if (!checked.isOpen())
        return false;
    std::FILE* file = checked.get();
    // Must stay the first line: loadReadingsFile drops the first line of the file uninterpreted.
    // In later snapshots this line reaches applyLine, where no pattern takes it.
    put(file, "#PC-time:  %s\n", filetext::pcTimeText(std::time(nullptr)).c_str());
    put(file, "#Monitor-time: %s\n", instrumentTime ? formatInstrumentTime(*instrumentTime) : "");
    put(file, "#Instrument Nr.   %u\n", static_cast<unsigned>(vars.info.instSerNo));
    put(file, "#opticalPath (meter)  %8.3f\n", vars.config.measureLength);
    put(file, "#gasTemperature (C)   %8.2f\n", r.gasTemperature - 273.0f);
    put(file, "#gasPressure (bar)    %8.4g\n", r.gasPressure);
    put(file, "#dryConversionFactor  %8.3f\n", r.dryConversionFactor);
    writeGasBlock(file, n, r, vars);
    // In the other modes these three lines are left out, and a record loaded from such a file
    // keeps its previous spectral temperatures.
    if (vars.settings.mainMode > 4) {
        put(file, "#spectralTempInst    %8.2f\n", r.spectralTempInst);
        put(file, "#spectralTempAv      %8.2f\n", r.spectralTempAv);
        put(file, "#spectralTempVar     %8.2f\n", r.spectralTempVar);
    }
    put(file, "#transmission     %5.1f\n", r.transmission);
    put(file, "#maxDirect        %d\n", r.maxDirect);
    put(file, "#darkDirect       %d\n", r.darkDirect);
    put(file, "#laserTemp        %7.4f\n", r.laserTemp);
    put(file, "#laserTempErr     %7.4f\n", r.laserTempErr);
    put(file, "#peltierPump      %7.4f\n", r.peltierPump);
    put(file, "#modAmpl          %6.3f\n", r.modAmpl);
    put(file, "#ruTemp           %5.2f\n", r.ruTemp);
    put(file, "#tuTemp           %5.2f\n", r.tuTemp);
    put(file, "#inputExtra       %-.3e\n", r.inputExtra);
    put(file, "#airPressure      %6.4f\n", r.airPressure);
    put(file, "#rawCount         %d\n", r.rawCount);
    put(file, "#instrStatus      %d\n", r.instrStatus);
    put(file, "#measureMode      %d\n", r.measureMode);
    put(file, "#fullStatus       %08x\n", r.fullStatus);
    put(file, "%s", "#   1F*Harm  2F*Harm   Harm    Direct   Backgr   1F+2F \n");
    for (int i = 0; i < SPECTRUM_POINTS; ++i) {
        const SpectrumPoint& p = r.spectrum[i];
        // Per ramp; with no ramp count only the dark level is known.
        float direct = static_cast<float>(r.darkDirect);
        // Rows 0 and 1 are printed as the bare dark level, and the reader rebuilds them from rows
        // 2 and 63. The ramp count test also guards the division.
        if (i >= 2 && r.rawCount != 0)
            direct = static_cast<float>(p.direct) / static_cast<float>(r.rawCount) + static_cast<float>(r.darkDirect);
        put(file, "%-2d %8.5f %8.5f %8.5f %8.2f %8.5f %8.5f\n", i, p.harm1F, p.harm2F, p.harm, direct, p.backgr,
            p.sum1F2F);
    }
    // A full disk takes the snapshot only in part: not saved.
    return checked.close();
}

// Runs the whole file through one record, so with several snapshots later lines overwrite earlier
// ones. A value missing from the file keeps what the caller's record held.
int loadReadingsFile(const std::string& path, ReadingsRecord& record)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 1;
    std::string text;
    bool overlong;
    bool ended;
    // The first line (the PC time) is not interpreted; a file that ends in it
    // holds nothing.
    if (!filetext::readLine(file, text, READINGS_LINE_MAX, overlong, &ended) || !ended) {
        std::fclose(file);
        return 2;
    }
    int lastRow = -1;
    while (filetext::readLine(file, text, READINGS_LINE_MAX, overlong)) {
        if (!overlong)
            applyLine(text.c_str(), record, lastRow);
    }
    std::fclose(file);
    // Runs after the last line because it needs rows 2 and 63 in their final form, and also for an
    // incomplete file, whose lines read so far are kept.
    extrapolateFirstRows(record);
    // Complete means that the last accepted row was the final one and that the ramp count is
    // positive.
    return lastRow == SPECTRUM_POINTS - 1 && record.rawCount > 0 ? 0 : 2;
}
