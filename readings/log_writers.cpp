/*
 * Appends each reading to two logs: a text log whose columns are picked by flags, and a record log
 * of fixed lines in a day file per analyser. On the text side logReadingsText decides on the file
 * and the header, then the header writers and writeValue both walk the flags in ascending order
 * through columnAt, so names, numbers and values come in the same order. The static textState and
 * recordState carry what was written last from call to call, and comparing against them is what
 * triggers a header or a new day file. That memory is updated in a set order around opening and
 * closing the file, so that a failed header is tried again with the next reading.
 */
#include "log_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <limits>

#include <QDir>

#include "data/checked_file.h"
#include "data/enums.h"
#include "data/messages.h"
#include "platform/paths.h"
#include "platform/registry.h"

// Filled by a lambda during static initialisation, so the defaults stand even if
// initTextLogOptions is not called again.
TextLogOptions textLogOptions = [] {
    TextLogOptions options;
    initTextLogOptions(&options);
    return options;
}();

std::function<std::time_t()> logClock;

// Every field is zeroed first, so no column flag is set and headerWritten starts at 0. With these
// defaults a line holds only the seconds, the status and the mode.
void initTextLogOptions(TextLogOptions* options)
{
    *options = TextLogOptions{};
    options->includeHeader = 1;
    std::snprintf(options->commentPrefix, sizeof options->commentPrefix, "%s", "# ");
    // The field has 4 bytes, so a line end can be at most three characters and its terminator.
    std::snprintf(options->lineEnd, sizeof options->lineEnd, "%s", "\n");
    options->fixedWidth = 1;
    options->separator = '\t';
    options->decimalChar = '.';
}

std::time_t logNow()
{
    return logClock ? logClock() : std::time(nullptr);
}

namespace {

std::tm localOf(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// The text is finished in a buffer before it reaches the file, because the decimal character can
// only be exchanged in the printed result. With ',' the text "12.50 " becomes "12,50 ", while
// "sp.T" keeps its dot since no digit follows. The result is what fprintf returns, or 0 for a null
// format.
int vcfprintf(char decimalChar, std::FILE* file, const char* format, std::va_list args)
{
    if (!format) {
        readingsAlert("NULL-format in cfprintf");
        return 0;
    }
    char text[800];
    std::vsnprintf(text, sizeof text, format, args);
    if (decimalChar != '.') {
        // Looking one character ahead stays inside the text: after the last character c[1] is the
        // terminator, which is not a digit.
        for (char* c = text; *c; ++c)
            if (*c == '.' && c[1] >= '0' && c[1] <= '9')
                *c = decimalChar;
    }
    // Printed through "%s" so that a '%' in the finished text is not read as a conversion.
    return std::fprintf(file, "%s", text);
}

// cfprintf with the decimal character of the options being written.
int optionsPrintf(const TextLogOptions& options, std::FILE* file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int optionsPrintf(const TextLogOptions& options, std::FILE* file, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = vcfprintf(options.decimalChar, file, format, args);
    va_end(args);
    return result;
}

// ---------------------------------------------------------------------------
// The text log's columns

enum class Kind { Float, Int };

// One row of the column tables, used for the header and the values alike. In fixed width the name,
// the number piece and the value should take equal room to line up: for Transm each takes 7
// characters. A value wider than its field pushes the rest of its line to the right.
struct Column {
    const char* fixedName;  // gas-line columns take (G, k) or (k); the others nothing
    const char* delimName;  // the same after the separator
    const char* fixedFormat;
    const char* delimFormat;
    const char* numberPiece;  // the fixed number line's piece
    Kind kind;
    // Integer columns also come back as double, so that one pointer type serves all rows;
    // writeValue turns them back into int by kind.
    double (*value)(const ReadingsRecord&, int line);
    bool withGas;  // the header name carries the gas name
};

// One gas line's six columns, in flag order i, a, s, lw, lp, la.
const Column lineColumns[6] = {
    {"%5s-%1di ", "%c%s-%di", "%8.5g ", "%c%.5g", "    %2d   ", Kind::Float,
     [](const ReadingsRecord& r, int k) { return double(r.gasConcInst[k]); }, true},
    {"%5s-%1da ", "%c%s-%da", "%8.5g ", "%c%.5g", "    %2d   ", Kind::Float,
     [](const ReadingsRecord& r, int k) { return double(r.gasConcAvg[k]); }, true},
    {"%5s-%1ds ", "%c%s-%ds", "%8.5g ", "%c%.5g", "    %2d   ", Kind::Float,
     [](const ReadingsRecord& r, int k) { return double(r.gasConcVar[k]); }, true},
    {" %1d-lw  ", "%c%d-lw", "%6.4f ", "%c%.4f", "  %2d   ", Kind::Float,
     [](const ReadingsRecord& r, int k) { return double(r.lineWidth[k]); }, false},
    {" %1d-lp ", "%c%d-lp", "%5.2f ", "%c%.2f", "  %2d  ", Kind::Float,
     [](const ReadingsRecord& r, int k) { return double(r.linePosition[k]); }, false},
    {" %1d-la   ", "%c%d-la", "%7.5f ", "%c%.5f", "   %2d   ", Kind::Float,
     [](const ReadingsRecord& r, int k) { return double(r.peakSignal[k]); }, false},
};

// Makes the getter of a column that belongs to no gas line, so the line argument is left unnamed.
// A column that needs arithmetic writes its own lambda instead, as Temp does to take 273.0 off the
// stored temperature.
#define KX_FIELD(field) [](const ReadingsRecord& r, int) { return double(r.field); }

// Flags 18-34.
const Column singleColumns[17] = {
    {"Transm ", "%cTransm", "%6.2f ", "%c%.2f", "   %2d  ", Kind::Float, KX_FIELD(transmission), false},
    {" Temp   ", "%cTemp", "%7.2f ", "%c%.2f", "   %2d   ", Kind::Float,
     [](const ReadingsRecord& r, int) { return double(r.gasTemperature) - 273.0; }, false},
    {" Press ", "%cPress", "%7.4g ", "%c%.4g", "   %2d  ", Kind::Float, KX_FIELD(gasPressure), false},
    {" DryCF ", "%cDryCF", "%6.3f ", "%c%.3f", "   %2d  ", Kind::Float, KX_FIELD(dryConversionFactor), false},
    {" sp.T-i ", "%csp.T-i", "%7.2f ", "%c%.2f", "   %2d   ", Kind::Float, KX_FIELD(spectralTempInst), false},
    {" sp.T-a ", "%csp.T-a", "%7.2f ", "%c%.2f", "   %2d   ", Kind::Float, KX_FIELD(spectralTempAv), false},
    {" sp.T-s ", "%csp.T-s", "%7.2f ", "%c%.2f", "   %2d   ", Kind::Float, KX_FIELD(spectralTempVar), false},
    {"mDir ", "%cmDir", "%4d ", "%c%d", "  %2d ", Kind::Int, KX_FIELD(maxDirect), false},
    {"dDir ", "%cdDir", "%4d ", "%c%d", "  %2d ", Kind::Int, KX_FIELD(darkDirect), false},
    {" ls.T  ", "%cls.T", "%6.3f ", "%c%.3f", "   %2d  ", Kind::Float, KX_FIELD(laserTemp), false},
    {"ls.T.e ", "%cls.T.e", "%6.3f ", "%c%.3f", "  %2d   ", Kind::Float, KX_FIELD(laserTempErr), false},
    {" plt.p ", "%cplt.p", "%6.3f ", "%c%.3f", "   %2d  ", Kind::Float, KX_FIELD(peltierPump), false},
    {" Mod.A ", "%cMod.A", "%6.3f ", "%c%.3f", "   %2d  ", Kind::Float, KX_FIELD(modAmpl), false},
    {"TU.T  ", "%cTU.T", "%5.2f ", "%c%.2f", " %2d   ", Kind::Float, KX_FIELD(tuTemp), false},
    {"RU.T  ", "%cRU.T", "%5.2f ", "%c%.2f", " %2d   ", Kind::Float, KX_FIELD(ruTemp), false},
    {"ExCrIn ", "%cExCrIn", "%6.3f ", "%c%.3f", "  %2d   ", Kind::Float, KX_FIELD(inputExtra), false},
    {"air.P  ", "%cair.P", "%6.3f ", "%c%.3f", "  %2d   ", Kind::Float, KX_FIELD(airPressure), false},
};

#undef KX_FIELD

// The reference points into the constant tables above, which last as long as the program, so a
// ColumnAt may be returned and kept freely.
struct ColumnAt {
    const Column& column;
    int line;  // 0-2 for the gas-line columns, -1 otherwise
};

ColumnAt columnAt(int flag)
{
    if (flag < 18)
        return {lineColumns[flag % 6], flag / 6};
    return {singleColumns[flag - 18], -1};
}

const char* gasNameOf(const InstrumentVars& vars, int line)
{
    return gasToStr(vars.gasline[line].gasType);
}

// The formats are this file's literals; the analyser's texts are only arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

std::string columnName(const ColumnAt& at, const TextLogOptions& options, const InstrumentVars& vars)
{
    // The arguments have to match the conversions in the table row, and the compiler's format
    // warning is switched off here, so a new row must fit one of these shapes. For a gas printed
    // as CO2, flag 8 gives "  CO2-2s " in fixed width and the separator followed by "CO2-2s"
    // otherwise.
    const Column& c = at.column;
    const bool fixed = options.fixedWidth != 0;
    const char* format = fixed ? c.fixedName : c.delimName;
    // The fixed names of single columns hold no conversion and are printed as plain text; the
    // delimited ones take the separator alone.
    if (at.line < 0)
        return fixed ? printedText("%s", format) : printedText(format, options.separator);
    const int k = at.line + 1;
    if (c.withGas)
        return fixed ? printedText(format, gasNameOf(vars, at.line), k)
                     : printedText(format, options.separator, gasNameOf(vars, at.line), k);
    return fixed ? printedText(format, k) : printedText(format, options.separator, k);
}

void writeValue(const ColumnAt& at, const TextLogOptions& options, std::FILE* file, const ReadingsRecord& record)
{
    const Column& c = at.column;
    // The -1 of a single column is raised to 0, so a getter is not handed a negative index.
    const double value = c.value(record, std::max(at.line, 0));
    const bool fixed = options.fixedWidth != 0;
    const char* format = fixed ? c.fixedFormat : c.delimFormat;
    if (c.kind == Kind::Int) {
        // The integer formats use %d, which must be given an int; passing the double itself would
        // be undefined behaviour.
        const int whole = static_cast<int>(value);
        fixed ? optionsPrintf(options, file, format, whole) : optionsPrintf(options, file, format, options.separator, whole);
    } else {
        fixed ? optionsPrintf(options, file, format, value)
              : optionsPrintf(options, file, format, options.separator, value);
    }
}

std::string numberPiece(const char* piece, int number)
{
    return printedText(piece, number);
}

#pragma GCC diagnostic pop

// All zeros means that no text line has been logged yet. A real date cannot equal it, since its
// month and day are at least 1.
struct LogDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const LogDate&) const = default;
};

// What the lines under the last header were written with: lines of another
// layout need a header of their own.
struct TextLayout {
    byte fixedWidth = 0;
    char separator = 0;
    char decimalChar = 0;
    bool operator==(const TextLayout&) const = default;
};

// The zeroed layout differs from the default options, so the first line after a start or a reset
// finds a changed layout and gets a header.
struct TextWriterState {
    LogDate lastLogDate;
    byte lastColumns[TEXT_LOG_COLUMNS] = {};
    TextLayout lastLayout;
};
TextWriterState textState;

constexpr int RECORD_KIND_B = 160;

// The starting values send the first record through the new-file branch: recordKindSeen is -1 and
// begunFile is empty. A prevRecordTime of 0 makes the first gap huge, and logReadingsRecord stores
// such a gap as 1.
struct RecordWriterState {
    std::time_t prevRecordTime = 0;
    int prevRecordDay = 0;
    int recordKindSeen = -1;  // none
    bool newRecordFile = false;
    std::string begunFile;  // the day file whose header line was written last
};
RecordWriterState recordState;

// The folder part of a path, up to and including its last separator.
std::string folderOf(const char* path)
{
    const std::string text = path;
    const std::size_t cut = text.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

}  // namespace

int cfprintf(std::FILE* file, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = vcfprintf(textLogOptions.decimalChar, file, format, args);
    va_end(args);
    return result;
}

// The next call on the same thread overwrites the text, so print or copy it before calling again.
// A time that cannot be converted gives an empty string.
const char* pcTimeString(const std::time_t* time)
{
    thread_local char text[32];
    if (!ctime_r(time, text))
        text[0] = '\0';
    // strcspn gives the position of the newline, or of the terminator when there is none, so this
    // write stays inside the text either way.
    text[std::strcspn(text, "\n")] = '\0';
    return text;
}

// Builds the number line and the name line side by side from the same flags. Numbers count the
// columns written, not the flags: with flags 0 and 18 set, separator ';' and prefix "# ", the
// lines read "# 1;2;3;4;5" and "# sec;CO2-1i;Transm;sts;mode" for a gas printed as CO2. Number 1
// is the seconds field, and the last two are status and mode.
void writeLogColumnHeader(TextLogOptions* options, std::FILE* file, LogSettings* settings)
{
    const InstrumentVars& vars = *settings->vars;
    const char* prefix = options->commentPrefix;
    const bool fixed = options->fixedWidth != 0;
    const char separator = options->separator;
    std::string numbers = fixed ? printedText("%s  %2d   ", prefix, 1) : printedText("%s%d", prefix, 1);
    // With namesOnTop the names line carries no comment prefix, so a reader that skips comment
    // lines still meets it as the heading row of the data. The number line is written first in
    // both cases.
    std::string names = options->namesOnTop ? std::string(fixed ? "   sec  " : "sec")
                                            : printedText(fixed ? "%s  sec  " : "%ssec", prefix);
    int number = 1;
    for (int flag = 0; flag < TEXT_LOG_WRITTEN_COLUMNS; ++flag) {
        if (!options->columns[flag])
            continue;
        const ColumnAt at = columnAt(flag);
        names += columnName(at, *options, vars);
        ++number;
        numbers += fixed ? numberPiece(at.column.numberPiece, number) : printedText("%c%d", separator, number);
    }
    if (fixed) {
        names += "sts mode";
        numbers += printedText("%2d  ", number + 1) + printedText("%2d", number + 2);
    } else {
        names += printedText("%csts%cmode", separator, separator);
        numbers += printedText("%c%d%c%d", separator, number + 1, separator, number + 2);
    }
    std::fprintf(file, "%s%s", numbers.c_str(), options->lineEnd);
    std::fprintf(file, "%s%s", names.c_str(), options->lineEnd);
}

// Writes the header without asking whether one is due; logReadingsText decides that. Its lines go
// through plain fprintf, so the measuring length keeps its '.' whatever decimalChar is.
void writeLogHeader(TextLogOptions* options, std::FILE* file, LogSettings* settings)
{
    const InstrumentVars& vars = *settings->vars;
    const char* p = options->commentPrefix;
    const char* e = options->lineEnd;
    const int mainMode = vars.settings.mainMode;
    const int n = lineCount(vars.settings);
    if (options->includeComment)
        std::fprintf(file, "%sComment: %s%s", p, options->comment, e);
    std::fprintf(file, "%sInstrument serial number: %5u%s", p, static_cast<unsigned>(vars.info.instSerNo), e);
    std::fprintf(file, "%sLineNo-GasName-Unit: ", p);
    // Bounded by MAX_GAS_LINES as well as by the line count of the settings, so the count alone
    // cannot lead past the gas lines.
    for (int i = 0; i < n && i < MAX_GAS_LINES; ++i) {
        const char* gas = gasNameOf(vars, i);
        const char* unit = unitToStr(vars.gasline[i].gasUnit);
        // In main mode 4 the third line gets an extra "In" between the gas and the unit.
        if (mainMode == 4 && i == 2)
            std::fprintf(file, "%1d-%s-%s-%s ", 3, gas, "In", unit);
        else
            std::fprintf(file, "%1d-%s-%s ", i + 1, gas, unit);
    }
    std::fprintf(file, "%s", e);
    std::fprintf(file, "%sMeasuring length: %6.3f meter%s", p, double(vars.config.measureLength), e);
    const std::time_t now = logNow();
    std::fprintf(file, "%sPC-time: %s%s", p, pcTimeString(&now), e);
    std::fprintf(file, "%ssec = seconds after midnight (PC-time)%s", p, e);
    std::fprintf(file, "%sGasName-LineNo/i/a/s = gas concentration inst/avg/std%s", p, e);
    std::fprintf(file, "%sLineNo-lw/lp/la = line width/line position/line amplitude%s", p, e);
    if (mainMode > 4)
        std::fprintf(file, "%s'sp.T-i/a/s = spectral temperature (K) inst/avg/std%s", p, e);
    std::fprintf(file, "%ssts = instrument status: SLEEPMODE/STARTUP/OK/WARNING/ERROR = -4/-1/0/1/2%s", p, e);
    std::fprintf(file, "%smode = measurement mode: OK/ZERO/SPAN = 0/1/2%s", p, e);
    writeLogColumnHeader(options, file, settings);
    // Set before the file is closed, so it holds only if the close succeeds; logReadingsText takes
    // it back otherwise.
    options->headerWritten = 1;
}

// The order matters: first the file name is settled, then the file is opened, then the header is
// judged, and only then is the line written. A reading whose file does not open is dropped, but a
// header that was due stays due for the next one.
void logReadingsText(LogSettings* settings, const ReadingsRecord* record, TextLogOptions* options)
{
    // The clock is read once for the line, so the date that picks the file and the seconds in the
    // line cannot fall on different sides of midnight.
    const std::time_t now = logNow();
    const std::tm local = localOf(now);
    const LogDate today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
    LogChannel& log = settings->textLog;

    // The first line only notes the date and keeps the chosen file name; a daily name is made when
    // the date next changes.
    if (textState.lastLogDate == LogDate{}) {
        textState.lastLogDate = today;
        options->includeHeader = 1;
    }
    // lastLogDate moves only here and on the first line. If newFileDaily is switched on days
    // later, the very next reading therefore starts a new file. Month 3, day 5 of a year ending in
    // 24 gives Kx240305.log.
    if (log.newFileDaily && !(textState.lastLogDate == today)) {
        // The day's file goes beside the one the engineer chose.
        const std::string path = folderOf(log.file) + printedText("Kx%02i%02i%02i.log", today.year % 100,
                                                                  today.month, today.day);
        // The new name replaces the old one in the settings, so later lines go there and the next
        // day's file takes its folder from it.
        std::snprintf(log.file, sizeof log.file, "%s", path.c_str());
        textState.lastLogDate = today;
        options->includeHeader = 1;
        options->headerWritten = 0;
    }

    filetext::AppendFile file(log.file);
    if (!file.isOpen()) {
        readingsAlert("Could not open file for logging");
        return;
    }
    const TextLayout layout{options->fixedWidth, options->separator, options->decimalChar};
    // All 42 flags are compared, so changing one of the unwritten flags 35-41 also brings a new
    // header.
    if (std::memcmp(options->columns, textState.lastColumns, TEXT_LOG_COLUMNS) != 0 ||
        !(layout == textState.lastLayout))
        options->headerWritten = 0;
    std::memcpy(textState.lastColumns, options->columns, TEXT_LOG_COLUMNS);
    textState.lastLayout = layout;

    const bool withHeader = options->includeHeader == 1 && options->headerWritten == 0;
    if (withHeader)
        writeLogHeader(options, file.get(), settings);

    // 13:02:05 gives 46800 + 120 + 5 = 46925.
    const unsigned long seconds = static_cast<unsigned long>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    std::fprintf(file.get(), options->fixedWidth ? "%7lu " : "%lu", seconds);
    for (int flag = 0; flag < TEXT_LOG_WRITTEN_COLUMNS; ++flag)
        if (options->columns[flag])
            writeValue(columnAt(flag), *options, file.get(), *record);
    const char separator = options->separator;
    if (options->fixedWidth) {
        optionsPrintf(*options, file.get(), " %2d  ", static_cast<int>(record->instrStatus));
        optionsPrintf(*options, file.get(), "%1d", static_cast<int>(record->measureMode));
    } else {
        optionsPrintf(*options, file.get(), "%c%d", separator, static_cast<int>(record->instrStatus));
        optionsPrintf(*options, file.get(), "%c%d", separator, static_cast<int>(record->measureMode));
    }
    optionsPrintf(*options, file.get(), "%s", options->lineEnd);
    // What the disk did not take whole is cut off again, header included, so
    // the next line begins on a line of its own, under a header of its own.
    if (!file.close()) {
        // The columns and layout were already noted as written, so only this flag brings the lost
        // header back. A header from an earlier call is still in the file and is left alone.
        if (withHeader)
            options->headerWritten = 0;
        readingsAlert("Could not open file for logging");
    }
}

// ---------------------------------------------------------------------------
// The record log

std::string logRoot()
{
    std::string root;
    if (regReadPath("LOG_ROOT", root))
        return root;
#ifdef _WIN32
    return "c:\\zg98";
#else
    return platform::textToPath(QDir::homePath()) + "/zg98";
#endif
}

std::string recordDayFile(const InstrumentVars& vars, const std::tm& localDate)
{
    // Serial number 42 gives the folder 00042. The path is put together with backslashes and then
    // handed to nativePath for the platform's own form.
    const std::string path = logRoot() + printedText("\\%05u\\%04d%02d%02d.B",
                                                     static_cast<unsigned>(vars.info.instSerNo),
                                                     localDate.tm_year + 1900, localDate.tm_mon + 1, localDate.tm_mday);
    return platform::nativePath(path);
}

namespace {

// The codes run from 0 to 5. logConfigCode adds 8, giving 8 to 13, which fits in four bits.
int unitCode(int gasUnit)
{
    switch (gasUnit) {
    case 1: return 5;  // g/Nm3
    case 2: return 4;  // g/m3
    case 3: return 1;  // ppm
    case 4: return 3;  // mg/Nm3
    case 5: return 2;  // mg/m3
    default: return 0;  // "%" and every other unit
    }
}

std::string timePrefix(const std::tm& t)
{
    return printedText("%04d%02d%02d %02d%02d%02d %02d%02d ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                       t.tm_min, t.tm_sec, 0, 0);
}

// Converting a double outside the int range is undefined behaviour, so the limits are tested
// first. The first test is negated so that NaN, which fails every comparison, is caught too and
// gives the smallest int. Values in between lose their fraction: 1013.9 gives 1013.
int truncatedInt(double value)
{
    if (!(value > std::numeric_limits<int>::min()))
        return value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

}  // namespace

// Packs the set-up into one number. Bits 0 and 1 tell that the temperature or pressure method is
// 0, and bits 2-5 hold the first line's unit. The second line has its unit in bits 6-9 and its gas
// type from bit 10; the third has its unit in bits 15-18 and its gas type from bit 19. A gas type
// of 32 or more on the second line would run into the third line's bits. Both methods 0 and one
// line in ppm give 3 + (1 + 8) * 4 = 39, logged as 000027.
int logConfigCode(const InstrumentVars& vars)
{
    unsigned code = 0;
    if (vars.config.gasTempInMethod == 0)
        code += 1;
    if (vars.config.gasPressInMethod == 0)
        code += 2;
    const int n = lineCount(vars.settings);
    const int mainMode = vars.settings.mainMode;
    auto unitOf = [&](int line) { return unsigned(unitCode(vars.gasline[line].gasUnit) + 8); };
    code += unitOf(0) * 4u;
    if (n >= 2)
        code += (unitOf(1) + 16u * vars.gasline[1].gasType) * 64u;
    if (n == 3 && (mainMode == 3 || mainMode == 4))
        code += (unitOf(2) + 16u * vars.gasline[2].gasType) * 32768u;
    return static_cast<int>(code);
}

// A new day file is announced in header.log before its first record is written. If that
// announcement fails, the record is dropped and newRecordFile stays set, so the next call tries
// again.
void logReadingsRecord(LogSettings* settings, const ReadingsRecord* record)
{
    const InstrumentVars& vars = *settings->vars;
    LogChannel& log = settings->recordLog;
    const std::time_t now = logNow();
    const std::tm local = localOf(now);
    const int n = lineCount(vars.settings);
    const int mainMode = vars.settings.mainMode;

    // A new log root or serial number within the day, or a file the logging
    // window named afresh, begins its day file now, not at midnight; so does a
    // folder that has gone since, whatever file was begun last.
    const std::string dayFile = recordDayFile(vars, local);
    const std::filesystem::path folder = std::filesystem::path(dayFile).parent_path();
    const bool otherFolder = folder != std::filesystem::path(recordState.begunFile).parent_path();
    // With an error code is_directory does not throw; a folder that cannot be examined counts as
    // gone and is created below.
    std::error_code unknown;
    const bool folderGone = !std::filesystem::is_directory(folder, unknown);
    // Without newFileDaily a change of date alone does not count, so records go on in the begun
    // file past midnight. The day compared is that of the last record stored whole.
    if ((log.newFileDaily && local.tm_yday != recordState.prevRecordDay) ||
        recordState.recordKindSeen != RECORD_KIND_B || otherFolder || recordState.begunFile != log.file || folderGone)
        recordState.newRecordFile = true;
    recordState.recordKindSeen = RECORD_KIND_B;

    if (recordState.newRecordFile) {
        std::error_code ignored;  // a missing folder shows as the open failing below
        std::filesystem::create_directories(folder, ignored);
        std::snprintf(log.file, sizeof log.file, "%s", dayFile.c_str());
        const std::string headerPath = (folder / "header.log").string();
        filetext::AppendFile header(headerPath);
        const std::string headerFailed = printedText("Could not open file %s", headerPath.c_str());
        if (!header.isOpen()) {
            readingsAlert(headerFailed);
            return;
        }
        std::string line = timePrefix(local) + "<<T>";
        for (int i = 0; i < n && i < MAX_GAS_LINES; ++i)
            line += printedText(" Gas: %5s", gasNameOf(vars, i)) +
                    printedText(" Unit: %6s", unitToStr(vars.gasline[i].gasUnit));
        std::fprintf(header.get(), "%s<E>>\n", line.c_str());
        if (!header.close()) {
            readingsAlert(headerFailed);
            return;
        }
        // Reached only when the header line is safely closed; from here on later records skip this
        // branch until one of the conditions above holds again.
        recordState.newRecordFile = false;
        recordState.begunFile = dayFile;
    }

    filetext::AppendFile file(log.file);
    if (!file.isOpen()) {
        readingsAlert("Could not open file");
        return;
    }
    const std::int32_t status = record->instrStatus;
    // Seconds since the last stored record, in 64 bits so that the subtraction cannot overflow. A
    // gap of 45 is logged as 45, one above 300 as 1.
    const std::int64_t gap = std::int64_t(now) - std::int64_t(recordState.prevRecordTime);
    // The main mode alone decides whether the second and third concentrations are logged;
    // otherwise 0.0 fills their place, so the record keeps its number of fields.
    const bool twoLines = mainMode == 2 || mainMode == 3 || mainMode == 4 || mainMode == 7;
    const bool threeLines = mainMode == 3 || mainMode == 4;
    // Some fields are substitutes: a status above 1 puts -1.0 in place of the first concentration,
    // and main modes up to 4 log 296.0 instead of the spectral temperature. Pressure is stored
    // times 1000 as an integer, so 1.5 becomes 1500.
    std::fprintf(file.get(), "%s<<B>%5u %1d %04x %8.3f %4d %6.1f %7.2f %6.1f %5.1f %5.1f %4d %06x %10lu %8.3f %8.3f<E>>\n",
                 timePrefix(local).c_str(), static_cast<unsigned>(vars.info.instSerNo), static_cast<int>(status),
                 status == 1 ? 0x0080u : status == 2 ? 0x8000u : 0u,
                 status > 1 ? -1.0 : double(record->gasConcAvg[0]), gap > 300 ? 1 : static_cast<int>(gap),
                 double(record->gasTemperature) - 273.0, double(vars.config.measureLength),
                 mainMode <= 4 ? 296.0 : double(record->spectralTempAv), double(record->tuTemp),
                 double(record->transmission), truncatedInt(double(record->gasPressure) * 1000.0),
                 static_cast<unsigned>(logConfigCode(vars)),
                 static_cast<unsigned long>(pcToInstrumentTime(static_cast<std::uint32_t>(now))),
                 twoLines ? double(record->gasConcAvg[1]) : 0.0, threeLines ? double(record->gasConcAvg[2]) : 0.0);
    // A record the disk did not take whole is cut off again: it is lost as a
    // record of an unopenable file is, and the next one begins its own line.
    if (!file.close()) {
        readingsAlert("Could not open file");
        return;
    }
    // Updated only after a successful close, so a lost record does not shorten the next gap: with
    // records at 0, 60 and 120 seconds and the middle one lost, the last logs 120.
    recordState.prevRecordDay = local.tm_yday;
    recordState.prevRecordTime = now;
}

// Leaves the options and the file names in the settings alone. The next text line goes on in the
// current file, while the next record begins its day file anew with another line in header.log.
void resetLogWriters()
{
    textState = TextWriterState{};
    recordState = RecordWriterState{};
}
