// The settings editor's rules without its window: the checks, zero/span
// conversion, lists and current outputs; untouched texts keep the image's
// values and a refusal stores nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/instrument_vars.h"
#include "service/editors/kx6SettingsVar_rules.h"
#include "service/editors/var_editor_rules.h"
#include "tests/support/fake_frames.h"

namespace {

// An image whose fields all pass, and what the checks read beside it.
struct SettingsCase {
    SettingsVars s{};
    GuardVars guard{};
    GaslineVars gasline[MAX_GAS_LINES]{};
    float backgr[SPECTRUM_POINTS]{};
    std::vector<std::string> boxes;

    SettingsCase()
    {
        s.laserDC = 100;
        s.reductionDC = 20;
        s.mainMode = 3;
        s.dhSignCorrect = 1;
        s.foldFactor = 1.5f;
        // The starting image satisfies both laser limits: laserDC 100 stays below 150, and
        // reductionDC 20 stays below laserDC. That is why 151 and 101 in the first table each
        // break exactly one limit.
        guard.maxLaserDC = 150;
        // maxLaserTemp holds the smaller number and minLaserTemp the larger. The 2.6 typed in the
        // first table lies outside the span between them and is refused.
        guard.maxLaserTemp = 0.5f;
        guard.minLaserTemp = 2.5f;
        // One non-zero point is enough for the spectrum to count as a background. The case that
        // expects the background refusal clears the whole array again.
        backgr[3] = 1;
    }

    // The fields as a fill of s gives them, then edited.
    SettingsApplied apply(const std::function<void(SettingsFields&)>& edit, bool answer = true)
    {
        // The untouched fill is kept beside the edited copy, because applySettingsFields takes
        // both and so can tell a field that was changed from one still holding what the image gave
        // it.
        const SettingsFields filled = settingsFields(s);
        SettingsFields f = filled;
        edit(f);
        // The callback stands in for the message box: it records each conversion text in boxes and
        // returns the fixed answer. It captures this, so the context must not outlive the case;
        // here it lives only for one call.
        const SettingsContext context{guard, gasline, backgr, true, "6.1f1-6", [this, answer](const ZeroSpanConversion& c) {
                                          boxes.push_back(c.text);
                                          return answer;
                                      }};
        // s is both the source of the fill and the target of the store, so a test that needs the
        // old values has to copy s before calling apply.
        return applySettingsFields(f, filled, context, s);
    }
};

}  // namespace

TEST(SettingsRules, TheFirstFailedCheckRefusesAndStoresNothing)
{
    const struct {
        const char* name;
        std::function<void(SettingsFields&)> edit;
        // nullptr marks the case that runs with an empty background and expects the background
        // message; an empty string means that the edit must be accepted.
        const char* refusal;
    } cases[] = {
        {"laser DC above 255", [](SettingsFields& f) { f.laserDC = "256"; }, "'Laser DC' must be in the range [0-255]"},
        {"laser DC above the guard", [](SettingsFields& f) { f.laserDC = "151"; },
         "'Laser DC' cannot be larger than 'Max laser DC' (Guard)"},
        {"correction above laser DC", [](SettingsFields& f) { f.reductionDC = "101"; },
         "'Laser correction' can not be larger than 'Laser DC'"},
        {"negative servo", [](SettingsFields& f) { f.servoSpan = "-1"; }, "'Servo Span' must be in the range [0-255]"},
        {"ramp step 5", [](SettingsFields& f) { f.rampStep = "5"; }, "'Ramp step' must be in the range [0-4]"},
        {"laser temperature outside the guard",
         [](SettingsFields& f) {
             f.laserTempSet = "2.6";
             // The edited flag travels separately from the text, so a case that types a laser
             // temperature sets both.
             f.laserTempEdited = true;
         },
         LASER_TEMP_REFUSAL},
        {"main mode 8", [](SettingsFields& f) { f.mainMode = "8"; }, "'Main measure mode' must be in the range [0-7]"},
        {"error current beyond a byte",
         [](SettingsFields& f) {
             f.mainMode = "5";
             f.errorCurrentOn = true;
             // The current is stored in tenths, so 25.6 would need code 256, one more than a byte
             // holds; 25.5 gives 255 and is the last value accepted.
             f.errorCurrent = "25.6";
         },
         "'PLC error output, fixed mA' must be in the range [0-25.5]"},
        {"background correction without background",
         [](SettingsFields& f) {
             f.mainMode = "5";
             f.backgrCorrect = true;
             f.serviceMode = true;
         },
         nullptr},
        {"all passing", [](SettingsFields& f) { f.rampSlope = "5000"; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh case per row keeps an accepted edit or a cleared background from leaking into
        // the next row.
        SettingsCase k;
        if (!c.refusal)
            std::memset(k.backgr, 0, sizeof k.backgr);
        const SettingsVars before = k.s;
        const SettingsApplied applied = k.apply([&](SettingsFields& f) {
            // This valid edit accompanies every row. If a refused call stored fields as it went
            // along, darkDC would already be 9 and the byte comparison below would fail.
            f.darkDC = "9";  // before every check but the first three
            c.edit(f);
        });
        // The null marker has to be replaced before the string is built, since a std::string
        // cannot be constructed from a null pointer.
        const std::string refusal = c.refusal ? c.refusal : "Background is not available";
        EXPECT_EQ(applied.refusal, refusal);
        if (!refusal.empty()) {
            EXPECT_EQ(std::memcmp(&k.s, &before, sizeof before), 0) << "a refusal stores nothing";
            EXPECT_FALSE(applied.laserTempTaken);
            continue;
        }
        EXPECT_EQ(k.s.darkDC, 9);
        // The ramp slope is limited rather than refused: 5000 typed is stored as 4095. Only the
        // last row changes it, but a slope of 4095 is expected only there because the other rows
        // leave the loop above.
        EXPECT_EQ(k.s.rampSlope, 4095);
    }
    // Service mode in the image lets any laser temperature pass.
    SettingsCase k;
    // The flag is set in the image before the fill, in addition to the service mode field set by
    // the edit below.
    k.s.serviceFlags = SERVICE_FLAG_INSTR_SERVICE_MODE;
    const SettingsApplied applied = k.apply([](SettingsFields& f) {
        f.laserTempSet = "9";
        f.laserTempEdited = true;
        f.serviceMode = true;
    });
    EXPECT_EQ(applied.refusal, "");
    EXPECT_TRUE(applied.laserTempTaken);
    // In service mode the typed 9 lands in serviceTempSet, although it came in through the
    // laserTempSet text. 9 is exact in a float, so plain equality works.
    EXPECT_EQ(k.s.serviceTempSet, 9.0f);
}

TEST(SettingsRules, TextsLeftAsFilledInKeepTheImagesValuesBitForBit)
{
    SettingsCase k;
    // None of them survives its format ("%.4f", "%.3f", "%.2f", "%.1f", "%.7g").
    k.s.laserTempSet = 1.23456789f;
    k.s.serviceTempSet = 1.1033328771591187f;
    k.s.tempSetSlope = 0.0123456f;
    k.s.peltPumpCorrect = 2.71828f;
    k.s.Nhwhm = 12.3456f;
    k.s.foldFactor = 1.50123f;
    k.s.PLCoutLimit = 20.1234567f;
    k.s.modulation.amplitude = 4.12345f;
    k.s.modulation.phase = 123.456f;
    k.s.modulation.StepPerVcos = 487.123456f;
    k.s.modulation.StepPerVsin = 501.98765f;
    k.s.modulation.V0offset = 0.1234567f;
    k.s.rampSlope = 5000;  // beyond what the text would be held to
    // Code 255 is shown as "25.5" and must come back as 255 even though the edit below switches
    // the error current on.
    k.s.PLCoutError_mA = 255;
    const SettingsVars before = k.s;
    // Checks the premise of the test: 1.50123 loses digits when shown, so parsing the text again
    // gives another number. If the format kept every digit, a needless re-parse would go
    // unnoticed.
    EXPECT_NE(floatOf(settingsFields(before).foldFactor), before.foldFactor);
    const SettingsApplied applied = k.apply([](SettingsFields& f) {
        f.darkDC = "9";  // only another field changed
        f.errorCurrentOn = true;
        f.laserTempEdited = true;  // typed, but back to the text it had
    });
    ASSERT_EQ(applied.refusal, "");
    SettingsVars expected = before;
    expected.darkDC = 9;
    // Compares the whole encoded image, so a change to a field not listed above fails the test
    // too.
    EXPECT_EQ(fakeframes::encode(k.s), fakeframes::encode(expected));
}

TEST(SettingsRules, UntouchedBoxesAndTheSignKeepTheImagesBytesAndChangedOnesStoreTheirState)
{
    // Values the controls can only show approximately.
    const struct {
        const char* name;
        std::function<void(SettingsVars&)> set;
    } images[] = {
        {"dual path 2", [](SettingsVars& s) { s.dualPath = 2; }},
        {"sign 0", [](SettingsVars& s) { s.dhSignCorrect = 0; }},
        {"sign 5", [](SettingsVars& s) { s.dhSignCorrect = 5; }},
        {"air pressure sensor 3", [](SettingsVars& s) { s.airPressSensor = 3; }},
        {"negative concentrations 255", [](SettingsVars& s) { s.negativeConc = 255; }},
        {"background correction 2", [](SettingsVars& s) { s.backgrCorrect = 2; }},
    };
    for (const auto& c : images) {
        SCOPED_TRACE(c.name);
        SettingsCase k;
        c.set(k.s);
        const SettingsVars before = k.s;
        // An unrelated edit makes the store run with something to do, while the field under test
        // stays as it was filled in.
        const SettingsApplied applied = k.apply([](SettingsFields& f) { f.rawAvgs = "17"; });
        ASSERT_EQ(applied.refusal, "");
        SettingsVars expected = before;
        expected.rawAvgs = 17;
        EXPECT_EQ(std::memcmp(&k.s, &expected, sizeof expected), 0);
    }

    // Changed, each stores what its state says.
    const struct {
        const char* name;
        std::function<void(SettingsFields&)> edit;
        // Returns int so that one table can read fields of different types and compare them with
        // the same stored column.
        std::function<int(const SettingsVars&)> field;
        int stored;
    } changes[] = {
        {"dual path off", [](SettingsFields& f) { f.dualPath = false; },
         [](const SettingsVars& s) { return s.dualPath; }, 0},
        {"sign toggled to 1", [](SettingsFields& f) { f.signCaption = "1"; },
         [](const SettingsVars& s) { return s.dhSignCorrect; }, 1},
        {"air pressure sensor off", [](SettingsFields& f) { f.airPressSensor = false; },
         [](const SettingsVars& s) { return s.airPressSensor; }, 0},
        {"negative concentrations on", [](SettingsFields& f) { f.negativeConc = true; },
         [](const SettingsVars& s) { return s.negativeConc; }, 1},
        {"background correction off", [](SettingsFields& f) { f.backgrCorrect = false; },
         [](const SettingsVars& s) { return s.backgrCorrect; }, 0},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        SettingsCase k;
        // Each starting value is one its control cannot show exactly, so the expected 0 or 1 can
        // only come from a store. negativeConc stays at its initial 0 and is switched on instead.
        k.s.dualPath = 2;
        // For the change to "1" to be noticed, a sign of 0 must be filled in as some other
        // caption; otherwise the 0 would count as untouched and stay.
        k.s.dhSignCorrect = 0;
        k.s.airPressSensor = 3;
        k.s.backgrCorrect = 2;
        ASSERT_EQ(k.apply(c.edit).refusal, "");
        EXPECT_EQ(c.field(k.s), c.stored);
    }
    SettingsCase k;
    // The opposite direction, from the starting sign of 1 to -1.
    ASSERT_EQ(k.apply([](SettingsFields& f) { f.signCaption = "-1"; }).refusal, "");
    EXPECT_EQ(k.s.dhSignCorrect, -1);
}

TEST(SettingsRules, FoldFactorOneIsRefusedOnlyWithLineWidthMeasurementInALineInUse)
{
    const struct {
        // "1,0" must count as 1.0, so a decimal comma is accepted, while 1.00001 is already
        // different enough to pass.
        const char* fold;
        int mainMode;
        int flaggedLine;
        bool refused;
    } cases[] = {
        {"1.0", 3, 2, true}, {"1,0", 3, 0, true}, {"1.00001", 3, 0, false}, {"1.0", 1, 2, false}, {"1.0", 3, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fold << " mode " << c.mainMode << " line " << c.flaggedLine);
        SettingsCase k;
        k.s.mainMode = c.mainMode;
        if (c.flaggedLine >= 0)
            k.gasline[c.flaggedLine].flags = GASLINE_FLAG_LWIDTH_CORRECT;
        // The image starts with a fold factor of 1.5, so each of these texts differs from the fill
        // and is really parsed.
        const SettingsApplied applied = k.apply([&](SettingsFields& f) { f.foldFactor = c.fold; });
        EXPECT_EQ(applied.refusal, c.refused ? "For 'FF Factor'=1.0 (page 2) 'Linewidth measurements' (Gasline) should be OFF"
                                             : "");
    }
}

TEST(SettingsRules, ErrorCurrentTextsAndCodes)
{
    // Codes are tenths of a mA, as in 36 for "3.6", except that code 1 is shown as "2.0". Code 20
    // is shown as "2", which keeps the two texts distinct.
    const struct {
        int code;
        const char* text;
    } shown[] = {{0, "0"}, {1, "2.0"}, {20, "2"}, {36, "3.6"}, {255, "25.5"}};
    for (const auto& c : shown)
        EXPECT_EQ(errorCurrentText(c.code), c.text) << c.code;

    // Switched off, the code is 0 whatever the text says. Switched on, 3.64 becomes 36, and both
    // "2.0" and "0.0" become 1, so an enabled output never ends up with the code for off.
    const struct {
        bool on;
        const char* text;
        int code;
    } taken[] = {{false, "3.6", 0}, {true, "3.64", 36}, {true, "2.0", 1}, {true, "0.0", 1}, {true, "25,5", 255}};
    for (const auto& c : taken) {
        SettingsCase k;
        const SettingsApplied applied = k.apply([&](SettingsFields& f) {
            f.errorCurrentOn = c.on;
            f.errorCurrent = c.text;
        });
        EXPECT_EQ(applied.refusal, "") << c.text;
        EXPECT_EQ(k.s.PLCoutError_mA, c.code) << c.text;
    }
}

TEST(SettingsRules, ZeroSpanConversionByFirmware)
{
    // New firmware turns span 3 into 2 and 4 into 5, and asks first; zero mode 0 becomes 1 in the
    // first row, while 2 stays. Old firmware resets a non-zero zero mode to 0 and moves the span,
    // 5 to 4 and 2 to 3, without asking; span 1 stays.
    const struct {
        int zero, span;
        bool newFirmware;
        bool converted;
        int newZero, newSpan;
        bool ask;
    } cases[] = {
        {0, 3, true, true, 1, 2, true},   {2, 4, true, true, 2, 5, true},    {0, 2, true, false, 0, 2, false},
        {1, 5, false, true, 0, 4, false}, {1, 2, false, true, 0, 3, false},  {2, 1, false, true, 0, 1, false},
        {0, 5, false, false, 0, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zero << "/" << c.span << (c.newFirmware ? " new" : " old"));
        const auto conversion = zeroSpanConversion(c.zero, c.span, c.newFirmware, "6.1x");
        // Stops the test on a mismatch, so the lines below never read a conversion that is not
        // there.
        ASSERT_EQ(conversion.has_value(), c.converted);
        if (!conversion)
            continue;
        EXPECT_EQ(conversion->zero, c.newZero);
        EXPECT_EQ(conversion->span, c.newSpan);
        EXPECT_EQ(conversion->ask, c.ask);
    }
    EXPECT_EQ(zeroSpanConversion(0, 3, true, "6.1c1")->text,
              "Obsolete combination (ZERO,SPAN) mode = ( NO_ACTION , INLINE_OPENCELL_B )\nfor Eprom version 6.1c1.\n"
              "Convert to (ZERO,SPAN) mode = ( SUBTRACT_LAST , INLINE_OPENCELL_A )?\nAccept changes?");

    // A question stores only on Yes; a report stores at once.
    for (bool yes : {true, false}) {
        // Zero mode 0 with span mode 3 on new firmware is the first row above. Yes gives 1 and 2,
        // No leaves 0 and 3, and the question appears once either way.
        SettingsVars s{};
        s.spanMode = 3;
        std::vector<std::string> boxes;
        convertZeroSpan(s, true, "6.1c1", [&](const ZeroSpanConversion& c) {
            boxes.push_back(c.text);
            return yes;
        });
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(s.zeroMode, yes ? 1 : 0);
        EXPECT_EQ(s.spanMode, yes ? 2 : 3);
    }
}

TEST(SettingsRules, SpanModeListsByFirmware)
{
    auto texts = [](const std::vector<ModeItem>& items) {
        std::vector<std::string> out;
        for (const ModeItem& item : items)
            out.push_back(item.text);
        return out;
    };
    EXPECT_EQ(texts(spanModeItems("6.1f1-5")),
              (std::vector<std::string>{"0: NO_ACTION", "1: OFFLINE_CLOSEDCELL", "2: INLINE_OPENCELL", "3: (Obsolete)",
                                        "4: (Obsolete)", "5: INLINE_CLOSEDCELL", "6: Scale with OPL", "-10: OTHER"}));
    // Only the length is checked for this version; the two full lists around it have eight
    // entries, this one seven.
    EXPECT_EQ(texts(spanModeItems("6.1c1")).size(), 7u);
    EXPECT_EQ(texts(spanModeItems("6.1b2")),
              (std::vector<std::string>{"0: NO_ACTION", "1: OFFLINE_CLOSEDCELL", "2: INLINE_OPENCELL_A",
                                        "3: INLINE_OPENCELL_B", "4: INLINE_CLOSEDCELL_B", "5: INLINE_CLOSEDCELL_A",
                                        "6: INLINE_SCALE_W_OPL", "-10: OTHER"}));
    EXPECT_EQ(texts(zeroModeItems()), (std::vector<std::string>{"0: NO_ACTION", "1: SUBTRACT_LAST", "2: MODULATION_OFF"}));
}

TEST(SettingsRules, CurrentOutputsEachMainModeCannotDrive)
{
    // Per main mode 0..7, the outputs refused among Gas 2, Gas 3, Spectral temperature.
    const struct {
        int output;
        // The position in the string is the main mode: ".x...x.." refuses output 2 in modes 1 and
        // 5, and "xxx..xxx" leaves output 3 only modes 3 and 4.
        const char* refusedIn;  // one character per main mode, 'x' refused
    } cases[] = {
        {0, "........"}, {1, "........"}, {2, ".x...x.."}, {3, "xxx..xxx"}, {4, "........"}, {5, "xxxxx..."},
    };
    for (const auto& c : cases)
        for (int mode = 0; mode < 8; ++mode)
            EXPECT_EQ(plcOutputRefused(c.output, mode), c.refusedIn[mode] == 'x') << c.output << " in " << mode;
}
