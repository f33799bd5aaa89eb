// The manual control window's rules without its window: the belief about the
// laser and the cooler, the switches' enabling and the system-log reports.
#include <gtest/gtest.h>

#include <string>

#include "service/instrument_control_rules.h"

TEST(InstrumentControlRules, CommandsMoveTheBeliefAndTheCaptionsFollowIt)
{
    // A caption names the next action, so it is the opposite of the believed state. Laser and Tec
    // flip their own flag and leave the other: from {1, 1}, Tec gives {1, 0}, hence "Turn laser
    // on" and "Turn TEC off". Reset believes both on and Sleep believes both off, whatever came
    // before.
    const struct {
        SwitchBelief before;
        BeliefCommand command;
        const char* laser;
        const char* tec;
    } cases[] = {
        {{0, 0}, BeliefCommand::Laser, "Turn laser on", "Turn TEC off"},
        {{1, 0}, BeliefCommand::Laser, "Turn laser off", "Turn TEC off"},
        {{0, 0}, BeliefCommand::Tec, "Turn laser off", "Turn TEC on"},
        {{1, 1}, BeliefCommand::Tec, "Turn laser on", "Turn TEC off"},
        {{1, 1}, BeliefCommand::Reset, "Turn laser off", "Turn TEC off"},
        {{0, 1}, BeliefCommand::Reset, "Turn laser off", "Turn TEC off"},
        {{0, 0}, BeliefCommand::Sleep, "Turn laser on", "Turn TEC on"},
        {{1, 0}, BeliefCommand::Sleep, "Turn laser on", "Turn TEC on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before.laserOff) << int(c.before.tecOff) << " "
                                        << int(c.command));
        // applyCommand changes its argument in place, and the table row is const.
        SwitchBelief belief = c.before;
        applyCommand(belief, c.command);
        EXPECT_EQ(laserCaption(belief), c.laser);
        EXPECT_EQ(tecCaption(belief), c.tec);
    }
}

TEST(InstrumentControlRules, SwitchesNeedAdvancedModeTheServiceFlagAndForTheCoolerNewFirmware)
{
    // Both switches need access mode 0 and the service bit, which may stand among other bits. The
    // cooler also needs 6.1a2 or later: 6.1a1 falls short, while 6.2a0 passes although its last
    // digit is lower.
    const struct {
        int accessMode;
        byte flags;
        const char* progVer;
        bool laser, tec;
    } cases[] = {
        {0, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a2", true, true},
        {0, SERVICE_FLAG_INSTR_SERVICE_MODE | 0x06, "6.2a0", true, true},
        {0, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a1", true, false},
        {0, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.0a9", true, false},
        {0, 0x06, "6.1a2", false, false},  // other bits are not the service mode
        {1, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a2", false, false},
        {3, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a2", false, false},
    };
    for (const auto& c : cases) {
        // The cast prints the flags as a number.
        SCOPED_TRACE(testing::Message() << c.accessMode << " " << int(c.flags) << " " << c.progVer);
        const SwitchEnabling e = switchEnabling(c.accessMode, c.flags, c.progVer);
        EXPECT_EQ(e.laser, c.laser);
        EXPECT_EQ(e.tec, c.tec);
    }
}

TEST(InstrumentControlRules, SyslogSaveReportsTellTheThreeFailuresApart)
{
    // Negative values are failures and 0 means nothing new; all three raise an alert. From 1 on
    // the count goes into a plain message, which says "lines" even for 1.
    const struct {
        int lines;
        bool alert;
        const char* text;
    } cases[] = {
        {-2, true, "Could not write to file"},
        {-1, true, "Could not get data.\nTransmission failed."},
        {0, true, "No new system log data.\nRewind to get old system log."},
        {1, false, "1 lines of system log saved to file"},
        {250, false, "250 lines of system log saved to file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const SyslogReport r = syslogSaveReport(c.lines);
        EXPECT_EQ(r.alert, c.alert);
        EXPECT_EQ(r.text, c.text);
    }
}

// Short numbers are filled with zeros on the left, 4711 to 04711; longer ones keep all their
// digits, so 1234567 is not cut.
TEST(InstrumentControlRules, SyslogFileNameCarriesTheSerialNumberInFiveDigitsAtLeast)
{
    EXPECT_EQ(syslogFileName(0), "Syslog00000.txt");
    EXPECT_EQ(syslogFileName(4711), "Syslog04711.txt");
    EXPECT_EQ(syslogFileName(1234567), "Syslog1234567.txt");
}
