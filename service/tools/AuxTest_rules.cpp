/*
 * Turns the system log of a loop-back run into a verdict and builds the texts that the test window
 * shows and saves. readAuxLog supplies the lines, evaluateAuxLog judges them and writes the memo,
 * and its results go to loopGrid and relayGrid for display. withReportHead and reportText turn the
 * memo into the saved report. The functions keep no state between calls; the caller holds the
 * results.
 */
#include "AuxTest_rules.h"

#include <cstdio>
#include <cstring>

#include "data/enums.h"

namespace {

const std::string RULE(51, '-');

// A line shorter than the key compares unequal, so "PLS" does not match "PLS-".
bool startsWith(const std::string& line, const char* key)
{
    return line.compare(0, std::strlen(key), key) == 0;
}

std::string withoutTrailingControls(std::string line)
{
    // The cast keeps bytes from 0x80 up, which would be negative in a signed char and be cut too.
    // "OK\r\n" becomes "OK"; trailing blanks stay.
    while (!line.empty() && static_cast<unsigned char>(line.back()) < 0x20)
        line.pop_back();
    return line;
}

AuxGrid grid(const char* head, const std::array<const char*, 3>& names, const std::array<bool, 3>& results,
             bool judged)
{
    AuxGrid rows;
    rows[0] = {"No", head, "Result"};
    for (int i = 0; i < 3; ++i)
        rows[i + 1] = {std::to_string(i + 1), names[i], !judged ? "" : results[i] ? "OK" : "FAIL"};
    return rows;
}

}  // namespace

InputsOutputs auxTestStep(std::int32_t cmd)
{
    InputsOutputs step{};
    step.cmd = cmd;
    return step;
}

std::optional<std::vector<std::string>> readAuxLog(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return std::nullopt;
    std::vector<std::string> lines;
    char buffer[200];
    // fgets keeps the line end: 450 characters including it come as 199, 199 and 52.
    while (std::fgets(buffer, sizeof buffer, file))
        lines.emplace_back(buffer);
    std::fclose(file);
    return lines;
}

AuxEvaluation evaluateAuxLog(const std::vector<std::string>& log, const std::string& performedOn, bool logSaved)
{
    // With markers at indexes 3 and 40, start ends as 40, so an earlier run in the same log does
    // not count.
    std::size_t start = 0;
    for (std::size_t i = 0; i < log.size(); ++i)
        if (startsWith(log[i], "Testing PLS-"))
            start = i;

    AuxEvaluation e;
    // Starting from true, a result line can only lower the verdict; the seen flags later fail
    // whatever had no line.
    e.loopResult.fill(true);
    e.relayResult.fill(true);
    std::array<bool, AUX_LOOPS> loopSeen{};
    std::array<bool, AUX_RELAYS> relaySeen{};
    static const char* const relayKeys[AUX_RELAYS] = {"Relay-0 ON", "Relay-1 (Warning)", "Relay-2 (GasAlarm)"};

    e.memo.push_back("Test performed on " + performedOn);
    e.memo.push_back(RULE);
    for (std::size_t i = start; i < log.size(); ++i) {
        const std::string& line = log[i];
        // The analyser's own switching lines; the result lines follow them.
        if (startsWith(line, "Relay-1 ON") || startsWith(line, "Relay-2 ON") || startsWith(line, "Relay-3 ON") ||
            startsWith(line, "Relay-4 ON"))
            continue;
        e.memo.push_back(withoutTrailingControls(line));
        const bool ok = endsWithOK(line.c_str());
        if (startsWith(line, "PLS-") && line.size() > 4 && line[4] >= '1' && line[4] <= '3') {
            // "PLS-2" gives index 1. The results OK, FAIL, OK leave the loop failed.
            const int n = line[4] - '1';
            loopSeen[n] = true;
            e.loopResult[n] = e.loopResult[n] && ok;
            continue;
        }
        for (int r = 0; r < AUX_RELAYS; ++r) {
            if (startsWith(line, relayKeys[r])) {
                relaySeen[r] = true;
                e.relayResult[r] = e.relayResult[r] && ok;
                break;
            }
        }
    }
    // A result line the run never wrote is no pass.
    e.passed = logSaved;
    for (int n = 0; n < AUX_LOOPS; ++n) {
        e.loopResult[n] = e.loopResult[n] && loopSeen[n];
        e.passed = e.passed && e.loopResult[n];
    }
    for (int r = 0; r < AUX_RELAYS; ++r) {
        e.relayResult[r] = e.relayResult[r] && relaySeen[r];
        e.passed = e.passed && e.relayResult[r];
    }
    e.memo.push_back(RULE);
    e.memo.push_back(e.passed ? "Test summary: OK" : "Test summary: FAILED");
    return e;
}

std::vector<std::string> unstoredAuxLogMemo(const std::string& performedOn)
{
    std::vector<std::string> memo{"Test performed on " + performedOn, RULE};
    const std::string message = AUX_LOG_NOT_STORED;
    // The message must hold a line feed: without one, end + 1 would wrap to 0 and the second line
    // would repeat the whole message.
    const std::size_t end = message.find('\n');
    memo.push_back(message.substr(0, end));
    memo.push_back(message.substr(end + 1));
    return memo;
}

// With {} and the default judged, the result cells read FAIL, the longer verdict, which resultGrid
// uses to measure its columns.
AuxGrid loopGrid(const std::array<bool, AUX_LOOPS>& results, bool judged)
{
    return grid("Current loop out / in",
                {"PLS-1 out / Temp. input", "PLS-2 out / Pres. input", "PLS-3 out / Flow  input"}, results, judged);
}

AuxGrid relayGrid(const std::array<bool, AUX_RELAYS>& results, bool judged)
{
    return grid("Relay out / Digital in", {"Error / -", "Warning / Zero input", "Gas Alarm / Span input"}, results,
                judged);
}

std::vector<std::string> withReportHead(const std::vector<std::string>& memo, const std::string& fileName)
{
    std::vector<std::string> lines{RULE, "Test report: " + fileName};
    lines.insert(lines.end(), memo.begin(), memo.end());
    return lines;
}

std::string reportText(const std::vector<std::string>& lines)
{
    // The lines must carry no line end of their own: "a" and "b" give "a\r\nb\r\n".
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}
