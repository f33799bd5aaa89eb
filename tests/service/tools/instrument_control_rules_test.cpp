// The manual control window's rules without its window: the belief about the
// laser and the cooler, the switches' enabling and the system-log reports.
#include <gtest/gtest.h>

#include <string>

#include "instrument_control_cases.h"
#include "service/tools/kx6InstrumentControl_rules.h"

// Each row applies one command to a starting belief and checks captions and report against the
// result. The pairs hold laserOff first, then tecOff, with 1 meaning off, and a caption offers the
// opposite of the state. Laser and Tec flip only their own flag: {1, 0} with Laser becomes {0, 0},
// so the caption reads "Turn laser off". Reset clears both flags and Sleep sets both, whatever
// they were before.
TEST(InstrumentControlRules, CommandsMoveTheBeliefAndTheCaptionsAndReportsFollowIt)
{
    const struct {
        SwitchBelief before;
        BeliefCommand command;
        const char* laser;
        const char* tec;
        const char* report;
    } cases[] = {
        {{0, 0}, BeliefCommand::Laser, "Turn laser on", "Turn TEC off", "Laser is now off"},
        {{1, 0}, BeliefCommand::Laser, "Turn laser off", "Turn TEC off", "Laser is now on"},
        {{0, 0}, BeliefCommand::Tec, "Turn laser off", "Turn TEC on", "TEC is now off"},
        {{1, 1}, BeliefCommand::Tec, "Turn laser on", "Turn TEC off", "TEC is now on"},
        {{1, 1}, BeliefCommand::Reset, "Turn laser off", "Turn TEC off", "Micro-controller reset."},
        {{0, 1}, BeliefCommand::Reset, "Turn laser off", "Turn TEC off", "Micro-controller reset."},
        {{0, 0}, BeliefCommand::Sleep, "Turn laser on", "Turn TEC on", "Sleepmode activated."},
        {{1, 0}, BeliefCommand::Sleep, "Turn laser on", "Turn TEC on", "Sleepmode activated."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before.laserOff) << int(c.before.tecOff) << " "
                                        << int(c.command));
        // The table is const and applyCommand changes its argument in place, so each row works on
        // a copy.
        SwitchBelief belief = c.before;
        applyCommand(belief, c.command);
        EXPECT_EQ(laserCaption(belief), c.laser);
        EXPECT_EQ(tecCaption(belief), c.tec);
        // The report is taken from the belief after the command. Passing c.before would swap "on"
        // and "off" in the laser and TEC texts.
        EXPECT_EQ(commandReport(c.command, belief), c.report);
    }
}

TEST(InstrumentControlRules, SwitchesNeedAdvancedModeTheServiceFlagAndForTheCoolerNewFirmware)
{
    for (const EnablingCase& c : enablingCases) {
        SCOPED_TRACE(testing::Message() << int(c.accessMode) << " " << int(c.flags) << " " << c.progVer);
        // The rows 6.1a1 and 6.1a2 pin the lowest firmware for the cooler, while 6.2a0 shows that
        // the earlier parts of the version outweigh the last digit.
        const SwitchEnabling e = switchEnabling(c.accessMode, c.flags, c.progVer);
        EXPECT_EQ(e.laser, c.laser);
        EXPECT_EQ(e.tec, c.tec);
    }
}

TEST(InstrumentControlRules, SyslogSaveReportsTellTheFailuresApart)
{
    using End = SyslogSave::End;
    // The number is the count of log lines read. A complete save of 0 lines still alerts, because
    // no data was saved, and 1 line keeps the plural wording.
    const struct {
        SyslogSave save;
        bool alert;
        const char* text;
    } cases[] = {
        {{End::NotOpened, 0}, true, "Could not write to file"},
        {{End::FirstFailed, 0}, true, "Could not get data.\nTransmission failed."},
        {{End::LaterFailed, 60}, true,
         "Could not get data.\nTransmission failed after 60 lines of system log were saved to file.\n"
         "Rewind to get old system log."},
        {{End::NotWritten, 19}, true,
         "Could not write to file.\n19 lines of system log were read from the instrument and are not saved.\n"
         "Rewind to get old system log."},
        {{End::Complete, 0}, true, "No new system log data.\nRewind to get old system log."},
        {{End::Complete, 1}, false, "1 lines of system log saved to file"},
        {{End::Complete, 250}, false, "250 lines of system log saved to file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SyslogReport r = syslogSaveReport(c.save);
        EXPECT_EQ(r.alert, c.alert);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST(InstrumentControlRules, SyslogFileNameCarriesTheSerialNumberInFiveDigitsAtLeast)
{
    // Five digits are a minimum width: 0 is padded to 00000, while longer numbers are not cut.
    // Passed through a signed 32-bit integer, 4000000001 would come out as -294967295.
    EXPECT_EQ(syslogFileName(0), "Syslog00000.txt");
    EXPECT_EQ(syslogFileName(4711), "Syslog04711.txt");
    EXPECT_EQ(syslogFileName(1234567), "Syslog1234567.txt");
    EXPECT_EQ(syslogFileName(4000000001u), "Syslog4000000001.txt") << "unsigned beyond int32";
}
