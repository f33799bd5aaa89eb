/*
 * Converts the info image to field texts and back, and derives the typing limits from the firmware
 * version. infoFields and applyInfoFields must cover the same fields, since the second stores what
 * differs from the texts the first supplied. Nothing here talks to the analyser or to a widget.
 */
#include "kx6InfoVar_rules.h"

#include <cstdio>
#include <cstring>

#include "data/assign.h"
#include "data/firmware.h"
#include "service/editors/var_editor_rules.h"

InfoFields infoFields(const InfoVars& info)
{
    InfoFields f;
    f.serial = std::to_string(info.instSerNo);
    f.password = fieldText(info.passw);
    f.laserID = fieldText(info.laserID);
    f.hardware = fieldText(info.verName);
    f.firmware = fieldText(info.progVer);
    f.calSign = fieldText(info.calSign);
    f.calibration = instrumentTimeToCivil(info.calTime);
    f.modem = fieldText(info.modemStr);
    f.address = fieldText(info.IP.address);
    f.netmask = fieldText(info.IP.netmask);
    f.port = std::to_string(static_cast<int>(info.IP.AOportNo));
    f.gateway = fieldText(info.IP.gateway);
    f.dhcpAddress = fieldText(info.IP.DHCPaddr);
    f.useDHCP = info.IP.useDHCP != 0;
    return f;
}

InfoLimits infoLimits(const char* progVer)
{
    InfoLimits l;
    int serialLength;
    int textLength;
    // From FW_6_1F1_6 on, the serial number may have 10 digits, as 2147483647 has, and the three
    // middle texts 32 characters. Before that 5 digits are enough, and exactly FW_6_1F1_5 allows
    // 65535 where other earlier versions stop at 32767.
    if (compareFirmwareVersion(progVer, FW_6_1F1_6) >= 0) {
        l.serialMax = 2147483647u;
        serialLength = 10;
        textLength = 32;
    } else {
        l.serialMax = compareFirmwareVersion(progVer, FW_6_1F1_5) == 0 ? 65535u : 32767u;
        serialLength = 5;
        textLength = 16;
    }
    // In the order of the editor's edits: the serial number first, the DHCP address last.
    const int lengths[12] = {serialLength, 16, textLength, textLength, textLength, 16, 30, 16, 16, 10, 16, 16};
    std::memcpy(l.length, lengths, sizeof lengths);
    // Shifted by one because the serial number has no such label: limitText[0] belongs to the
    // password and limitText[4] to the calibration signature.
    for (int i = 0; i < 5; ++i)
        l.limitText[i] = "(max " + std::to_string(lengths[i + 1]) + " chars)";
    char text[64];
    std::snprintf(text, sizeof text, "Instrument serial no. [0-%lu]", static_cast<unsigned long>(l.serialMax));
    l.serialCaption = text;
    return l;
}

void applyInfoFields(const InfoFields& now, const InfoFields& filled, InfoVars& info)
{
    using F = InfoFields;
    const FieldEdits<F> e(now, filled);
    info.instSerNo = e.take(&F::serial, info.instSerNo, [](const std::string& text) {
        std::uint32_t value = 0;
        assignULong(value, text);
        return value;
    });
    e.takeString(info.passw, &F::password);
    e.takeString(info.laserID, &F::laserID);
    e.takeString(info.verName, &F::hardware);
    e.takeString(info.progVer, &F::firmware);
    e.takeString(info.calSign, &F::calSign);
    // An untouched time is not converted back, so the stored stamp stays exactly as it was.
    if (e.changed(&F::calibration))
        info.calTime = civilToInstrumentTime(now.calibration);
    e.takeString(info.modemStr, &F::modem);
    e.takeString(info.IP.address, &F::address);
    e.takeString(info.IP.netmask, &F::netmask);
    info.IP.AOportNo = e.take(&F::port, info.IP.AOportNo, intOf);
    e.takeString(info.IP.gateway, &F::gateway);
    e.takeString(info.IP.DHCPaddr, &F::dhcpAddress);
    info.IP.useDHCP = e.takeCheck(&F::useDHCP, info.IP.useDHCP);
}
