#include "settings/com_device_resolver.h"

#include <filesystem>
#include <system_error>

#include "settings/com_device_map.h"
#include "settings/ini_file.h"
#include "settings/serial_devices.h"

namespace tarsimo::settings {

std::optional<std::string> ResolveComDevice(const std::string& settingsPath, std::uint16_t n) {
  if (n == 0) return std::nullopt;
  const std::vector<IniEntry> ports = IniFile(settingsPath).ReadSectionValues(kPortsSection);
  std::optional<std::string> path = ComDevicePath(n, ports, {});
  if (path) {
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec)) return std::nullopt;
    return path;
  }
#ifdef _WIN32
  return WindowsComDeviceName(n);
#else
  return ComDevicePath(n, {}, DevicePaths(ListSerialDevices()));
#endif
}

}  // namespace tarsimo::settings
