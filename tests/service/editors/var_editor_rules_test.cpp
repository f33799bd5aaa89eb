// The editor base's analyser time without any window: calendar moments map
// both ways, and moments outside the analyser's range are held at its ends.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/enums.h"
#include "service/editors/var_editor_rules.h"

TEST(InstrumentTimeRule, CalendarMomentsMapBothWaysAndOutsideMomentsAreHeldAtTheEnds)
{
    const struct {
        CivilTime moment;
        std::uint32_t t;
        bool roundTrip;
    } cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0, true},
        {{1980, 1, 1, 23, 59, 59}, 86399, true},
        {{1980, 1, 2, 0, 0, 0}, 86400, true},
        {{1980, 3, 1, 0, 0, 0}, 60u * 86400, true},  // 1980 is a leap year
        {{2000, 3, 1, 12, 0, 0}, 7365u * 86400 + 43200, true},
        {{2116, 2, 7, 6, 28, 15}, UINT32_MAX, true},
        {{1979, 12, 31, 23, 59, 59}, 0, false},
        {{1966, 6, 15, 10, 0, 0}, 0, false},
        {{2116, 2, 7, 6, 28, 16}, UINT32_MAX, false},
        {{2116, 2, 7, 23, 59, 59}, UINT32_MAX, false},
        {{2200, 1, 1, 0, 0, 0}, UINT32_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment.year * 10000 + c.moment.month * 100 + c.moment.day);
        EXPECT_EQ(civilToInstrumentTime(c.moment), c.t);
        if (c.roundTrip) {
            EXPECT_EQ(instrumentTimeToCivil(c.t), c.moment);
        }
    }
    EXPECT_EQ(instrumentTimeToCivil(0), FIRST_INSTRUMENT_TIME);
    EXPECT_EQ(instrumentTimeToCivil(UINT32_MAX), LAST_INSTRUMENT_TIME);
}
