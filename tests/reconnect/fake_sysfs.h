#pragma once
// A sysfs tty class folder and a /dev folder of a test's own: USB adapters that
// come and go under a name, each with the USB details sysfs shows, their nodes
// links to whatever the test wants opened (a pseudo-terminal).

#include <filesystem>
#include <string>

#include "support/file_helpers.h"

namespace tarsimo::reconnect::testing {

namespace fs = std::filesystem;

struct FakeAdapter {
  std::string serial;  // empty: the adapter has none
  std::string vid = "0403";
  std::string pid = "6001";
  std::string usbPort = "1-1";
  std::string interfaceNumber = "1.0";
};

class FakeSysfs {
 public:
  FakeSysfs() {
    fs::create_directories(Sys());
    fs::create_directories(Dev());
  }
  std::string Sys() const { return folder_ / "class/tty"; }
  std::string Dev() const { return folder_ / "dev"; }
  std::string Node(const std::string& name) const { return Dev() + "/" + name; }

  // The adapter appears as `name`: its sysfs folders first, then its node, as the
  // kernel and udev make them.
  void Plug(const std::string& name, const FakeAdapter& a, const std::string& nodeTarget) {
    const fs::path usb = fs::path(folder_ / "devices/usb1") / a.usbPort;
    const fs::path port = usb / (a.usbPort + ":" + a.interfaceNumber) / name;
    fs::create_directories(port);
    tarsimo::testing::WriteBytes(usb / "idVendor", a.vid + "\n");
    tarsimo::testing::WriteBytes(usb / "idProduct", a.pid + "\n");
    tarsimo::testing::WriteBytes(usb / "product", "USB Serial\n");
    if (!a.serial.empty()) tarsimo::testing::WriteBytes(usb / "serial", a.serial + "\n");
    const fs::path tty = fs::path(Sys()) / name;
    fs::create_directories(tty);
    fs::create_directory_symlink(port, tty / "device");
    fs::create_symlink(nodeTarget, Node(name));
  }
  // The adapter named `name` goes: its node, then its sysfs folders.
  void Unplug(const std::string& name) {
    fs::remove(Node(name));
    const fs::path tty = fs::path(Sys()) / name;
    std::error_code ec;
    const fs::path port = fs::canonical(tty / "device", ec);
    fs::remove_all(tty);
    if (!ec) fs::remove_all(port.parent_path().parent_path());  // the USB device
  }

 private:
  tarsimo::testing::TempFolder folder_;
};

}  // namespace tarsimo::reconnect::testing
