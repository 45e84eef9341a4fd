// The serial devices present and their numbering as ComN. No test here opens a
// device: the listing is checked on a sysfs tree built in a temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "port/com_numbering.h"
#include "port/serial_devices.h"
#include "support/file_helpers.h"

namespace tarsimo::port {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// A Com number becomes a path in the Win32 device namespace. The prefix is required from COM10
// upwards and also valid below it, so 3 and 12 take the same form. Zero names no port and gives no
// value.
TEST(ComNumbering, WindowsNames) {
  EXPECT_EQ(WindowsComDeviceName(3), "\\\\.\\COM3");
  EXPECT_EQ(WindowsComDeviceName(12), "\\\\.\\COM12");
  EXPECT_EQ(WindowsComDeviceName(0), std::nullopt);
}

// A sysfs tty class folder and a /dev folder, built from plain files and links.
class FakeSystem {
 public:
  FakeSystem() {
    fs::create_directories(Sys());
    fs::create_directories(Dev());
  }
  std::string Sys() const { return folder_ / "class/tty"; }
  std::string Dev() const { return folder_ / "dev"; }
  std::string Devices() const { return folder_ / "devices"; }

  // A tty whose "device" link points at `deviceDir` (under devices/), optionally with
  // a UART type and a /dev node.
  void AddTty(const std::string& name, const std::string& deviceDir, const char* type = nullptr,
              bool node = true) {
    // The defaults give a tty with a /dev node and no UART type. An empty deviceDir leaves the
    // link out, and a null type leaves the file out, so a test can remove one condition of the
    // listing at a time.
    const fs::path tty = fs::path(Sys()) / name;
    fs::create_directories(tty);
    if (!deviceDir.empty()) {
      // The target is made before the link to it. Creating an existing folder is not an error, so
      // ttyS10 and ttyS1 can share platform/serial8250.
      fs::create_directories(fs::path(Devices()) / deviceDir);
      fs::create_directory_symlink(fs::path(Devices()) / deviceDir, tty / "device");
    }
    if (type) WriteBytes(tty / "type", std::string(type) + "\n");
    // An empty plain file stands in for the node, so the listing can ask for its presence but not
    // for a character device.
    if (node) WriteBytes(fs::path(Dev()) / name, "");
  }
  // The kernel's list of the ttys its console runs on.
  void SetConsole(const std::string& active) {
    // This folder lies among the ttys, as in sysfs, so the listing also meets an entry that is no
    // port. The cases that call this repeatedly need each call to replace the earlier content.
    fs::create_directories(fs::path(Sys()) / "console");
    WriteBytes(fs::path(Sys()) / "console/active", active);
  }
  // The details belong to the USB device's folder, while a tty's link points at a folder below it.
  // The listing has to climb from the link's target to find them: two levels for ttyUSB10, one for
  // ttyACM1.
  void AddUsbDevice(const std::string& dir, const char* vid, const char* pid, const char* product) {
    const fs::path d = fs::path(Devices()) / dir;
    fs::create_directories(d);
    WriteBytes(d / "idVendor", std::string(vid) + "\n");
    WriteBytes(d / "idProduct", std::string(pid) + "\n");
    WriteBytes(d / "product", std::string(product) + "\n");
    WriteBytes(d / "manufacturer", "Maker\n");
    WriteBytes(d / "serial", "SN42\n");
  }

 private:
  TempFolder folder_;
};

// Ports are grouped by kind and sorted by number within a kind. As text, ttyUSB10 would come
// before ttyUSB2. They are added out of order here, so the order in the result comes from sorting.
TEST(SerialDevices, UsbThenAcmThenBuiltInPortsWithHardwareEachByNumber) {
  FakeSystem system;
  system.AddUsbDevice("usb1/1-1", "0403", "6001", "FT232R USB UART");
  system.AddTty("ttyUSB10", "usb1/1-1/1-1:1.0/ttyUSB10");
  system.AddTty("ttyUSB2", "usb1/1-2/1-2:1.0/ttyUSB2");  // no USB details
  system.AddUsbDevice("usb2/2-1", "2341", "0043", "Arduino Uno");
  // Two interfaces of one USB device give two ports with the same description, which usbInterface
  // tells apart.
  system.AddTty("ttyACM1", "usb2/2-1/2-1:1.0");
  system.AddTty("ttyACM0", "usb2/2-1/2-1:1.2");
  // This shares its device folder with ttyS1 below, so the UART type alone decides that one is
  // listed and the other is not.
  system.AddTty("ttyS10", "platform/serial8250", "4");
  system.AddTty("ttyS5", "pnp0/00:05", "4");
  system.AddTty("ttyS0", "pnp0/00:04", "4");
  system.AddTty("ttyS1", "platform/serial8250", "0");         // no UART behind it
  system.AddTty("ttyS2", "");                                 // no device at all
  system.AddTty("ttyS3", "platform/serial8250", "4", false);  // no /dev node
  system.AddTty("ttyUSB3", "", nullptr);                      // no device link
  // These last three have a node, but their names rule them out: ttyAMA0 and tty0 are of other
  // kinds, and ttyUSBx has no number after its prefix.
  system.AddTty("ttyAMA0", "platform/uart");
  system.AddTty("tty0", "");
  system.AddTty("ttyUSBx", "usb1/1-3");

  const std::vector<SerialDevice> devices = ListSerialDevicesIn(system.Sys(), system.Dev());
  std::vector<std::string> names;
  for (const SerialDevice& d : devices)
    names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ttyUSB2", "ttyUSB10", "ttyACM0", "ttyACM1", "ttyS0",
                                             "ttyS5", "ttyS10"}));
  // Stops the test here on a wrong count, since the indexing below would run past the end.
  ASSERT_EQ(devices.size(), 7u);
  EXPECT_EQ(devices[0].path, system.Dev() + "/ttyUSB2");
  // A USB port without readable details is still listed, with empty text and no vendor number.
  EXPECT_EQ(devices[0].description, "");
  EXPECT_EQ(devices[0].vendorId, std::nullopt);
  EXPECT_EQ(devices[1].description, "FT232R USB UART");
  EXPECT_EQ(devices[1].manufacturer, "Maker");
  EXPECT_EQ(devices[1].serialNumber, "SN42");
  // The sysfs text is hexadecimal without a prefix: "0403" is 0x0403, which is 1027, not 403.
  EXPECT_EQ(devices[1].vendorId, 0x0403);
  EXPECT_EQ(devices[1].productId, 0x6001);
  // Both come from folder names on the way up from the link's target: 1-1:1.0 is the interface,
  // and its parent 1-1 is the port.
  EXPECT_EQ(devices[1].usbPort, "1-1");
  EXPECT_EQ(devices[1].usbInterface, "1-1:1.0");
  EXPECT_EQ(devices[2].description, "Arduino Uno");
  EXPECT_EQ(devices[2].usbInterface, "2-1:1.2");  // ttyACM0
  EXPECT_EQ(devices[4].description, "");
  // The paths keep the order of the devices, so index 4 is the first built-in port, after two USB
  // and two ACM ones.
  EXPECT_EQ(DevicePaths(devices)[4], system.Dev() + "/ttyS0");

  // A missing class folder gives an empty list rather than an exception.
  EXPECT_TRUE(ListSerialDevicesIn(system.Sys() + "/missing", system.Dev()).empty());
}

// The kernel's console line is offered last and marked, and no port number counts
// it, however many other devices there are.
TEST(SerialDevices, TheSystemConsoleComesLastMarkedAndNoPortNumberCountsIt) {
  FakeSystem system;
  system.AddTty("ttyS0", "pnp0/00:04", "4");
  system.AddTty("ttyS1", "pnp0/00:05", "4");
  system.AddUsbDevice("usb1/1-1", "0403", "6001", "FT232R USB UART");
  system.AddTty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
  system.AddTty("tty0", "");
  const std::string dev = system.Dev() + "/";

  struct Case {
    const char* active;
    std::vector<std::string> names;
    std::vector<bool> console;
    std::vector<std::string> numbered;
  };
  // In the first row tty0 matches no listed device, so ttyS0 alone moves to the end, and Com1 and
  // Com2 are ttyUSB0 and ttyS1. The third row has two consoles and no final newline: both move
  // back, keep their usual order between themselves, and leave ttyS1 as Com1. The last row marks
  // nothing.
  const Case cases[] = {
      {"tty0 ttyS0\n",
       {"ttyUSB0", "ttyS1", "ttyS0"},
       {false, false, true},
       {dev + "ttyUSB0", dev + "ttyS1"}},
      {"ttyS1\n",
       {"ttyUSB0", "ttyS0", "ttyS1"},
       {false, false, true},
       {dev + "ttyUSB0", dev + "ttyS0"}},
      {"ttyUSB0 ttyS0", {"ttyS1", "ttyUSB0", "ttyS0"}, {false, true, true}, {dev + "ttyS1"}},
      {"tty0\n",
       {"ttyUSB0", "ttyS0", "ttyS1"},
       {false, false, false},
       {dev + "ttyUSB0", dev + "ttyS0", dev + "ttyS1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    system.SetConsole(c.active);
    const std::vector<SerialDevice> devices = ListSerialDevicesIn(system.Sys(), system.Dev());
    std::vector<std::string> names;
    std::vector<bool> console;
    for (const SerialDevice& d : devices) {
      names.push_back(d.name);
      console.push_back(d.systemConsole);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(console, c.console);
    const std::vector<std::string> numbered = NumberedDevicePaths(devices);
    EXPECT_EQ(numbered, c.numbered);
    // The longest numbered list has three paths, so Com4 also asks for a number past the end,
    // which must not fall back to a console line.
    for (std::uint16_t n = 1; n <= 4; ++n) {
      for (const SerialDevice& d : devices) {
        if (!d.systemConsole) continue;
        EXPECT_NE(NthDevicePath(n, numbered), d.path) << "Com" << n;
      }
    }
  }
}

// This reads the real system, so it checks just what holds on any machine. With no serial device
// present the loop has nothing to check and the test passes.
TEST(SerialDevices, ThisMachineListsOnlyTheThreeKinds) {
  for (const SerialDevice& d : ListSerialDevices()) {
    EXPECT_TRUE(d.name.starts_with("ttyUSB") || d.name.starts_with("ttyACM") ||
                d.name.starts_with("ttyS"))
        << d.name;
    EXPECT_EQ(d.path, "/dev/" + d.name);
  }
}

}  // namespace
}  // namespace tarsimo::port
