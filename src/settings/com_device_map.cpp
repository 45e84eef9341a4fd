#include "settings/com_device_map.h"

namespace tarsimo::settings {

namespace {

std::optional<std::string> PortsEntryFor(std::uint16_t n, const std::vector<IniEntry>& entries) {
  const std::string key = "Com" + std::to_string(n);
  for (const IniEntry& entry : entries) {
    if (SameIniName(entry.first, key)) {
      if (entry.second.empty()) return std::nullopt;
      return entry.second;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ComDevicePath(std::uint16_t n, const std::vector<IniEntry>& portsEntries,
                                         const std::vector<std::string>& presentDevices) {
  if (n == 0) return std::nullopt;
  if (auto mapped = PortsEntryFor(n, portsEntries)) return mapped;
  if (n > presentDevices.size()) return std::nullopt;
  return presentDevices[n - 1u];
}

std::optional<std::string> WindowsComDeviceName(std::uint16_t n) {
  if (n == 0) return std::nullopt;
  return "\\\\.\\COM" + std::to_string(n);
}

}  // namespace tarsimo::settings
