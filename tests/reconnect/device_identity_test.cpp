// Which device counts as the one that vanished, on a sysfs tree of the test's own.

#include <gtest/gtest.h>

#include "fake_sysfs.h"
#include "port/serial_devices.h"
#include "reconnect/device_identity.h"

namespace tarsimo::reconnect::testing {
namespace {

// Answers no for every path, so a match found with it has to come from the device listing and not
// from the path check.
bool Nowhere(const std::string&) {
  return false;
}

// Each case takes the identity of one adapter, removes it, plugs something in and asks whether
// that is the adapter that left.
TEST(DeviceIdentity, AUsbAdapterIsFoundAgainOnlyWhenItIsTheSameOne) {
  const FakeAdapter original{"A1B2"};
  struct Case {
    const char* name;
    FakeAdapter back;
    const char* backAs;
    bool found;
  };
  FakeAdapter otherSerial = original;
  otherSerial.serial = "ZZ99";
  FakeAdapter elsewhereOnTheBus = original;
  elsewhereOnTheBus.usbPort = "2-3";
  // Serial and bus place stay the same and only the folder changes, from 1-1:1.0 to 1-1:1.1, so
  // the serial number alone must not be enough for a match.
  FakeAdapter otherInterface = original;
  otherInterface.interfaceNumber = "1.1";
  const Case cases[] = {
      {"same name", original, "ttyUSB0", true},
      {"another name, the same serial number", original, "ttyUSB3", true},
      {"another place on the bus, the same serial number", elsewhereOnTheBus, "ttyUSB1", true},
      {"another adapter at the same name", otherSerial, "ttyUSB0", false},
      {"another port of the same adapter", otherInterface, "ttyUSB1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSysfs sys;
    sys.Plug("ttyUSB0", original, "/dev/null");
    // The identity has to be taken while the adapter is plugged in, since Unplug removes the
    // folders that hold its serial number and bus place.
    const DeviceIdentity gone =
        IdentifyDevice(sys.Node("ttyUSB0"), port::ListSerialDevicesIn(sys.Sys(), sys.Dev()));
    ASSERT_TRUE(gone.Usb());
    EXPECT_EQ(gone.serialNumber, "A1B2");
    EXPECT_EQ(gone.usbPort, "1-1");
    sys.Unplug("ttyUSB0");
    // With the tree empty again nothing matches, so a later match is owed to the Plug below.
    EXPECT_EQ(FindReturnedDevice(gone, port::ListSerialDevicesIn(sys.Sys(), sys.Dev()), Nowhere),
              std::nullopt);
    sys.Plug(c.backAs, c.back, "/dev/null");
    const auto found =
        FindReturnedDevice(gone, port::ListSerialDevicesIn(sys.Sys(), sys.Dev()), Nowhere);
    EXPECT_EQ(found, c.found ? std::optional(sys.Node(c.backAs)) : std::nullopt);
  }
}

TEST(DeviceIdentity, WithoutASerialNumberTheSamePlaceOnTheBusAndTheSameModelCount) {
  // For an empty serial, Plug writes no serial file at all.
  const FakeAdapter original{""};
  FakeAdapter otherPlace = original;
  otherPlace.usbPort = "1-2";
  FakeAdapter otherModel = original;
  otherModel.pid = "6015";
  for (const auto& [back, found] :
       {std::pair{original, true}, std::pair{otherPlace, false}, std::pair{otherModel, false}}) {
    FakeSysfs sys;
    sys.Plug("ttyUSB0", original, "/dev/null");
    const DeviceIdentity gone =
        IdentifyDevice(sys.Node("ttyUSB0"), port::ListSerialDevicesIn(sys.Sys(), sys.Dev()));
    sys.Unplug("ttyUSB0");
    // The return is under ttyUSB2, so the old name cannot decide: 1-1 with 6001 matches, 1-2 with
    // 6001 and 1-1 with 6015 do not.
    sys.Plug("ttyUSB2", back, "/dev/null");
    EXPECT_EQ(FindReturnedDevice(gone, port::ListSerialDevicesIn(sys.Sys(), sys.Dev()), Nowhere)
                  .has_value(),
              found)
        << back.usbPort << " " << back.pid;
  }
}

// The listing is empty, so only the path is left to go by, and the answer follows the path check.
TEST(DeviceIdentity, ADeviceWithoutUsbDetailsComesBackAtItsPath) {
  const DeviceIdentity gone = IdentifyDevice("/some/link", {});
  EXPECT_FALSE(gone.Usb());
  EXPECT_EQ(FindReturnedDevice(gone, {}, Nowhere), std::nullopt);
  EXPECT_EQ(FindReturnedDevice(gone, {}, [](const std::string& p) { return p == "/some/link"; }),
            std::optional<std::string>("/some/link"));
}

}  // namespace
}  // namespace tarsimo::reconnect::testing
