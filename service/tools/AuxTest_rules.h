// The auxiliary-board test's rules, apart from its widgets: the test steps,
// the evaluation of the system log the analyser wrote during the test, the
// result grids and the saved report.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/instrument_vars.h"

// The test steps, sent in this order, each with every other value 0.
constexpr std::array<std::int32_t, 3> AUX_TEST_STEPS = {4, 6, 8};
InputsOutputs auxTestStep(std::int32_t cmd);

constexpr int AUX_LOOPS = 3;
constexpr int AUX_RELAYS = 3;  // "Error", "Warning" and "Gas Alarm"

// The lines of a saved system log, at most 199 characters each (a longer line
// comes as several); nullopt when the file does not open.
std::optional<std::vector<std::string>> readAuxLog(const std::string& path);

struct AuxEvaluation {
    std::vector<std::string> memo;
    // A loop or relay passes when its result lines were seen in the last run
    // and every one of them ended in OK.
    std::array<bool, AUX_LOOPS> loopResult{};
    std::array<bool, AUX_RELAYS> relayResult{};
    bool passed = false;  // the log was saved and everything passed
};
// Evaluates the lines from the last "Testing PLS-" line on (from the first
// line without one); `performedOn` is the local date and time of the run.
AuxEvaluation evaluateAuxLog(const std::vector<std::string>& log, const std::string& performedOn, bool logSaved);

// A run whose system log could not be stored is no evidence either way: the
// window says so and gives no verdict.
constexpr char AUX_LOG_NOT_STORED[] = "Could not write system log to temporary file.\nTest not evaluated.";
std::vector<std::string> unstoredAuxLogMemo(const std::string& performedOn);

// The rows of a result grid: the head row, then one row per loop or relay;
// without a verdict the result cells stay empty.
using AuxGrid = std::array<std::array<std::string, 3>, 4>;
AuxGrid loopGrid(const std::array<bool, AUX_LOOPS>& results, bool judged = true);
AuxGrid relayGrid(const std::array<bool, AUX_RELAYS>& results, bool judged = true);

// The report as saved to `fileName`: a line of 51 '-' and "Test report: "
// with the file name go before the memo's lines.
std::vector<std::string> withReportHead(const std::vector<std::string>& memo, const std::string& fileName);
// Lines joined for the file, each ended by CR LF.
std::string reportText(const std::vector<std::string>& lines);
