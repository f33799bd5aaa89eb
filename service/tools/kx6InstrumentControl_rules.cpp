/*
 * Decides what the manual control window says and allows, from plain values and without sending
 * anything. The belief is a pair of flags that applyCommand updates after a success; commandReport
 * then describes the state reached, while the captions offer the opposite one. The log report
 * turns a save's end and line count into one box.
 */
#include "kx6InstrumentControl_rules.h"

#include <cstdio>

#include "data/firmware.h"

std::string laserCaption(const SwitchBelief& belief)
{
    return std::string("Turn laser ") + (belief.laserOff ? "on" : "off");
}

std::string tecCaption(const SwitchBelief& belief)
{
    return std::string("Turn TEC ") + (belief.tecOff ? "on" : "off");
}

// Laser and Tec toggle, so applying one twice restores the flag. Reset and Sleep set both flags
// whatever they were: on after a reset, off in sleep.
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

SwitchEnabling switchEnabling(Access accessMode, byte serviceFlags, const char* progVer)
{
    // Both conditions must hold; the empty result has both switches false.
    if (accessMode != Access::Service || !(serviceFlags & SERVICE_FLAG_INSTR_SERVICE_MODE))
        return {};
    // Equality counts: "6.1a2" itself enables the cooler.
    return {true, compareFirmwareVersion(progVer, TEC_FIRMWARE) >= 0};
}

SyslogReport syslogSaveReport(const SyslogSave& save)
{
    char text[256];
    switch (save.end) {
    case SyslogSave::End::NotOpened:
        return {true, "Could not write to file"};
    case SyslogSave::End::FirstFailed:
        return {true, "Could not get data.\nTransmission failed."};
    case SyslogSave::End::LaterFailed:
        std::snprintf(text, sizeof text,
                      "Could not get data.\nTransmission failed after %d lines of system log were saved to file."
                      "\nRewind to get old system log.",
                      save.lines);
        return {true, text};
    case SyslogSave::End::NotWritten:
        std::snprintf(text, sizeof text,
                      "Could not write to file.\n%d lines of system log were read from the instrument and are "
                      "not saved.\nRewind to get old system log.",
                      save.lines);
        return {true, text};
    // Leaves the switch because a completed save still needs its line count looked at.
    case SyslogSave::End::Complete:
        break;
    }
    // A complete save with no lines is still an alert, since the file gained nothing.
    if (save.lines == 0)
        return {true, "No new system log data.\nRewind to get old system log."};
    std::snprintf(text, sizeof text, "%d lines of system log saved to file", save.lines);
    return {false, text};
}

std::string syslogFileName(std::uint32_t instSerNo)
{
    char text[32];
    // Five digits are a minimum: 42 gives Syslog00042.txt, and a ten-digit number still fits the
    // buffer.
    std::snprintf(text, sizeof text, "Syslog%05u.txt", static_cast<unsigned>(instSerNo));
    return text;
}
