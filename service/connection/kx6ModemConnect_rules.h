// The modem dialog's rules: what goes to the modem for a typed number and
// init string, how a modem's answer is judged, and the texts the dialog shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A command line holds this much before its CR.
constexpr std::size_t MODEM_COMMAND_MAX = 78;
// The dial line ("ATDT ", the number and CR) holds this much before its terminator.
constexpr std::size_t MODEM_DIAL_LINE_MAX = 39;
constexpr std::size_t MODEM_FAILURE_MAX = 200;
constexpr std::size_t MODEM_READ_MESSAGE_MAX = 100;

constexpr const char* MODEM_DEFAULT_INIT_STRING = "AT &F S6=2 M1 L2 \\V1 +MS=V32,1";
constexpr const char* MODEM_RESET_COMMAND = "AT &F S6=2 M1 L2 \\V1";
// Tried in order after the reset until one is accepted: modems differ in how
// they are told to use V.32.
constexpr const char* MODEM_LINK_COMMANDS[] = {
    "AT +MS=V32,1", "AT +MS=9,1", "AT +MS=32,1", "AT N0 S37=9", "AT %B6", "AT *I4", "AT &U6", "AT B8",
};

// A line for the modem, or why it cannot go out.
struct ModemLine {
    std::string line;     // as it goes out
    std::string refusal;  // the box text; empty when the line goes out
};

// An init string as one command line: without CR or LF of its own (they
// would end the line early and send the rest as a second command). A line
// longer than MODEM_COMMAND_MAX is refused, never cut.
std::string cleanInitString(std::string_view text);
ModemLine initLine(std::string_view typed);

// A typed number keeps every character a modem dials: digits, "*", "#", "+",
// the pause ",", the modifiers W, P, T, "@" and "!" (either case). Blanks,
// parentheses, "-", "." and "/" only group the number for the eye and are
// dropped, as are ";", CR and LF, which would end the dial command. Any
// other character is refused.
std::string cleanPhoneNumber(std::string_view text);

// The dial line for a typed number, CR included: a leading "0" is dialled as
// "0," (a pause for the outside line). A number the line cannot hold, one
// with a character no modem dials, or one with nothing left to dial (empty,
// or grouping only), is refused.
ModemLine dialLine(std::string_view typed);

enum class ModemResult { None, Ok, Error, Connect };

// The modem's result for a command from what came back (its echo included):
// the last line that is "OK", "ERROR" or begins with "CONNECT" (a dial's
// answer follows the last command's "OK" in the ring). A line counts
// once its line end has come; with `quiet` (nothing more is coming) an
// unfinished last line counts too.
ModemResult modemResult(std::string_view received, bool quiet);

// "Failed to initialise modem\n" and the modem's answer, if any, as it came.
std::string initFailureText(const std::optional<std::string>& reply);

// The connect report: the received text from its first "ATD" on; none when
// the dial echo is missing.
std::optional<std::string> connectReport(std::string_view received);

// The message of a failed whole-set read after the call, empty when the read
// succeeded.
std::string instrumentReadMessage(int flags, const char* progVer);
