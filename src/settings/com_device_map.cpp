/*
 * Turns a port number into a device path by a first-match search of the entries passed in, then by
 * position among the passed devices; it reads no file and lists no devices itself.
 */
#include "settings/com_device_map.h"

#include "port/com_numbering.h"

namespace tarsimo::settings {

std::optional<std::string> PortsEntryValue(std::uint16_t n,
                                           const std::vector<IniEntry>& portsEntries) {
  // The number has no leading zeros: 3 looks for "Com3", not "Com03".
  const std::string key = "Com" + std::to_string(n);
  for (const IniEntry& entry : portsEntries)
    if (SameIniName(entry.first, key)) return entry.second;
  return std::nullopt;
}

std::optional<std::string> ComDevicePath(std::uint16_t n, const std::vector<IniEntry>& portsEntries,
                                         const std::vector<std::string>& presentDevices) {
  if (n == 0) return std::nullopt;
  if (std::optional<std::string> mapped = PortsEntryValue(n, portsEntries)) {
    if (mapped->empty()) return std::nullopt;
    return mapped;
  }
  return port::NthDevicePath(n, presentDevices);
}

}  // namespace tarsimo::settings
