// The About window's rules without its window: the brand lines, the firmware
// text each brand shows and the version split at its last dot.
#include <gtest/gtest.h>

#include <string>

#include "service/tools/kx6About_rules.h"

// Checks three independent functions of the About window, which take plain values and return
// texts, so no window is needed. The brand selects the firm and product lines and decides whether
// the firmware text is shortened. Values outside the named brands are treated like the own brand
// in both places. The program version is split separately and does not depend on the brand.
TEST(AboutRules, EachBrandNamesItsFirmAndProductAndAnyOtherValueIsOurOwn)
{
    const struct {
        Brand brand;
        const char* firm;
        const char* product;
    } cases[] = {
        {Brand::Own, "Zurvane Instruments", "RV-II gas monitor"},
        {Brand::Olm, "OLM", "QT40 gas analyzer"},
        {Brand::Brandex, "BRANDEX", "PELLOGRIMD Laser gas analyser"},
        {Brand(3), "Zurvane Instruments", "RV-II gas monitor"},
        {Brand(255), "Zurvane Instruments", "RV-II gas monitor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.brand));
        const AboutBrandTexts texts = aboutBrandTexts(c.brand);
        EXPECT_STREQ(texts.firm, c.firm);
        EXPECT_STREQ(texts.product, c.product);
    }
}

// Two conditions must hold before anything is cut: a partner brand and the mark somewhere in the
// text. A text that holds the mark has at least three characters, so the cut cannot run past its
// end; a text that is just the mark becomes empty.
TEST(AboutRules, PartnerBrandsDropTheFirstThreeCharactersOfAFirmwareTextHoldingZur)
{
    const struct {
        Brand brand;
        const char* progVer;
        const char* shown;
    } cases[] = {
        {Brand::Olm, "ZURKX6 #6.1f1-6", "KX6 #6.1f1-6"},
        {Brand::Brandex, "ZURKX6 #6.1f1-6", "KX6 #6.1f1-6"},
        // The first three characters go, wherever "ZUR" stands.
        {Brand::Olm, "KX6 ZUR #6.1", " ZUR #6.1"},
        {Brand::Brandex, "ZUR", ""},
        {Brand::Olm, "zurKX6 #6.1", "zurKX6 #6.1"},  // the mark is upper case only
        {Brand::Olm, "KX6 #6.1f1-6", "KX6 #6.1f1-6"},
        {Brand::Brandex, "", ""},
        {Brand::Own, "ZURKX6 #6.1f1-6", "ZURKX6 #6.1f1-6"},
        {Brand(5), "ZURKX6 #6.1f1-6", "ZURKX6 #6.1f1-6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.brand)) + " " + c.progVer);
        EXPECT_EQ(aboutFirmwareText(c.brand, c.progVer), c.shown);
    }
}

// Only the last dot separates, so "12.34.56.7890" gives "12.34.56" and "7890". Without a dot the
// whole text is the version, a trailing dot leaves the build empty, and a null pointer gives two
// empty texts.
TEST(AboutRules, TheProgramVersionSplitsAtItsLastDotIntoVersionAndBuild)
{
    const struct {
        const char* text;
        const char* version;
        const char* build;
    } cases[] = {
        {"1.0.0.1", "1.0.0", "1"},
        {"12.34.56.7890", "12.34.56", "7890"},
        {"1.2.", "1.2", ""},
        {"1", "1", ""},
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        const ProgramVersionParts parts = splitProgramVersion(c.text);
        EXPECT_EQ(parts.version, c.version);
        EXPECT_EQ(parts.build, c.build);
    }
}
