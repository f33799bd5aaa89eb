#include "kx6ModemConnect_rules.h"

#include <cstdio>
#include <cstring>

#include "data/instrument_vars.h"

namespace {

constexpr char DIAL_CHARACTERS[] = "0123456789*#+,WPTwpt@!";
// Grouping for the eye, and what would end the dial command early.
constexpr char DROPPED_CHARACTERS[] = " ()-./;\r\n";

bool oneOf(char c, const char* set)
{
    return c != '\0' && std::strchr(set, c);
}

}  // namespace

std::string cleanInitString(std::string_view text)
{
    std::string line;
    for (char c : text)
        if (c != '\r' && c != '\n')
            line += c;
    return line;
}

ModemLine initLine(std::string_view typed)
{
    ModemLine result{cleanInitString(typed), {}};
    if (result.line.size() > MODEM_COMMAND_MAX) {
        char text[120];
        std::snprintf(text, sizeof text, "Modem init string too long: %zu characters, at most %zu can be sent",
                      result.line.size(), MODEM_COMMAND_MAX);
        result.refusal = text;
    }
    return result;
}

std::string cleanPhoneNumber(std::string_view text)
{
    std::string number;
    for (char c : text)
        if (oneOf(c, DIAL_CHARACTERS))
            number += c;
    return number;
}

ModemLine dialLine(std::string_view typed)
{
    ModemLine result;
    for (char c : typed) {
        if (oneOf(c, DIAL_CHARACTERS) || oneOf(c, DROPPED_CHARACTERS))
            continue;
        const unsigned char shown = static_cast<unsigned char>(c);
        char text[120];
        if (shown >= 0x20 && shown != 0x7f)
            std::snprintf(text, sizeof text, "Phone number holds '%c', which a modem does not dial", c);
        else
            std::snprintf(text, sizeof text, "Phone number holds character %u, which a modem does not dial",
                          static_cast<unsigned>(shown));
        result.refusal = text;
        return result;
    }
    std::string number = cleanPhoneNumber(typed);
    // "ATDT " alone would go off hook and wait for a CONNECT that cannot come.
    if (number.empty()) {
        result.refusal = "Phone number holds nothing to dial";
        return result;
    }
    std::string line = "ATDT ";
    if (number[0] == '0') {
        line += "0,";
        number.erase(0, 1);
    }
    const std::size_t room = MODEM_DIAL_LINE_MAX - 1 - line.size();
    if (number.size() > room) {
        char text[120];
        std::snprintf(text, sizeof text,
                      "Phone number too long: at most %zu characters can be dialled (one fewer after a leading 0)",
                      MODEM_DIAL_LINE_MAX - 6);
        result.refusal = text;
        return result;
    }
    result.line = line + number + "\r";
    return result;
}

ModemResult modemResult(std::string_view received, bool quiet)
{
    ModemResult result = ModemResult::None;
    std::size_t start = 0;
    while (start < received.size()) {
        const std::size_t end = received.find_first_of("\r\n", start);
        if (end == std::string_view::npos && !quiet)
            break;
        const std::string_view line = received.substr(start, end == std::string_view::npos ? end : end - start);
        if (line == "OK")
            result = ModemResult::Ok;
        else if (line == "ERROR")
            result = ModemResult::Error;
        else if (line.substr(0, 7) == "CONNECT" && (line.size() == 7 || line[7] == ' '))
            result = ModemResult::Connect;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return result;
}

std::string initFailureText(const std::optional<std::string>& reply)
{
    std::string text = "Failed to initialise modem\n";
    if (reply)
        text += *reply;
    if (text.size() > MODEM_FAILURE_MAX)
        text.resize(MODEM_FAILURE_MAX);
    return text;
}

std::optional<std::string> connectReport(std::string_view received)
{
    const std::size_t at = received.find("ATD");
    if (at == std::string_view::npos)
        return std::nullopt;
    return std::string(received.substr(at));
}

std::string instrumentReadMessage(int flags, const char* progVer)
{
    char message[MODEM_READ_MESSAGE_MAX + 1] = "";
    if (flags & READ_ALL_INCOMPATIBLE)
        std::snprintf(message, sizeof message, "Eprom %s is incompatible with service program.", progVer);
    else if (flags)
        std::snprintf(message, sizeof message, "Error reading instrument!\nEcode=0x%04x", static_cast<unsigned>(flags));
    return message;
}
