/*
 * Records what identifies an opened device and later finds it among those present. IdentifyDevice
 * copies the USB details from the entry at the opened path; FindReturnedDevice compares them with
 * each entry through SameUsbDevice. Whether a vendor number was recorded decides between matching
 * by USB details and merely checking that the path exists.
 */
#include "reconnect/device_identity.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tarsimo::reconnect {
namespace {

namespace fs = std::filesystem;

// The same node: the same path, or both lead to the same file.
bool SameNode(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  // Follows links, so a by-id link equals the node it leads to. A missing path sets ec and counts
  // as different.
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

// "1.0" of "1-1.2:1.0": the interface's number, the same wherever the device is plugged.
std::string InterfaceNumber(const std::string& usbInterface) {
  const std::size_t colon = usbInterface.rfind(':');
  // The part before the colon changes with the socket, so only the rest is compared; without a
  // colon the whole text is.
  return colon == std::string::npos ? usbInterface : usbInterface.substr(colon + 1);
}

}  // namespace

DeviceIdentity IdentifyDevice(const std::string& path,
                              const std::vector<port::SerialDevice>& present) {
  DeviceIdentity identity;
  identity.path = path;
  const auto found = std::find_if(present.begin(), present.end(), [&](const port::SerialDevice& d) {
    return SameNode(path, d.path);
  });
  // Without a vendor number the identity keeps just its path, and Usb() is false.
  if (found == present.end() || !found->vendorId) return identity;
  identity.serialNumber = found->serialNumber;
  identity.vendorId = found->vendorId;
  identity.productId = found->productId;
  identity.usbPort = found->usbPort;
  identity.usbInterface = found->usbInterface;
  return identity;
}

bool SameUsbDevice(const DeviceIdentity& gone, const port::SerialDevice& candidate) {
  if (!gone.Usb() || !candidate.vendorId) return false;
  // An adapter with several ports shows one serial number on all of them; the interface tells them
  // apart.
  if (InterfaceNumber(gone.usbInterface) != InterfaceNumber(candidate.usbInterface)) return false;
  // A recorded serial number decides alone, so the adapter may return in another socket. Without
  // one, the same socket is required.
  if (!gone.serialNumber.empty()) return candidate.serialNumber == gone.serialNumber;
  return candidate.vendorId == gone.vendorId && candidate.productId == gone.productId &&
         candidate.usbPort == gone.usbPort;
}

std::optional<std::string> FindReturnedDevice(
    const DeviceIdentity& gone, const std::vector<port::SerialDevice>& present,
    const std::function<bool(const std::string& path)>& exists) {
  if (!gone.Usb()) {
    if (exists(gone.path)) return gone.path;
    return std::nullopt;
  }
  std::optional<std::string> elsewhere;
  for (const port::SerialDevice& d : present) {
    if (!SameUsbDevice(gone, d)) continue;
    // The original path wins even over an earlier match, and is returned as it was opened, so a
    // link stays a link. If the adapter was /dev/ttyUSB0 and is now only /dev/ttyUSB1, the loop
    // ends and the latter is returned.
    if (SameNode(gone.path, d.path)) return gone.path;
    if (!elsewhere) elsewhere = d.path;
  }
  return elsewhere;
}

}  // namespace tarsimo::reconnect
