#pragma once
// Which device stands for the port number ComN.
//
// - The settings file's optional section "Ports" maps a number to a device path
//   ("Com1=/dev/ttyUSB0"; key names in any letter case, the first entry of a key
//   counts). A path is taken as written. An entry with an empty value maps the
//   number to no device: it names nothing, and the devices present are not asked.
//   The section is only read, when the port opens.
// - Without an entry, ComN is what the port's numbering of the devices present
//   gives (port/com_numbering.h): on Linux the Nth serial device present other
//   than the system console. Only a missing key counts as no entry.
// - Port number 0 names no device.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/ini_text.h"

namespace tarsimo::settings {

inline constexpr char kPortsSection[] = "Ports";

// The value of ComN's entry in "Ports" (empty: mapped to no device); nothing
// without an entry.
std::optional<std::string> PortsEntryValue(std::uint16_t n,
                                           const std::vector<IniEntry>& portsEntries);

// The device path for ComN on Linux, from the entries of "Ports" and the paths that
// the numbering counts (port::NumberedDevicePaths), in their order.
std::optional<std::string> ComDevicePath(std::uint16_t n, const std::vector<IniEntry>& portsEntries,
                                         const std::vector<std::string>& presentDevices);

}  // namespace tarsimo::settings
