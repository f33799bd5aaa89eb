// System logs of an auxiliary-board test as the analyser writes them, shared
// by the rules test and the window test: each holds an earlier run that must
// not count, then the run that does.
#pragma once

#include <string>
#include <vector>

// The last run passes, while the run before it failed loop 1.
inline const std::vector<std::string> passingAuxLog = {
    "Sleep mode entered",
    "Testing PLS-1..3 and relays",
    "PLS-1 out  4.00 mA in  3.12 mA FAIL",
    "Relay-0 ON fault loop closed OK",
    "Testing PLS-1..3 and relays",
    "PLS-1 out  4.00 mA in  4.01 mA OK",
    "PLS-1 out 20.00 mA in 19.98 mA OK",
    "PLS-2 out  4.00 mA in  4.02 mA  ok ",
    "PLS-2 out 20.00 mA in 20.01 mA OK",
    "PLS-3 out  4.00 mA in  3.99 mA OK",
    "PLS-3 out 20.00 mA in 19.97 mA OK",
    "Relay-0 ON fault loop closed OK",
    "Relay-1 ON",
    "Relay-1 (Warning) zero input on OK",
    "Relay-2 ON",
    "Relay-2 (GasAlarm) span input on OK",
    "Relay-3 ON",
    "Relay-4 ON",
};

// The last run fails loop 2 at 20 mA though its 4 mA line passed, and never
// wrote the gas alarm's result; the run before it passed.
inline const std::vector<std::string> failingAuxLog = {
    "Testing PLS-1..3 and relays",
    "PLS-1 out  4.00 mA in  4.01 mA OK",
    "PLS-2 out  4.00 mA in  4.02 mA OK",
    "PLS-3 out  4.00 mA in  3.99 mA OK",
    "Relay-0 ON fault loop closed OK",
    "Relay-1 (Warning) zero input on OK",
    "Relay-2 (GasAlarm) span input on OK",
    "Testing PLS-1..3 and relays",
    "PLS-1 out  4.00 mA in  4.01 mA OK",
    "PLS-2 out  4.00 mA in  4.02 mA OK",
    "PLS-2 out 20.00 mA in 11.50 mA FAIL",
    "PLS-3 out  4.00 mA in  3.99 mA OK",
    "Relay-0 ON fault loop closed OK",
    "Relay-1 ON",
    "Relay-1 (Warning) zero input on OK",
    "Relay-2 ON",
};

// Where the golden reports stand for the run's date and the report's file name.
inline const char* const AUX_DATE_MARK = "<date>";
inline const char* const AUX_FILE_MARK = "<report file>";
