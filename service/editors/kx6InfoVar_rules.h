// The info editor's rules, apart from its widgets: the image to the field
// texts and typing limits, and the fields back to the image.
#pragma once

#include <cstdint>
#include <string>

#include "data/enums.h"
#include "data/instrument_vars.h"

// The edit fields, top to bottom (Edit1 .. Edit12), as 8-bit texts.
struct InfoFields {
    std::string serial;
    std::string password;
    std::string laserID;
    std::string hardware;
    std::string firmware;
    std::string calSign;
    CivilTime calibration{};  // the date and the time picker
    std::string modem;
    std::string address;
    std::string netmask;
    std::string port;
    std::string gateway;
    std::string dhcpAddress;
    bool useDHCP = false;
};

// What the firmware in the image allows: typing limits of Edit1 .. Edit12 and
// the label texts that state them.
struct InfoLimits {
    std::uint32_t serialMax = 0;
    int length[12] = {};
    std::string serialCaption;  // Label1
    std::string limitText[5];   // Label15 .. Label19
};

InfoFields infoFields(const InfoVars& info);
InfoLimits infoLimits(const char* progVer);
// Stores every field whose text differs from the one filled in; the info
// editor checks nothing, and the serial maximum of the label is not enforced.
void applyInfoFields(const InfoFields& now, const InfoFields& filled, InfoVars& info);

constexpr const char* MODEM_DEFAULT_INIT = "AT &F0 S0=1 &W0 &Y0 O0";
