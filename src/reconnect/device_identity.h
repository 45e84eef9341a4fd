#pragma once
// What tells a device that comes back from another that takes its place: the path
// it was opened at and, for a USB adapter, what sysfs says of it (its serial number,
// its vendor and product numbers, its place on the bus and its interface). A USB
// adapter is found again by its serial number (or, without one, by vendor,
// product and place on the bus) and interface, under whatever name the kernel
// gives it now; any other device by its path. Plain C++.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "port/serial_devices.h"

namespace tarsimo::reconnect {

struct DeviceIdentity {
  std::string path;  // as the port opened it
  std::string serialNumber;
  std::optional<std::uint16_t> vendorId;  // set for a USB device only
  std::optional<std::uint16_t> productId;
  std::string usbPort;
  std::string usbInterface;

  bool Usb() const { return vendorId.has_value(); }
};

// The identity of the device opened at `path` (itself, or a link to it, as a
// by-id link is), from the devices present.
DeviceIdentity IdentifyDevice(const std::string& path,
                              const std::vector<port::SerialDevice>& present);

// Whether the USB device `candidate` is the one `gone` names.
bool SameUsbDevice(const DeviceIdentity& gone, const port::SerialDevice& candidate);

// The path to open for the device `gone` among those present now: its own path
// when the device there is the same one (for a device without USB identity: when
// `exists` finds something at the path), else the path of the same USB device
// under another name; nothing while it is away.
std::optional<std::string> FindReturnedDevice(
    const DeviceIdentity& gone, const std::vector<port::SerialDevice>& present,
    const std::function<bool(const std::string& path)>& exists);

}  // namespace tarsimo::reconnect
