// The manual control window's rules, apart from its widgets: what the program
// believes about the laser and the cooler, the switch captions, which switches
// may be used, and the reports of the system-log save.
#pragma once

#include <cstdint>
#include <string>

#include "data/instrument_vars.h"
#include "kit/forms.h"
#include "link/requests.h"

// Not read back from the analyser: only this window's successful commands
// change it.
struct SwitchBelief {
    byte laserOff = 0;  // the laser button offers to turn it on
    byte tecOff = 0;
};

// "Turn laser on" while the laser is believed off, else "Turn laser off"; the
// cooler's likewise.
std::string laserCaption(const SwitchBelief& belief);
std::string tecCaption(const SwitchBelief& belief);

// Commands that change the belief when they succeed.
enum class BeliefCommand { Laser, Tec, Reset, Sleep };
void applyCommand(SwitchBelief& belief, BeliefCommand command);
// The report of a command that succeeded, from the belief it left.
std::string commandReport(BeliefCommand command, const SwitchBelief& after);

// The laser and cooler switches are for advanced mode with the analyser's
// service mode set; the cooler also needs firmware "6.1a2" or later.
constexpr const char* TEC_FIRMWARE = "6.1a2";
struct SwitchEnabling {
    bool laser = false;
    bool tec = false;
};
SwitchEnabling switchEnabling(Access accessMode, byte serviceFlags, const char* progVer);

constexpr const char* COMMAND_FAILED = "Could not execute command.\nTransmission failed.";

// How a save of the system log ended.
// The box after a save of the system log.
struct SyslogReport {
    bool alert = true;  // else a Notify
    std::string text;
};
SyslogReport syslogSaveReport(const SyslogSave& save);

// "Syslog%05u.txt" with the serial number.
std::string syslogFileName(std::uint32_t instSerNo);
