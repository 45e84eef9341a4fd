#pragma once
// A network serial port's address, as a "Ports" entry or the port-choice dialog
// gives it: "rfc2217://host:port" (a telnet server with COM-PORT-OPTION, which
// takes the line settings and the control lines) or "tcp://host:port" (raw TCP:
// bytes only, the line settings are the server's). The scheme is matched in any
// letter case; the host is a name, an IPv4 address or an IPv6 address in brackets;
// the port is 1 to 65535. Plain C++.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarsimo::port {

enum class NetScheme { Rfc2217, RawTcp };

struct NetAddress {
  NetScheme scheme = NetScheme::RawTcp;
  std::string host;  // without the brackets of an IPv6 address
  std::uint16_t port = 0;
};

// True when the text begins with one of the two schemes: it is meant as a network
// address (and is not a device path), well formed or not.
bool LooksLikeNetAddress(std::string_view text);

// The address, or nothing when the text is not a well-formed one.
std::optional<NetAddress> ParseNetAddress(std::string_view text);

}  // namespace tarsimo::port
