// The network editor's rules without its window: address splitting, the octet
// clamp, and the fields back to the image with their one check.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "data/instrument_vars.h"
#include "service/editors/kx6TCPConfig_rules.h"

// Checks the plain functions behind the network window, with no window or analyser. An info record
// is turned into texts by tcpConfigRead, the test changes some of them, and applyTcpConfigFields
// writes them back. That last call takes the fields as they are now, the fields as they were
// filled, and the record: a difference between the first two marks an edit, and what was not
// edited keeps the record's own bytes. It returns an empty string on success or the refusal
// message.
TEST(TcpConfigRules, AddressesSplitOnlyIntoExactlyFourPartsAndJoinBack)
{
    const struct {
        const char* text;
        std::optional<Octets> parts;
    } cases[] = {
        {"192.168.1.5", Octets{"192", "168", "1", "5"}},
        {"10..0.1", Octets{"10", "", "0", "1"}},  // empty parts count
        {"...", Octets{"", "", "", ""}},
        {"a.b.c.d", Octets{"a", "b", "c", "d"}},
        {"1.2.3.", Octets{"1", "2", "3", ""}},
        {"10.0.0", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"", std::nullopt},
        {"192168015", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitAddress(c.text), c.parts);
        // Only a text that did split can be joined again, and it must come back exactly, empty
        // parts included: "10..0.1" gives "10", "", "0", "1" and then "10..0.1".
        if (c.parts) {
            EXPECT_EQ(joinAddress(*c.parts), c.text);
        }
    }
}

// Reading stops at the first character that is not part of the number, so "12a" gives 12, and a
// text without a number gives 0. Leading blanks are skipped, leading zeros vanish, and a number
// too large for 32 bits still ends at 255.
TEST(TcpConfigRules, AnOctetIsItsLeadingNumberHeldTo0To255)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"300", "255"}, {"255", "255"}, {"x", "0"},  {"", "0"},    {"007", "7"},
        {"12a", "12"},  {"-5", "0"},    {" 42", "42"}, {"99999999999", "255"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(octetText(c.typed), c.shown) << c.typed;
}

// A null pointer means that the row fails silently, so a caller must test for it before showing
// the text.
TEST(TcpConfigRules, OnlyTheAddressAndTheNetmaskReportAFailedSplit)
{
    EXPECT_STREQ(addressSplitAlert(ROW_ADDRESS), "Invalid IP adress");
    EXPECT_STREQ(addressSplitAlert(ROW_NETMASK), "Invalid netmask IP");
    EXPECT_EQ(addressSplitAlert(ROW_GATEWAY), nullptr);
    EXPECT_EQ(addressSplitAlert(ROW_DHCP), nullptr);
}

namespace {

// The first two addresses split and the last two do not, so both kinds of row are present in every
// test that starts from here. The DHCP flag is 2 to tell a kept byte from one rebuilt as 0 or 1.
InfoVars analyserInfo()
{
    // The braces zero the whole record, so the bytes behind each short string are known when
    // memcmp compares records.
    InfoVars info{};
    std::strcpy(info.passw, "secret");
    std::strcpy(info.modemStr, "ATZ");
    std::strcpy(info.IP.address, "192.168.1.5");
    std::strcpy(info.IP.netmask, "255.255.255.0");
    std::strcpy(info.IP.gateway, "");
    std::strcpy(info.IP.DHCPaddr, "10.0.0");
    info.IP.AOportNo = 5001;
    info.IP.useDHCP = 2;
    return info;
}

// The fields as the window holds them right after a fill of `read`, the
// edits of a row that did not split still at "0".
TcpConfigFields filledFrom(const TcpConfigRead& read)
{
    TcpConfigFields f;
    f.modem = read.modem;
    for (int row = 0; row < ADDRESS_ROWS; ++row)
        f.octets[row] = read.address[row].parts.value_or(Octets{"0", "0", "0", "0"});
    f.port = read.port;
    // Any byte other than 0 shows as checked. The exact value is lost here, so
    // applyTcpConfigFields has to take it from the record it writes to.
    f.useDHCP = read.useDHCP != 0;
    return f;
}

}  // namespace

TEST(TcpConfigRules, UntouchedFieldsGoBackExactlyAsRead)
{
    InfoVars info = analyserInfo();
    std::strcpy(info.IP.netmask, "255.255.000.0");  // the edits show "0" for "000"
    const TcpConfigRead read = tcpConfigRead(info);
    EXPECT_EQ(read.modem, "ATZ");
    EXPECT_EQ(read.port, "5001");
    EXPECT_FALSE(read.address[ROW_GATEWAY].parts);
    TcpConfigFields filled = filledFrom(read);
    filled.octets[ROW_NETMASK][2] = octetText("000");
    InfoVars back = info;
    // The same object stands for the present and the filled fields, so nothing counts as edited.
    EXPECT_EQ(applyTcpConfigFields(filled, filled, back), "");
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
}

// Three rows follow one rule: edited means joined from the parts, untouched means sent as read,
// whether or not the text split. The DHCP row keeps its text even when its parts differ.
TEST(TcpConfigRules, EditedRowsAreJoinedFromTheirPartsButTheDhcpAddressNever)
{
    const struct {
        AddressRow row;
        const char* analyser;
        bool edited;
        const char* sent;
    } cases[] = {
        {ROW_ADDRESS, "192.168.1.5", true, "7.7.7.7"},
        {ROW_ADDRESS, "192.168.1.5", false, "192.168.1.5"},
        {ROW_ADDRESS, "10.0.0", false, "10.0.0"},
        {ROW_ADDRESS, "10.0.0", true, "7.7.7.7"},
        {ROW_NETMASK, "", false, ""},
        {ROW_NETMASK, "", true, "7.7.7.7"},
        {ROW_GATEWAY, "1.2.3.4.5", false, "1.2.3.4.5"},
        {ROW_GATEWAY, "1.2.3.4.5", true, "7.7.7.7"},
        {ROW_DHCP, "10.0.0.9", true, "10.0.0.9"},
        {ROW_DHCP, "", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.analyser + (c.edited ? " edited" : ""));
        InfoVars info = analyserInfo();
        // The order must match the AddressRow values, which index this array. The pointers lead
        // into this round's record, so they also show what applyTcpConfigFields wrote.
        char* const fields[ADDRESS_ROWS] = {info.IP.address, info.IP.netmask, info.IP.gateway, info.IP.DHCPaddr};
        std::strcpy(fields[c.row], c.analyser);
        const TcpConfigFields filled = filledFrom(tcpConfigRead(info));
        TcpConfigFields f = filled;
        if (c.edited)
            f.octets[c.row] = {"7", "7", "7", "7"};
        ASSERT_EQ(applyTcpConfigFields(f, filled, info), "");
        EXPECT_STREQ(fields[c.row], c.sent);
    }
}

// The port is read by its leading number, so "80x" is stored as 80. "4294967297" is 2^32 + 1 and
// would pass as port 1 if it were cut to 32 bits.
TEST(TcpConfigRules, ThePortIsRefusedOutside1To65535AndARefusalStoresNothing)
{
    const struct {
        const char* port;
        int stored;  // 0: refused
    } cases[] = {
        {"1", 1}, {"65535", 65535}, {"5001", 5001}, {"80x", 80}, {"", 0},
        {"0", 0}, {"65536", 0},     {"-1", 0},      {"abc", 0}, {"4294967297", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        InfoVars info = analyserInfo();
        const InfoVars before = info;
        const TcpConfigFields filled = filledFrom(tcpConfigRead(info));
        TcpConfigFields f = filled;
        // The other fields change along with the port, so a refusal that came after some of them
        // were stored would show up in the memcmp.
        f.modem = "ATH";
        f.octets[ROW_ADDRESS] = {"10", "1", "1", "1"};
        f.port = c.port;
        f.useDHCP = false;
        const std::string refusal = applyTcpConfigFields(f, filled, info);
        if (c.stored) {
            EXPECT_EQ(refusal, "");
            EXPECT_STREQ(info.modemStr, "ATH");
            EXPECT_STREQ(info.IP.address, "10.1.1.1");
            EXPECT_EQ(info.IP.AOportNo, c.stored);
            EXPECT_EQ(info.IP.useDHCP, 0);
        } else {
            EXPECT_EQ(refusal, "'Port number' must be in the range [1-65535]");
            EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "a refusal stores nothing";
        }
    }
}

TEST(TcpConfigRules, TheModemStringIsCutToItsFieldAndTheDhcpFlagKeepsItsByteUntilTheBoxChanges)
{
    InfoVars info = analyserInfo();
    const TcpConfigFields filled = filledFrom(tcpConfigRead(info));
    TcpConfigFields f = filled;
    // 32 characters, of which 30 are kept: the 29 letters "a" and the "b".
    f.modem = std::string(29, 'a') + "bcd";
    ASSERT_EQ(applyTcpConfigFields(f, filled, info), "");
    EXPECT_EQ(std::string(info.modemStr), std::string(29, 'a') + "b");
    EXPECT_EQ(info.IP.useDHCP, 2);

    // The byte is rewritten only when the box differs from its filled state. With 2 read, a box
    // left checked sends 2 and a cleared one sends 0; with 0 read, checking it sends 1.
    const struct {
        byte read;
        bool checked;
        byte sent;
    } flags[] = {{2, true, 2}, {2, false, 0}, {0, true, 1}, {0, false, 0}, {255, true, 255}};
    for (const auto& c : flags) {
        info.IP.useDHCP = c.read;
        const TcpConfigFields shown = filledFrom(tcpConfigRead(info));
        TcpConfigFields g = shown;
        g.useDHCP = c.checked;
        ASSERT_EQ(applyTcpConfigFields(g, shown, info), "");
        EXPECT_EQ(info.IP.useDHCP, c.sent) << int(c.read) << " " << c.checked;
    }
}
