#pragma once
// The serial devices present on this machine, for the port numbering
// (com_numbering.h), the port-choice dialog and the selector tooltips.
//
// Principles of operation (Linux)
// - The list comes from sysfs (/sys/class/tty) and never opens a device: probing a
//   built-in port by opening it can disturb a system console on it. (Qt Serial
//   Port's QSerialPortInfo::availablePorts() opens every 8250 port to probe it, so
//   it is not used here; the same test is made on sysfs's "type" attribute.)
// - Listed, in this order: USB adapters (ttyUSB*), USB CDC devices (ttyACM*), then
//   built-in ports with hardware behind them (ttyS* with a device behind them whose
//   UART type is known, i.e. "type" is not 0); each group by number (ttyUSB2 before
//   ttyUSB10). A device is listed only when its node exists in /dev. Other kinds of
//   serial device (ttyAMA*, rfcomm*...) are not listed; the "Ports" section of the
//   settings file reaches them.
// - The system console: the kernel names the devices its console runs on in
//   console/active of the tty class folder ("tty0 ttyS0"). A listed device named
//   there is marked as the console and comes after all others (still in the order
//   above among themselves), so that no one opens the machine's console line by
//   taking the first device offered.
// - For USB devices the product, manufacturer and serial number strings and the
//   vendor and product numbers come from the USB device above the tty in sysfs, with
//   the names sysfs gives the USB device (its place on the bus) and the interface
//   the tty belongs to. These strings are UTF-8 (the kernel's), unlike the
//   program's other texts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarsimo::port {

struct SerialDevice {
  std::string path;         // "/dev/ttyUSB0"
  std::string name;         // "ttyUSB0"
  std::string description;  // USB product string; empty when unknown
  std::string manufacturer;
  std::string serialNumber;
  std::optional<std::uint16_t> vendorId;
  std::optional<std::uint16_t> productId;
  std::string usbPort;         // the USB device's place on the bus: "1-1.2"
  std::string usbInterface;    // the interface the tty belongs to: "1-1.2:1.0"
  bool systemConsole = false;  // the kernel's console runs on it
};

// The serial devices present now, in the order above.
std::vector<SerialDevice> ListSerialDevices();

// The same from a given sysfs tty class folder and device folder (for tests).
std::vector<SerialDevice> ListSerialDevicesIn(const std::string& sysClassTty,
                                              const std::string& devFolder);

// The paths of a device list, in order.
std::vector<std::string> DevicePaths(const std::vector<SerialDevice>& devices);

}  // namespace tarsimo::port
