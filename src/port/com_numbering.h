#pragma once
// Which device the port number ComN stands for when the settings file maps none:
// on Linux the Nth serial device present, in the order of serial_devices.h (so a
// user who plugs in one adapter finds it as Com1), the system console left out;
// on Windows \\.\COMN. Port number 0, and a number beyond the devices counted,
// name no device. The console is reached only through a "Ports" entry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/serial_devices.h"

namespace tarsimo::port {

// The paths that the numbers count, in order: every device present but the
// system console.
std::vector<std::string> NumberedDevicePaths(const std::vector<SerialDevice>& devices);

// The Nth of the paths of the devices present, in their order.
std::optional<std::string> NthDevicePath(std::uint16_t n,
                                         const std::vector<std::string>& presentDevices);

// The Windows device name of ComN: "\\.\COMN" (nothing for 0).
std::optional<std::string> WindowsComDeviceName(std::uint16_t n);

}  // namespace tarsimo::port
