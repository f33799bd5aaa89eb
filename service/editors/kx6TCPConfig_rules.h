// The network editor's rules, apart from its widgets: the analyser's network
// block and modem string to the field texts, the dotted addresses split into
// their parts, the octet clamp, and the fields back to the image or the first
// refusal.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/instrument_vars.h"

using Octets = std::array<std::string, 4>;

// Exactly four parts between the dots (empty parts count), else none.
std::optional<Octets> splitAddress(const std::string& text);
std::string joinAddress(const Octets& parts);

// An octet edit's text after any change: its leading number clamped to 0..255.
std::string octetText(const std::string& typed);

// The four addresses, in the order of the window's rows.
enum AddressRow { ROW_ADDRESS, ROW_NETMASK, ROW_GATEWAY, ROW_DHCP, ADDRESS_ROWS };

// The reload's message for an address that does not split; none for the
// gateway and the DHCP address.
const char* addressSplitAlert(AddressRow row);

struct ReadAddress {
    std::string text;             // as the analyser holds it
    std::optional<Octets> parts;  // none: the edits keep their texts
};

// What a reload read.
struct TcpConfigRead {
    std::string modem;
    ReadAddress address[ADDRESS_ROWS];
    std::string port;
    byte useDHCP = 0;
};
TcpConfigRead tcpConfigRead(const InfoVars& info);

// The window's texts at an update.
struct TcpConfigFields {
    std::string modem;
    Octets octets[ADDRESS_ROWS];
    std::string port;
    bool useDHCP = false;
};

constexpr int MODEM_STRING_LENGTH = 30;
constexpr int OCTET_LENGTH = 3;
constexpr int PORT_LENGTH = 16;
constexpr int PORT_MIN = 1;
constexpr int PORT_MAX = 65535;
constexpr const char* PORT_NAME = "Port number";

// Reads the fields in their order and checks them; returns the first
// refusal, empty when all passed, and stores all or, after a refusal,
// nothing. A text still as filled in keeps the image's value: an address row
// whose parts are untouched (one that did not split too), the DHCP address
// always, and the DHCP flag while its box shows what was filled in.
std::string applyTcpConfigFields(const TcpConfigFields& now, const TcpConfigFields& filled, InfoVars& info);

// The update after a failed reload.
constexpr const char* NOT_READ_REFUSAL =
    "TCP/IP variables were not read from the instrument. Reload them before updating.";
