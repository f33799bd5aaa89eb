// The info editor's rules without its window: limits that follow the
// firmware, and fields that show the image and go back as read or as the
// texts say.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "service/editors/kx6InfoVar_rules.h"

TEST(InfoRules, LimitsFollowTheFirmware)
{
    const struct {
        const char* progVer;
        const char* serialCaption;
        int serialLength;
        int textLength;
    } cases[] = {
        {"KX6 firmware #6.1f1-6", "Instrument serial no. [0-2147483647]", 10, 32},
        {"KX6 firmware #6.1f1-5", "Instrument serial no. [0-65535]", 5, 16},
        {"KX6 firmware #6.1f1-4", "Instrument serial no. [0-32767]", 5, 16},
        {"", "Instrument serial no. [0-32767]", 5, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progVer);
        const InfoLimits l = infoLimits(c.progVer);
        EXPECT_EQ(l.serialCaption, c.serialCaption);
        const int t = c.textLength;
        const std::vector<int> lengths(l.length, l.length + 12);
        EXPECT_EQ(lengths, (std::vector<int>{c.serialLength, 16, t, t, t, 16, 30, 16, 16, 10, 16, 16}));
        const std::string text = "(max " + std::to_string(t) + " chars)";
        const std::vector<std::string> texts(l.limitText, l.limitText + 5);
        EXPECT_EQ(texts, (std::vector<std::string>{"(max 16 chars)", text, text, text, "(max 16 chars)"}));
    }
}

TEST(InfoRules, FieldsShowTheImageAndGoBackAsReadOrAsTheTextsSay)
{
    InfoVars info{};
    info.instSerNo = 4000000000u;
    std::strcpy(info.passw, "pw");
    std::memset(info.laserID, 'L', sizeof info.laserID - 1);  // a full field
    std::memset(info.calSign, 'S', sizeof info.calSign);      // full to its last byte, without a NUL
    std::strcpy(info.modemStr, "ATZ");
    info.IP.AOportNo = -5;
    info.IP.useDHCP = 2;
    info.calTime = 86400u * 366 + 3661;
    const InfoFields f = infoFields(info);
    EXPECT_EQ(f.serial, "4000000000");
    EXPECT_EQ(f.laserID, std::string(32, 'L'));
    EXPECT_EQ(f.port, "-5");
    EXPECT_EQ(f.calibration, (CivilTime{1981, 1, 1, 1, 1, 1}));
    // Untouched, the group goes back bit for bit, whatever a text could hold.
    InfoVars back = info;
    applyInfoFields(f, f, back);
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);

    InfoFields typed = f;
    typed.serial = "";
    typed.port = "12abc";
    typed.password = std::string(40, 'p');  // cut at the field's capacity
    typed.calSign = "new";
    typed.calibration = {1966, 1, 1, 0, 0, 0};
    typed.useDHCP = false;
    applyInfoFields(typed, f, back);
    EXPECT_EQ(back.instSerNo, 0u);
    EXPECT_EQ(back.IP.AOportNo, 12);
    EXPECT_EQ(std::string(back.passw), std::string(16, 'p'));
    EXPECT_STREQ(back.calSign, "new");
    EXPECT_EQ(back.calTime, 0u);
    EXPECT_EQ(back.IP.useDHCP, 0);
    EXPECT_STREQ(back.laserID, info.laserID);
}
