#pragma once
// Which device the port number ComN stands for when the settings file maps none:
// on Linux the Nth serial device present, in the order of serial_devices.h (so a
// user who plugs in one adapter finds it as Com1); on Windows \\.\COMN. Port number
// 0, and a number beyond the devices present, name no device.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarsimo::port {

// The Nth of the paths of the devices present, in their order.
std::optional<std::string> NthDevicePath(std::uint16_t n,
                                         const std::vector<std::string>& presentDevices);

// The Windows device name of ComN: "\\.\COMN" (nothing for 0).
std::optional<std::string> WindowsComDeviceName(std::uint16_t n);

}  // namespace tarsimo::port
