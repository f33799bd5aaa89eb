// The modem dialog's rules without its window: the lines that go to the
// modem, how its answer is judged, and the texts of its boxes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/instrument_vars.h"
#include "service/modem_rules.h"

TEST(ModemRules, TheDialLineKeepsOnlyDialCharactersAndPausesAfterALeadingZero)
{
    const std::string digits40(40, '5');
    const struct {
        std::string typed;
        std::string line;
    } cases[] = {
        {"0123", "ATDT 0,123\r"},
        {"123", "ATDT 123\r"},
        {"*31#,0", "ATDT *31#,0\r"},
        {"(089) 555-12 34", "ATDT 0,895551234\r"},
        {"", "ATDT \r"},
        // A line end would end the dial line and send the rest as a command.
        {"555\r\nATZ", "ATDT 555\r"},
        {"0\n", "ATDT 0,\r"},
        // The line holds 39 characters: 33 digits, or "0," and 31 more.
        {digits40, "ATDT " + std::string(33, '5') + "\r"},
        {"0" + digits40, "ATDT 0," + std::string(31, '5') + "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dialLine(c.typed), c.line);
        EXPECT_LE(dialLine(c.typed).size(), MODEM_DIAL_LINE_MAX);
    }
}

TEST(ModemRules, AnInitStringIsOneCommandLineOfAtMost78Characters)
{
    const struct {
        std::string typed;
        std::string line;
    } cases[] = {
        {"AT &F S6=2", "AT &F S6=2"},
        {"AT&F\r\nATDT 1", "AT&FATDT 1"},
        {"\r", ""},
        {std::string(100, 'S'), std::string(MODEM_COMMAND_MAX, 'S')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(cleanInitString(c.typed), c.line);
    }
}

TEST(ModemRules, TheAnswerIsJudgedOnItsResultLineWhereverItComes)
{
    const std::string longEcho = "AT &F S6=2 M1 L2 \\V1 +MS=V32,1 S7=60 S10=20 S11=60 X4 &K0 &Q0 &D2 &C1 E1 Q0\r";
    const struct {
        std::string received;
        bool quiet;
        ModemResult result;
    } cases[] = {
        {"AT\r\r\nOK\r\n", false, ModemResult::Ok},
        {"AT B8\r\r\nERROR\r\n", false, ModemResult::Error},
        // The echo of a command that holds "OK" is no acceptance.
        {"AT S0=1 OK\r\r\nERROR\r\n", false, ModemResult::Error},
        {"AT S0=1 OK\r", true, ModemResult::None},
        // Far beyond the first 32 bytes.
        {longEcho + "\r\nOK\r\n", false, ModemResult::Ok},
        // Unfinished: it counts only once the modem has gone quiet.
        {"AT\r\r\nOK", false, ModemResult::None},
        {"AT\r\r\nOK", true, ModemResult::Ok},
        {"OK\r\n", false, ModemResult::Ok},
        {"\r\nOK\r\nATDT 0,1\r\r\nCONNECT 115200\r\n", false, ModemResult::Connect},
        {"ATDT 1\r\r\nCONNECT\r\n", false, ModemResult::Connect},
        {"ATDT 1\r\r\nCONNECTED\r\n", false, ModemResult::None},
        {"ATDT 1\r\r\nNO CARRIER\r\n", false, ModemResult::None},
        {"ATDT 1\r\r\nCONNECT 11", false, ModemResult::None},
        {"", true, ModemResult::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(modemResult(c.received, c.quiet), c.result);
    }
}

TEST(ModemRules, BoxTextsShowTheModemAsItCameWithinTheirLimits)
{
    EXPECT_EQ(initFailureText(std::nullopt), "Failed to initialise modem\n");
    EXPECT_EQ(initFailureText(std::string("AT %B6\r\r\nERROR %s%n\r\n")),
              "Failed to initialise modem\nAT %B6\r\r\nERROR %s%n\r\n");
    EXPECT_EQ(initFailureText(std::string(300, 'x')).size(), MODEM_FAILURE_MAX);

    EXPECT_EQ(connectReport("\r\nOK\r\nATDT 0,12\r\r\nCONNECT 115200\r\n"), "ATDT 0,12\r\r\nCONNECT 115200\r\n");
    EXPECT_EQ(connectReport("\r\nCONNECT 115200\r\n"), std::nullopt);

    const struct {
        int flags;
        const char* message;
    } cases[] = {
        {0, ""},
        {READ_ALL_INCOMPATIBLE, "Eprom KX6 #5.9 is incompatible with service program."},
        {READ_ALL_INCOMPATIBLE | 0x10, "Eprom KX6 #5.9 is incompatible with service program."},
        {0x12, "Error reading instrument!\nEcode=0x0012"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(instrumentReadMessage(c.flags, "KX6 #5.9"), c.message);
    }
}
