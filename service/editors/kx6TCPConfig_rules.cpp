#include "kx6TCPConfig_rules.h"

#include <algorithm>

#include "data/assign.h"
#include "service/editors/var_editor_rules.h"

std::optional<Octets> splitAddress(const std::string& text)
{
    if (std::count(text.begin(), text.end(), '.') != 3)
        return std::nullopt;
    Octets parts;
    std::size_t start = 0;
    for (std::string& part : parts) {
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

std::string applyTcpConfigFields(const TcpConfigFields& now, const TcpConfigFields& filled, InfoVars& info)
{
    using F = TcpConfigFields;
    const FieldEdits<F> e(now, filled);
    return storeAllOrNone(info, [&](InfoVars& next) -> std::string {
        e.takeString(next.modemStr, &F::modem);
        for (int row = 0; row < ADDRESS_ROWS; ++row)
            if (row != ROW_DHCP && now.octets[row] != filled.octets[row])
                assignString(next.IP.*ADDRESS_FIELDS[row], joinAddress(now.octets[row]));
        const int port = e.take(&F::port, static_cast<int>(next.IP.AOportNo), intOf);
        if (std::string refusal = rangeRefusal(port, PORT_MIN, PORT_MAX, PORT_NAME); !refusal.empty())
            return refusal;
        next.IP.AOportNo = port;
        next.IP.useDHCP = e.takeCheck(&F::useDHCP, next.IP.useDHCP);
        return {};
    });
}
