#include "port/com_numbering.h"

namespace tarsimo::port {

std::optional<std::string> NthDevicePath(std::uint16_t n,
                                         const std::vector<std::string>& presentDevices) {
  if (n == 0 || n > presentDevices.size()) return std::nullopt;
  return presentDevices[n - 1u];
}

std::optional<std::string> WindowsComDeviceName(std::uint16_t n) {
  if (n == 0) return std::nullopt;
  return "\\\\.\\COM" + std::to_string(n);
}

}  // namespace tarsimo::port
