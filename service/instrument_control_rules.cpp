/*
 * Keeps the window's idea of whether the laser and the cooler are on, and turns it into captions
 * and messages. After a successful command the belief is updated first and the report is made from
 * the result. The remaining functions are independent of the belief: they derive switch
 * permissions, save messages and a file name from their arguments alone.
 */
#include "instrument_control_rules.h"

#include <cstdio>

#include "data/firmware.h"

// The caption names the action, so it is the opposite of the state: laserOff = 1 gives "Turn laser
// on". After the command flips it to 0, commandReport says "Laser is now on".
std::string laserCaption(const SwitchBelief& belief)
{
    return std::string("Turn laser ") + (belief.laserOff ? "on" : "off");
}

std::string tecCaption(const SwitchBelief& belief)
{
    return std::string("Turn TEC ") + (belief.tecOff ? "on" : "off");
}

// Laser and Tec flip one flag, so each must be applied once per successful command. Reset and
// Sleep set both flags whatever they were before.
void applyCommand(SwitchBelief& belief, BeliefCommand command)
{
    switch (command) {
    case BeliefCommand::Laser:
        belief.laserOff = !belief.laserOff;
        break;
    case BeliefCommand::Tec:
        belief.tecOff = !belief.tecOff;
        break;
    case BeliefCommand::Reset:
        belief = SwitchBelief{0, 0};
        break;
    case BeliefCommand::Sleep:
        belief = SwitchBelief{1, 1};
        break;
    }
}

std::string commandReport(BeliefCommand command, const SwitchBelief& after)
{
    switch (command) {
    case BeliefCommand::Laser:
        return std::string("Laser is now ") + (after.laserOff ? "off" : "on");
    case BeliefCommand::Tec:
        return std::string("TEC is now ") + (after.tecOff ? "off" : "on");
    case BeliefCommand::Reset:
        return "Micro-controller reset.";
    case BeliefCommand::Sleep:
        return "Sleepmode activated.";
    }
    return {};
}

SwitchEnabling switchEnabling(int accessMode, byte serviceFlags, const char* progVer)
{
    // The empty result leaves both switches disabled; the firmware is compared only once this gate
    // is passed.
    if (accessMode != 0 || !(serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE))
        return {};
    return {true, compareFirmwareVersion(progVer, TEC_FIRMWARE) >= 0};
}

SyslogReport syslogSaveReport(int lines)
{
    // Must come before the test for negative values, which would otherwise give -2 the
    // transmission message.
    if (lines == -2)
        return {true, "Could not write to file"};
    if (lines < 0)
        return {true, "Could not get data.\nTransmission failed."};
    if (lines == 0)
        return {true, "No new system log data.\nRewind to get old system log."};
    char text[64];
    std::snprintf(text, sizeof text, "%d lines of system log saved to file", lines);
    return {false, text};
}

std::string syslogFileName(std::uint32_t instSerNo)
{
    char text[32];
    // Pads to at least five digits: 42 gives "Syslog00042.txt", and a longer number keeps all its
    // digits.
    std::snprintf(text, sizeof text, "Syslog%05d.txt", static_cast<int>(static_cast<std::int32_t>(instSerNo)));
    return text;
}
