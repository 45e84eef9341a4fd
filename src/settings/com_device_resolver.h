#pragma once
// The port component's device resolver: the device path for ComN as the settings
// file beside the executable and the devices present say (com_device_map.h). Opens
// no device, never fails: an unreadable settings file counts as one without a
// "Ports" section. A path that a "Ports" entry names but that does not exist, and
// an entry with an empty value, give nothing, like a number beyond the devices
// present, so the port reports a missing device. A network serial port's address
// (rfc2217://host:port, tcp://host:port) is given as written.
//
// - ResolveComDevice reads the settings file and, when no entry maps the number,
//   lists the devices present, each time it is asked: the port asks it when it
//   opens. Bind it as the port's resolver:
//     port.SetDeviceResolver([path](std::uint16_t n) { return ResolveComDevice(path, n); });
// - A ComDeviceSnapshot reads the file and lists the devices once, when it is made,
//   and answers every number from that reading: for asking all the port box's
//   entries at once (their tooltips, the port-choice dialog).
// - Both also take the entries of "Ports" from a reading of the file already made,
//   for a port that opens right after it (the first one, at start).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/serial_devices.h"
#include "settings/ini_text.h"

namespace tarsimo::settings {

std::optional<std::string> ResolveComDevice(const std::string& settingsPath, std::uint16_t n);
std::optional<std::string> ResolveComDevice(const std::vector<IniEntry>& portsEntries,
                                            std::uint16_t n);

class ComDeviceSnapshot {
 public:
  explicit ComDeviceSnapshot(const std::string& settingsPath);
  explicit ComDeviceSnapshot(std::vector<IniEntry> portsEntries);

  // What ResolveComDevice would have given at the moment of the reading.
  std::optional<std::string> Resolve(std::uint16_t n) const;
  // True when the file's "Ports" entry for ComN is there with an empty value.
  bool MappedToNothing(std::uint16_t n) const;
  // The devices present at the moment of the reading.
  const std::vector<port::SerialDevice>& Devices() const { return devices_; }

 private:
  std::vector<IniEntry> ports_;
  std::vector<port::SerialDevice> devices_;
  std::vector<std::string> paths_;
};

}  // namespace tarsimo::settings
