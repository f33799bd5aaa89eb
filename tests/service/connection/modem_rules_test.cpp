// The modem dialog's rules without its window: the lines that go to the
// modem, how its answer is judged, and the texts of its boxes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/instrument_vars.h"
#include "service/connection/kx6ModemConnect_rules.h"

// Table-driven checks of the text rules behind the modem dialog, with strings and flags going in
// and strings or a judgement coming out, so no port or modem is involved. Typed text passes
// through dialLine or initLine, which answer with a line to send and a refusal text that is empty
// when the input is acceptable. What the modem sends back goes to modemResult, and the remaining
// functions turn modem answers and read flags into display texts. No case depends on another, so
// rows can be added in any order.
TEST(ModemRules, TheDialLineKeepsEveryDialCharacterAndPausesAfterALeadingZero)
{
    // The leading zero is looked for after grouping characters are dropped: "(089) 555-12 34"
    // first becomes 0895551234 and then gets its comma. "+49" starts with "+", so it gets none,
    // and a lone 0 is still followed by the pause.
    const struct {
        std::string typed;
        std::string line;
    } cases[] = {
        {"0123", "ATDT 0,123\r"},
        {"123", "ATDT 123\r"},
        {"*31#,0", "ATDT *31#,0\r"},
        // The modifiers and "+" go out; grouping for the eye does not.
        {"+49 (711) W555-12", "ATDT +49711W55512\r"},
        {"9W0P1T2,3@!4", "ATDT 9W0P1T2,3@!4\r"},
        {"9w0p1t2", "ATDT 9w0p1t2\r"},
        {"(089) 555-12 34", "ATDT 0,895551234\r"},
        {"555.12/34", "ATDT 5551234\r"},
        // A line end or ";" would end the dial command early.
        {"555;", "ATDT 555\r"},
        {"555\r\n", "ATDT 555\r"},
        {"0\n", "ATDT 0,\r"},
        // The line holds 39 characters: 33 dial characters, or "0," and 31 more.
        {std::string(33, '5'), "ATDT " + std::string(33, '5') + "\r"},
        {"0" + std::string(31, '5'), "ATDT 0," + std::string(31, '5') + "\r"},
        {"+" + std::string(20, '5') + " " + std::string(12, '6'),
         "ATDT +" + std::string(20, '5') + std::string(12, '6') + "\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const ModemLine dial = dialLine(c.typed);
        EXPECT_EQ(dial.line, c.line);
        EXPECT_EQ(dial.refusal, "");
        // The limit covers the whole line: 5 characters of "ATDT ", 33 to dial and the closing
        // return make 39. The inserted comma uses up one of the 33, which is why a leading 0
        // leaves room for 31 more.
        EXPECT_LE(dial.line.size(), MODEM_DIAL_LINE_MAX);
    }
}

TEST(ModemRules, ANumberOrInitStringTheModemCannotTakeWholeIsRefusedNotCut)
{
    const std::string tooLong =
        "Phone number too long: at most 33 characters can be dialled (one fewer after a leading 0)";
    // The length is judged on what would be sent: "0" with 32 digits is 33 typed characters, but
    // the comma makes it 34. The first character that cannot be dialled is the one named, by its
    // code when it is not printable. The case with the zero byte passes its length explicitly,
    // because a plain C string would end there, and its literal is split so that the 5 is not read
    // as part of the octal escape.
    const struct {
        std::string typed;
        std::string refusal;
    } numbers[] = {
        {std::string(40, '5'), tooLong},
        {std::string(34, '5'), tooLong},
        {"0" + std::string(32, '5'), tooLong},
        {"555 A 12", "Phone number holds 'A', which a modem does not dial"},
        {"555\r\nATZ", "Phone number holds 'A', which a modem does not dial"},
        {std::string("55\0" "5", 4), "Phone number holds character 0, which a modem does not dial"},
        {"55\t5", "Phone number holds character 9, which a modem does not dial"},
        {"", "Phone number holds nothing to dial"},
        {"( ) -", "Phone number holds nothing to dial"},
        {" ./;\r\n", "Phone number holds nothing to dial"},
    };
    for (const auto& c : numbers) {
        SCOPED_TRACE(c.typed);
        const ModemLine dial = dialLine(c.typed);
        EXPECT_EQ(dial.refusal, c.refusal);
        // A refused number leaves no line at all, so a shortened number cannot be dialled by
        // mistake.
        EXPECT_EQ(dial.line, "");
    }

    // Init strings lose their line ends wherever they stand but keep spaces and ";". Line ends do
    // not count towards the limit, and a string of nothing else gives an empty line without a
    // refusal. Unlike dialLine, initLine returns the overlong line together with its refusal, so a
    // caller has to look at the refusal and not at whether the line is empty.
    const struct {
        std::string typed;
        std::string line;
        std::string refusal;
    } inits[] = {
        {"AT &F S6=2", "AT &F S6=2", ""},
        {"AT&F\r\nATDT 1", "AT&FATDT 1", ""},
        {"AT+A=1;+B=2", "AT+A=1;+B=2", ""},
        {"\r", "", ""},
        {std::string(MODEM_COMMAND_MAX, 'S') + "\r\n", std::string(MODEM_COMMAND_MAX, 'S'), ""},
        {std::string(95, 'S'), std::string(95, 'S'),
         "Modem init string too long: 95 characters, at most 78 can be sent"},
    };
    for (const auto& c : inits) {
        SCOPED_TRACE(c.typed);
        const ModemLine init = initLine(c.typed);
        EXPECT_EQ(init.line, c.line);
        EXPECT_EQ(init.refusal, c.refusal);
    }
}

TEST(ModemRules, TheAnswerIsJudgedOnItsResultLineWhereverItComes)
{
    const std::string longEcho = "AT &F S6=2 M1 L2 \\V1 +MS=V32,1 S7=60 S10=20 S11=60 X4 &K0 &Q0 &D2 &C1 E1 Q0\r";
    // A line counts when it is a result as a whole: "CONNECT" alone or followed by a rate does,
    // "CONNECTED" does not. When several results have arrived the later one decides, so the OK
    // left from the init string does not hide the CONNECT after it.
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
    // The percent signs must come through untouched, which they would not if the modem's answer
    // were used as a format string.
    EXPECT_EQ(initFailureText(std::string("AT %B6\r\r\nERROR %s%n\r\n")),
              "Failed to initialise modem\nAT %B6\r\r\nERROR %s%n\r\n");
    // The limit includes the heading: its 27 characters and the 300 from the modem are cut to
    // MODEM_FAILURE_MAX together.
    EXPECT_EQ(initFailureText(std::string(300, 'x')).size(), MODEM_FAILURE_MAX);

    // The report starts at the echoed dial command, so the earlier OK is left out. Without that
    // echo there is no report, even though a CONNECT is present.
    EXPECT_EQ(connectReport("\r\nOK\r\nATDT 0,12\r\r\nCONNECT 115200\r\n"), "ATDT 0,12\r\r\nCONNECT 115200\r\n");
    EXPECT_EQ(connectReport("\r\nCONNECT 115200\r\n"), std::nullopt);

    // The incompatible flag wins over other bits set with it. Other non-zero values are shown as
    // four hex digits, 0x12 as 0x0012, and zero gives an empty text.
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
