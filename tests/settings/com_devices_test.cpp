// Which device a port number stands for: the settings file's "Ports" section, then
// the devices present. No test here opens a device: the resolver is checked on paths
// of plain files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/com_numbering.h"
#include "port/serial_devices.h"
#include "settings/com_device_map.h"
#include "settings/com_device_resolver.h"
#include "support/file_helpers.h"

namespace tarsimo::settings {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// An entry with an empty value maps its number to no device: only a missing key
// lets the number count the devices present.
TEST(ComDeviceMap, PortsEntryFirstThenTheNthDevicePresent) {
  const std::vector<IniEntry> ports = {
      {"com2", "/dev/pts/7"}, {"Com3", ""}, {"COM12", "/dev/ttyS3"}, {"Com01", "/dev/odd"}};
  const std::vector<std::string> present = {"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0"};
  const std::pair<std::uint16_t, std::optional<std::string>> cases[] = {
      {0, std::nullopt}, {1, "/dev/ttyUSB0"}, {2, "/dev/pts/7"},  {3, std::nullopt},
      {4, std::nullopt}, {12, "/dev/ttyS3"},  {13, std::nullopt}, {65535, std::nullopt},
  };
  for (const auto& [n, expected] : cases)
    EXPECT_EQ(ComDevicePath(n, ports, present), expected) << n;

  EXPECT_EQ(ComDevicePath(1, {}, {}), std::nullopt);
  EXPECT_EQ(ComDevicePath(2, {}, present), "/dev/ttyACM0");
  EXPECT_EQ(ComDevicePath(2, ports, {}), "/dev/pts/7");
}

// The system console is left out of the numbering, and a "Ports" entry still maps
// a number to it.
TEST(ComDeviceMap, TheConsoleIsReachedOnlyThroughAPortsEntry) {
  std::vector<port::SerialDevice> devices(3);
  devices[0].path = "/dev/ttyUSB0";
  devices[1].path = "/dev/ttyS1";
  devices[2].path = "/dev/ttyS0";
  devices[2].systemConsole = true;
  const std::vector<std::string> numbered = port::NumberedDevicePaths(devices);
  const std::vector<IniEntry> ports = {{"Com4", "/dev/ttyS0"}};
  EXPECT_EQ(ComDevicePath(1, ports, numbered), "/dev/ttyUSB0");
  EXPECT_EQ(ComDevicePath(2, ports, numbered), "/dev/ttyS1");
  EXPECT_EQ(ComDevicePath(3, ports, numbered), std::nullopt);
  EXPECT_EQ(ComDevicePath(4, ports, numbered), "/dev/ttyS0");

  // On this machine: no unmapped number names the console line it may have.
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const ComDeviceSnapshot snapshot(folder / "none.INI");
  for (const port::SerialDevice& device : port::ListSerialDevices()) {
    if (!device.systemConsole) continue;
    for (std::uint16_t n = 1; n <= 12; ++n) {
      EXPECT_NE(ResolveComDevice(folder / "none.INI", n), device.path) << n;
      EXPECT_NE(snapshot.Resolve(n), device.path) << n;
    }
  }
}

TEST(ComDeviceResolver, ReadsThePortsSectionOfTheSettingsFile) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string settings = folder / "Tarsimo.INI";
  const std::string device = folder / "device";
  WriteBytes(device, "");
  WriteBytes(settings, "[Form]\r\nTop=1\r\n[PORTS]\r\ncom1 = " + device +
                           "\r\nCom2=" + (folder / "gone") + "\r\nCom4=\r\n");

  EXPECT_EQ(ResolveComDevice(settings, 1), device);
  EXPECT_EQ(ResolveComDevice(settings, 2), std::nullopt);  // named but missing
  EXPECT_EQ(ResolveComDevice(settings, 0), std::nullopt);
  EXPECT_EQ(ResolveComDevice(settings, 4), std::nullopt);  // mapped to no device
  EXPECT_EQ(ResolveComDevice(folder / "none.INI", 60000), std::nullopt);
  // Unmapped numbers are the devices present, in order.
  const std::vector<std::string> present = port::NumberedDevicePaths(port::ListSerialDevices());
  EXPECT_EQ(ResolveComDevice(settings, 3), ComDevicePath(3, {}, present));
  EXPECT_EQ(testing::ReadBytes(settings), "[Form]\r\nTop=1\r\n[PORTS]\r\ncom1 = " + device +
                                              "\r\nCom2=" + (folder / "gone") + "\r\nCom4=\r\n");
}

TEST(ComDeviceResolver, NetworkAddressesAreGivenAsWrittenForThePortToCheck) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string settings = folder / "Tarsimo.INI";
  WriteBytes(settings, "[Ports]\r\nCom3=rfc2217://rack.example:7001\r\nCom4=tcp://no-port\r\n");
  EXPECT_EQ(ResolveComDevice(settings, 3), "rfc2217://rack.example:7001");
  EXPECT_EQ(ResolveComDevice(settings, 4), "tcp://no-port");
  EXPECT_EQ(ComDeviceSnapshot(settings).Resolve(3), "rfc2217://rack.example:7001");
}

TEST(ComDeviceResolver, ASnapshotAnswersEveryNumberFromTheOneReadingItWasMadeWith) {
  TempFolder folder;
  ASSERT_TRUE(folder.ok());
  const std::string settings = folder / "Tarsimo.INI";
  const std::string first = folder / "first";
  const std::string second = folder / "second";
  WriteBytes(first, "");
  WriteBytes(second, "");
  WriteBytes(settings,
             "[Ports]\r\nCom1=" + first + "\r\nCom2=" + (folder / "gone") + "\r\nCom3=\r\n");

  const ComDeviceSnapshot snapshot(settings);
  for (std::uint16_t n : {0, 1, 2, 3, 12})
    EXPECT_EQ(snapshot.Resolve(n), ResolveComDevice(settings, n)) << n;
  for (std::uint16_t n : {0, 1, 2, 3, 12})
    EXPECT_EQ(snapshot.MappedToNothing(n), n == 3) << n;
  EXPECT_EQ(port::DevicePaths(snapshot.Devices()), port::DevicePaths(port::ListSerialDevices()));

  // A later change of the file reaches the port's resolver at once, the snapshot never.
  WriteBytes(settings, "[Ports]\r\nCom1=" + second + "\r\n");
  EXPECT_EQ(snapshot.Resolve(1), first);
  EXPECT_EQ(ResolveComDevice(settings, 1), second);
}

}  // namespace
}  // namespace tarsimo::settings
