/*
 * Walks the tty class folder, keeps the entries whose name, hardware and device node pass the
 * checks, and sorts what is left. The console names are read once before the walk, and each kept
 * entry is marked against them. USB details are gathered by climbing from the tty's device folder
 * to the USB device above it. A detail that cannot be read stays empty and does not drop the
 * device from the list.
 */
#include "port/serial_devices.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <tuple>

#include "common/regular_file.h"

namespace tarsimo::port {

namespace fs = std::filesystem;

namespace {

// The position here is also the group's rank in the sorted list, so reordering the entries
// reorders the devices. No prefix begins another one, so a name matches at most one group.
constexpr std::array<std::string_view, 3> kGroups = {"ttyUSB", "ttyACM", "ttyS"};
constexpr int kMaxLevelsToUsbDevice = 12;

struct Candidate {
  std::size_t group = 0;
  // Kept as text, so that a number of any length can be compared without overflow.
  std::string number;  // decimal digits, no sign
  SerialDevice device;
};

// The group of a tty name and its number, or nothing when it is no listed kind.
std::optional<std::pair<std::size_t, std::string>> GroupOf(std::string_view name) {
  for (std::size_t g = 0; g < kGroups.size(); ++g) {
    if (!name.starts_with(kGroups[g])) continue;
    const std::string_view digits = name.substr(kGroups[g].size());
    // "ttyS0" gives group 2 and "0"; "ttyS" alone or "ttyS0x" gives nothing.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    return std::make_pair(g, std::string(digits));
  }
  return std::nullopt;
}

std::optional<std::string> ReadAttribute(const fs::path& file) {
  std::optional<std::string> text = ReadRegularFile(file.string());
  if (!text) return std::nullopt;
  // Sysfs ends its values with a newline, which would spoil comparisons such as the one with "0"
  // in HasHardwareBehind.
  while (!text->empty() && (text->back() == '\n' || text->back() == ' '))
    text->pop_back();
  return text;
}

std::optional<std::uint16_t> ReadHexAttribute(const fs::path& file) {
  const std::optional<std::string> text = ReadAttribute(file);
  // Four hex digits at most, so the value fits 16 bits: "1a2b" runs through 1, 26 and 418 to 6699.
  if (!text || text->empty() || text->size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : *text) {
    const int d = (c >= '0' && c <= '9')   ? c - '0'
                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                           : -1;
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return static_cast<std::uint16_t>(value);
}

void AddUsbDetails(const fs::path& deviceLink, SerialDevice& device) {
  std::error_code ec;
  // Resolves the links first, so that parent_path() climbs the real device tree and not the class
  // folder.
  fs::path dir = fs::canonical(deviceLink, ec);
  if (ec) return;
  std::string below;  // the folder passed last on the way up
  for (int level = 0; level < kMaxLevelsToUsbDevice && dir.has_relative_path(); ++level) {
    // The first folder upwards that has idVendor is taken as the USB device. For
    // .../1-1.2/1-1.2:1.0/ttyUSB0 the climb stops at "1-1.2", with "1-1.2:1.0" in below as the
    // interface.
    if (fs::exists(dir / "idVendor", ec)) {
      device.usbPort = dir.filename().string();
      device.usbInterface = below;
      device.description = ReadAttribute(dir / "product").value_or("");
      device.manufacturer = ReadAttribute(dir / "manufacturer").value_or("");
      device.serialNumber = ReadAttribute(dir / "serial").value_or("");
      device.vendorId = ReadHexAttribute(dir / "idVendor");
      device.productId = ReadHexAttribute(dir / "idProduct");
      return;
    }
    below = dir.filename().string();
    dir = dir.parent_path();
  }
}

bool HasHardwareBehind(const fs::path& ttyDir) {
  std::error_code ec;
  if (!fs::exists(ttyDir / "device", ec)) return false;
  const std::optional<std::string> type = ReadAttribute(ttyDir / "type");
  // Only a type that reads "0" rules the port out; one that cannot be read counts as hardware.
  return !type || *type != "0";
}

// The tty names the kernel's console runs on.
std::vector<std::string> ConsoleNames(const fs::path& sysClassTty) {
  std::vector<std::string> names;
  const std::optional<std::string> active = ReadAttribute(sysClassTty / "console" / "active");
  if (!active) return names;
  std::size_t p = 0;
  while ((p = active->find_first_not_of(" \t\n", p)) != std::string::npos) {
    // After the last name find_first_of gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(active->find_first_of(" \t\n", p), active->size());
    names.push_back(active->substr(p, end - p));
    p = end;
  }
  return names;
}

// Compares as numbers without converting: leading zeros are dropped, then the shorter text is the
// smaller number, and equal lengths compare digit by digit. So "2" comes before "10", and "07"
// equals "7". All zeros become an empty text, which comes before any other number.
bool NumberBefore(const std::string& a, const std::string& b) {
  const auto trimmed = [](const std::string& s) {
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string_view{} : std::string_view(s).substr(first);
  };
  const std::string_view x = trimmed(a);
  const std::string_view y = trimmed(b);
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

}  // namespace

std::vector<SerialDevice> ListSerialDevicesIn(const std::string& sysClassTty,
                                              const std::string& devFolder) {
  std::vector<Candidate> found;
  const std::vector<std::string> consoles = ConsoleNames(sysClassTty);
  std::error_code ec;
  // A folder that cannot be opened gives an empty list; an error on the way ends the walk with
  // what was found so far.
  for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto group = GroupOf(name);
    if (!group) continue;
    const fs::path ttyDir = it->path();
    const bool builtIn = kGroups[group->first] == "ttyS";
    if (builtIn ? !HasHardwareBehind(ttyDir) : !fs::exists(ttyDir / "device", ec)) continue;
    const fs::path node = fs::path(devFolder) / name;
    std::error_code statError;
    if (!fs::exists(node, statError)) continue;

    Candidate c;
    c.group = group->first;
    c.number = group->second;
    c.device.name = name;
    c.device.path = node.string();
    c.device.systemConsole = std::find(consoles.begin(), consoles.end(), name) != consoles.end();
    if (!builtIn) AddUsbDetails(ttyDir / "device", c.device);
    found.push_back(std::move(c));
  }
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    // True when b is the console, which puts the other device first whatever its group.
    if (a.device.systemConsole != b.device.systemConsole) return b.device.systemConsole;
    if (a.group != b.group) return a.group < b.group;
    if (a.number != b.number) {
      if (NumberBefore(a.number, b.number)) return true;
      if (NumberBefore(b.number, a.number)) return false;
    }
    // Reached by numbers that differ only in leading zeros, such as "07" and "7"; the name then
    // gives them a fixed order.
    return a.device.name < b.device.name;
  });
  std::vector<SerialDevice> devices;
  devices.reserve(found.size());
  for (Candidate& c : found)
    devices.push_back(std::move(c.device));
  return devices;
}

std::vector<SerialDevice> ListSerialDevices() {
  return ListSerialDevicesIn("/sys/class/tty", "/dev");
}

std::vector<std::string> DevicePaths(const std::vector<SerialDevice>& devices) {
  std::vector<std::string> paths;
  paths.reserve(devices.size());
  for (const SerialDevice& d : devices)
    paths.push_back(d.path);
  return paths;
}

}  // namespace tarsimo::port
