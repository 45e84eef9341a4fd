/*
 * Finds the device for a port number, from the "Ports" entries first and the system's own
 * numbering second. The free functions and the snapshot share one template and differ in the
 * callable they give it: one lists the devices when called, the other returns the list kept since
 * construction. On Windows the callable is not used.
 */
#include "settings/com_device_resolver.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "port/com_numbering.h"
#include "port/net_address.h"
#include "settings/com_device_map.h"
#include "settings/ini_file.h"

namespace tarsimo::settings {

namespace {

// ComN from the "Ports" entries, else from the paths of the devices present, which
// `presentPaths` gives only when they are needed.
template <class PresentPaths>
std::optional<std::string> Resolve(std::uint16_t n, const std::vector<IniEntry>& ports,
                                   [[maybe_unused]] PresentPaths presentPaths) {
  if (n == 0) return std::nullopt;
  if (std::optional<std::string> mapped = PortsEntryValue(n, ports)) {
    std::error_code ec;
    // A network address goes to the port as written; the port checks it.
    if (port::LooksLikeNetAddress(*mapped)) return mapped;
    // The address test must come first, as an address is not an existing path and would be dropped
    // here. With ec, a failed look-up makes exists return false instead of throwing.
    if (mapped->empty() || !std::filesystem::exists(*mapped, ec)) return std::nullopt;
    return mapped;
  }
#ifdef _WIN32
  return port::WindowsComDeviceName(n);
#else
  return port::NthDevicePath(n, presentPaths());
#endif
}

}  // namespace

std::optional<std::string> ResolveComDevice(const std::string& settingsPath, std::uint16_t n) {
  // The template tests for 0 too; testing here saves reading the file.
  if (n == 0) return std::nullopt;
  return ResolveComDevice(IniFile(settingsPath).ReadSectionValues(kPortsSection), n);
}

std::optional<std::string> ResolveComDevice(const std::vector<IniEntry>& portsEntries,
                                            std::uint16_t n) {
  return Resolve(n, portsEntries,
                 [] { return port::NumberedDevicePaths(port::ListSerialDevices()); });
}

ComDeviceSnapshot::ComDeviceSnapshot(const std::string& settingsPath)
    : ComDeviceSnapshot(IniFile(settingsPath).ReadSectionValues(kPortsSection)) {}

// paths_ is built from devices_, so devices_ must stay declared before it in the class.
ComDeviceSnapshot::ComDeviceSnapshot(std::vector<IniEntry> portsEntries)
    : ports_(std::move(portsEntries)),
      devices_(port::ListSerialDevices()),
      paths_(port::NumberedDevicePaths(devices_)) {}

std::optional<std::string> ComDeviceSnapshot::Resolve(std::uint16_t n) const {
  // The qualifier is needed: plain Resolve would find this member, which hides the template. The
  // lambda's return type avoids copying the list.
  return settings::Resolve(n, ports_,
                           [this]() -> const std::vector<std::string>& { return paths_; });
}

// An entry "Com0=" still gives false.
bool ComDeviceSnapshot::MappedToNothing(std::uint16_t n) const {
  const std::optional<std::string> value = PortsEntryValue(n, ports_);
  return n != 0 && value && value->empty();
}

}  // namespace tarsimo::settings
