/*
 * Moves the analyser's network block and modem string to field texts and back. tcpConfigRead keeps
 * each address both as raw text and, when it has four parts, as octets; applyTcpConfigFields needs
 * that same read result later to decide whether an address is rebuilt from the edits or put back
 * as it was. It writes directly into the image, so a refused port leaves the modem string and
 * addresses already stored.
 */
#include "tcp_config_rules.h"

#include <algorithm>

#include "data/assign.h"
#include "service/var_editor_rules.h"

// Counts dots only and does not check that the parts are numbers: "10.0..1" gives "10", "0", ""
// and "1".
std::optional<Octets> splitAddress(const std::string& text)
{
    if (std::count(text.begin(), text.end(), '.') != 3)
        return std::nullopt;
    Octets parts;
    std::size_t start = 0;
    for (std::string& part : parts) {
        // No dot follows the last part, so find returns npos and the end of the text takes its
        // place.
        const std::size_t dot = std::min(text.find('.', start), text.size());
        part = text.substr(start, dot - start);
        start = dot + 1;
    }
    return parts;
}

std::string joinAddress(const Octets& parts)
{
    return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

// The result is rebuilt from the number, not from the typed characters, so "300" becomes "255".
std::string octetText(const std::string& typed)
{
    int value = 0;
    assignIntInRange(value, typed, 0, 255);
    return std::to_string(value);
}

const char* addressSplitAlert(AddressRow row)
{
    switch (row) {
    case ROW_ADDRESS:
        return "Invalid IP adress";
    case ROW_NETMASK:
        return "Invalid netmask IP";
    default:
        return nullptr;
    }
}

namespace {

using AddressText = char[sizeof IPVars::address];
// Indexed by AddressRow, so the order here must match that enum. The shared array type also
// requires all four members to have the same size.
constexpr AddressText IPVars::*ADDRESS_FIELDS[ADDRESS_ROWS] = {&IPVars::address, &IPVars::netmask,
                                                               &IPVars::gateway, &IPVars::DHCPaddr};

}  // namespace

TcpConfigRead tcpConfigRead(const InfoVars& info)
{
    TcpConfigRead r;
    r.modem = fieldText(info.modemStr);
    for (int row = 0; row < ADDRESS_ROWS; ++row) {
        const std::string text = fieldText(info.IP.*ADDRESS_FIELDS[row]);
        r.address[row] = {text, splitAddress(text)};
    }
    r.port = std::to_string(static_cast<int>(info.IP.AOportNo));
    r.useDHCP = info.IP.useDHCP;
    return r;
}

std::string applyTcpConfigFields(const TcpConfigFields& f, const TcpConfigRead& read, InfoVars& info)
{
    assignString(info.modemStr, f.modem);
    for (int row = 0; row < ADDRESS_ROWS; ++row) {
        const ReadAddress& was = read.address[row];
        // An unsplittable address has no octets to show, so joining the edits would overwrite it
        // with unrelated parts; it is rebuilt only once the user has edited the row.
        const bool asRead = row == ROW_DHCP || (!was.parts && !f.edited[row]);
        assignString(info.IP.*ADDRESS_FIELDS[row], asRead ? was.text : joinAddress(f.octets[row]));
    }
    // Starting at 0, below PORT_MIN, makes a text that yields no number end in the refusal.
    int port = 0;
    assignInt(port, f.port);
    const std::string refusal = rangeRefusal(port, PORT_MIN, PORT_MAX, PORT_NAME);
    if (!refusal.empty())
        return refusal;
    info.IP.AOportNo = port;
    // The flag is a byte but the box knows only on and off. While the box agrees with the read
    // value, the byte goes back unchanged, so a 2 stays 2 instead of becoming 1.
    if (f.useDHCP != (read.useDHCP != 0))
        info.IP.useDHCP = f.useDHCP ? 1 : 0;
    else
        info.IP.useDHCP = read.useDHCP;
    return {};
}
