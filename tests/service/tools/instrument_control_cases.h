// When the manual control window's laser and cooler switches may be used,
// shared by the rules test and the window test so that both check one table.
#pragma once

#include "data/instrument_vars.h"
#include "kit/forms.h"

struct EnablingCase {
    Access accessMode;
    byte flags;
    const char* progVer;
    bool laser, tec;
};

inline constexpr EnablingCase enablingCases[] = {
    {Access::Service, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a2", true, true},
    {Access::Service, SERVICE_FLAG_INSTR_SERVICE_MODE | 0x06, "6.2a0", true, true},
    {Access::Service, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a1", true, false},
    {Access::Service, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.0a9", true, false},
    {Access::Service, 0x06, "6.1a2", false, false},  // other bits are not the service mode
    {Access::User, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a2", false, false},
    {Access::Choosing, SERVICE_FLAG_INSTR_SERVICE_MODE, "6.1a2", false, false},
};
