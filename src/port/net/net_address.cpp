/*
 * Takes a network address apart as text, without resolving the host. ParseNetAddress strips the
 * scheme, one trailing slash, the port after the last colon and the brackets of an IPv6 host, and
 * gives nothing as soon as a part does not fit. LooksLikeNetAddress checks the scheme alone.
 */
#include "port/net_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tarsimo::port {
namespace {

constexpr std::string_view kRfc2217 = "rfc2217://";
constexpr std::string_view kTcp = "tcp://";

// Only the characters of `text` are lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

bool hostNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool ipv6Char(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

}  // namespace

bool LooksLikeNetAddress(std::string_view text) {
  return startsWithNoCase(text, kRfc2217) || startsWithNoCase(text, kTcp);
}

std::optional<NetAddress> ParseNetAddress(std::string_view text) {
  NetAddress address;
  if (startsWithNoCase(text, kRfc2217)) {
    address.scheme = NetScheme::Rfc2217;
    text.remove_prefix(kRfc2217.size());
  } else if (startsWithNoCase(text, kTcp)) {
    address.scheme = NetScheme::RawTcp;
    text.remove_prefix(kTcp.size());
  } else {
    return std::nullopt;
  }
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);

  // The last colon separates the port: "[::1]:4000" splits into "[::1]" and "4000".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view portText = text.substr(colon + 1);

  // An IPv6 address needs its brackets: "::1:4000" leaves the host "::1", whose colons
  // hostNameChar refuses.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    if (host.empty() || !std::all_of(host.begin(), host.end(), ipv6Char)) return std::nullopt;
  } else if (host.empty() || !std::all_of(host.begin(), host.end(), hostNameChar)) {
    return std::nullopt;
  }

  unsigned value = 0;
  const char* end = portText.data() + portText.size();
  // Five digits at most, so the value cannot overflow; "70000" passes here and fails the range
  // check below.
  if (portText.empty() || portText.size() > 5 ||
      !std::all_of(portText.begin(), portText.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  if (std::from_chars(portText.data(), end, value).ptr != end || value == 0 || value > 65535)
    return std::nullopt;
  address.host = std::string(host);
  address.port = static_cast<std::uint16_t>(value);
  return address;
}

}  // namespace tarsimo::port
