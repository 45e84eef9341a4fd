#pragma once
// Which device stands for the port number ComN.
//
// - The settings file's optional section "Ports" maps a number to a device path
//   ("Com1=/dev/ttyUSB0"; key names in any letter case, the first entry of a key
//   counts). A path is taken as written. An entry with an empty value counts as no
//   entry. The section is only read, when the port opens.
// - Without an entry, on Linux ComN is the Nth serial device present at that moment,
//   in the order of serial_devices.h (USB adapters, then USB CDC devices, then
//   built-in ports with hardware behind them, each group by number). So a user who
//   plugs in one adapter finds it as Com1. On Windows ComN is \\.\COMN.
// - Port number 0, and a number beyond the devices present, name no device.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/ini_text.h"

namespace tarsimo::settings {

inline constexpr char kPortsSection[] = "Ports";

// The device path for ComN on Linux, from the entries of "Ports" and the paths of
// the serial devices present, in their order.
std::optional<std::string> ComDevicePath(std::uint16_t n, const std::vector<IniEntry>& portsEntries,
                                         const std::vector<std::string>& presentDevices);

// The Windows device name of ComN: "\\.\COMN" (nothing for 0).
std::optional<std::string> WindowsComDeviceName(std::uint16_t n);

}  // namespace tarsimo::settings
