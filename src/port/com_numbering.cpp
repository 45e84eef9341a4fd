/*
 * Turns port numbers into device names, by position in a filtered list or, for Windows, from the
 * number alone.
 */
#include "port/com_numbering.h"

namespace tarsimo::port {

std::vector<std::string> NumberedDevicePaths(const std::vector<SerialDevice>& devices) {
  std::vector<std::string> paths;
  for (const SerialDevice& d : devices)
    if (!d.systemConsole) paths.push_back(d.path);
  return paths;
}

std::optional<std::string> NthDevicePath(std::uint16_t n,
                                         const std::vector<std::string>& presentDevices) {
  // Numbers count from 1: with two paths, 1 and 2 give indexes 0 and 1, and 3 gives nothing.
  if (n == 0 || n > presentDevices.size()) return std::nullopt;
  return presentDevices[n - 1u];
}

std::optional<std::string> WindowsComDeviceName(std::uint16_t n) {
  if (n == 0) return std::nullopt;
  return "\\\\.\\COM" + std::to_string(n);
}

}  // namespace tarsimo::port
