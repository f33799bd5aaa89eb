// The outputs window's rules without its window: the records it writes, the
// texts it shows and the status line after a tick's writes.
#include <gtest/gtest.h>

#include <string>

#include "service/tools/kx6ADControl_rules.h"

TEST(OutputsRules, BarPositionsAreTenthsOfAMilliampereInLabelAndRecord)
{
    const struct {
        int position;
        const char* label;
        float mA;
    } cases[] = {{40, "4.0", 4.0f}, {41, "4.1", 4.1f}, {125, "12.5", 12.5f}, {199, "19.9", 19.9f}, {200, "20.0", 20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(loopCurrentText(c.position), c.label);
        // Each bar goes to its own slot; the fourth float and all integers stay 0.
        const InputsOutputs r = currentLoopRecord({c.position, LOOP_MIN_POSITION, LOOP_MAX_POSITION});
        EXPECT_EQ(r.cmd, 3);
        EXPECT_FLOAT_EQ(r.floatData[0], c.mA);
        EXPECT_FLOAT_EQ(r.floatData[1], 4.0f);
        EXPECT_FLOAT_EQ(r.floatData[2], 20.0f);
        EXPECT_EQ(r.floatData[3], 0.0f);
        for (std::int32_t v : r.intData)
            EXPECT_EQ(v, 0);
    }
}

TEST(OutputsRules, RelayBoxesAreBitsZeroToFourOfTheFirstInteger)
{
    const struct {
        std::array<bool, RELAY_OUTPUTS> checked;
        std::int32_t bits;
    } cases[] = {
        {{false, false, false, false, false}, 0x00},
        {{true, false, false, false, false}, 0x01},   // Fault alarm
        {{false, true, false, false, false}, 0x02},   // Warning alarm
        {{false, false, true, false, false}, 0x04},   // Gas alarm
        {{false, false, false, true, false}, 0x08},   // Aux relay 1
        {{false, false, false, false, true}, 0x10},   // Aux relay 2
        {{true, false, true, false, true}, 0x15},
        {{true, true, true, true, true}, 0x1F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(relayBits(c.checked), c.bits);
        const InputsOutputs r = relayRecord(c.bits);
        EXPECT_EQ(r.cmd, 5);
        EXPECT_EQ(r.intData[0], c.bits);
        EXPECT_EQ(r.intData[1] | r.intData[2] | r.intData[3], 0);
        for (float v : r.floatData)
            EXPECT_EQ(v, 0.0f);
    }
}

TEST(OutputsRules, InputCurrentsArePrintedFiveWideWithTwoDecimals)
{
    const struct {
        double mA;
        const char* text;
    } cases[] = {{0.0, " 0.00"}, {4.004, " 4.00"}, {12.256, "12.26"}, {20.0, "20.00"}, {123.5, "123.50"}, {-1.5, "-1.50"}};
    for (const auto& c : cases)
        EXPECT_EQ(inputCurrentText(c.mA), c.text) << c.mA;
}

TEST(OutputsRules, TheStatusLineShowsAFailureWhateverElseWentThrough)
{
    const struct {
        std::vector<OutputWrite> writes;
        std::optional<std::string> status;
    } cases[] = {
        {{}, std::nullopt},  // nothing written: the line keeps its text
        {{{true, 0}}, ""},
        {{{true, 0}, {true, 0}}, ""},
        {{{false, -1}}, "Failed to set outputs FFFFFFFF"},
        {{{false, 0x1A}}, "Failed to set outputs 001A"},
        {{{true, 0}, {false, -5}}, "Failed to set outputs FFFFFFFB"},
        // The loops failed and the relays went through: still a failure.
        {{{false, -5}, {true, 0}}, "Failed to set outputs FFFFFFFB"},
        {{{false, -5}, {false, 0x1234}}, "Failed to set outputs 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writes.size());
        EXPECT_EQ(outputsStatus(c.writes), c.status);
    }
}
