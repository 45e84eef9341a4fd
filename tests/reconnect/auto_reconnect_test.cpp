// Coming back after a vanish, on the real port: devices are pseudo-terminals behind
// a link that is re-pointed when the device comes back (a replugged adapter under
// its old name), or nodes of a sysfs tree of the test's own (an adapter that comes
// back under another name). The watch hears of them through its folder watch.

#include <sys/file.h>

#include <QSignalSpy>
#include <ctime>
#include <filesystem>

#include "fake_sysfs.h"
#include "port/com_port.h"
#include "reconnect/auto_reconnect.h"
#include "reconnect/hotplug_watch.h"
#include "support/event_pump.h"
#include "support/pty_device.h"

namespace tarsimo::reconnect::testing {
namespace {

using namespace std::chrono_literals;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::WaitUntil;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class AutoReconnectTest : public ::testing::Test {
 protected:
  AutoReconnectTest() {
    port.SetComNumber(1);
    port.SetDeviceResolver([this](std::uint16_t n) -> std::optional<std::string> {
      if (n == 1) return path;
      return std::nullopt;
    });
    port.SetOnTrigger([this](port::TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t n) {
      for (int i = 0; i < n; ++i)
        received.append(static_cast<char>(cp.PortReadByte()));
    });
  }

  // A new pseudo-terminal; the ones before it stay allocated, so that no path the
  // port was given is handed out again during the test.
  PtyDevice& NewDevice() {
    devices.push_back(std::make_unique<PtyDevice>());
    return *devices.back();
  }
  PtyDevice& Current() { return *devices.back(); }

  void PointLinkAt(const std::string& target) {
    const std::string fresh = path + ".new";
    std::filesystem::remove(fresh);
    std::filesystem::create_symlink(target, fresh);
    std::filesystem::rename(fresh, path);
  }

  // Bytes pass both ways on the device now open.
  void ExpectTraffic(const QByteArray& tag) {
    received.clear();
    Current().write("in " + tag);
    EXPECT_TRUE(WaitUntil([&] { return received == "in " + tag; })) << received.toStdString();
    port.PortWriteText(("out " + tag).toStdString());
    EXPECT_EQ(Current().read(static_cast<std::size_t>(4 + tag.size()), 30s), "out " + tag);
  }

  // The device vanishes; true once the port has told of it.
  bool Vanish(QSignalSpy& vanished) {
    const int before = vanished.count();
    Current().closeMaster();
    return WaitUntil([&] { return vanished.count() > before; }) && !port.Open();
  }

  tarsimo::testing::TempFolder folder;
  FakeSysfs sys;
  std::string path = folder / "ttyCom1";
  std::vector<std::unique_ptr<PtyDevice>> devices;
  port::TApdComPort port;
  HotplugWatch watch{{}, false};
  AutoReconnect reconnect{port, watch, DevicePlaces{sys.Sys(), sys.Dev()}};
  QByteArray received;
};

TEST_F(AutoReconnectTest, PortReopensWhenTheDeviceComesBackAtItsPathWithTheCpuIdleMeanwhile) {
  reconnect.SetEnabled(true);
  port.SetBaud(57600);
  PointLinkAt(NewDevice().slavePath());
  port.SetOpen(true);
  QSignalSpy vanished(&port, &port::TApdComPort::Vanished);
  QSignalSpy back(&reconnect, &AutoReconnect::Reconnected);
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_TRUE(Vanish(vanished));
    EXPECT_TRUE(reconnect.Watching());
    // Waiting for the device costs nothing once the first tries are over.
    RunEventsFor(1500ms);
    const double cpu = ProcessCpuSeconds();
    RunEventsFor(1000ms);
    EXPECT_LT(ProcessCpuSeconds() - cpu, 0.2);
    EXPECT_FALSE(port.Open());

    PointLinkAt(NewDevice().slavePath());
    ASSERT_TRUE(WaitUntil([&] { return port.Open(); }));
    ASSERT_EQ(back.count(), cycle + 1);
    EXPECT_EQ(back.last().at(0).toString().toStdString(), path);
    EXPECT_FALSE(reconnect.Watching());
    EXPECT_EQ(port.Applied()->baud, 57600);  // the settings it had
    ExpectTraffic(QByteArray::number(cycle));
  }
}

// A returned device that another program holds for a while (a modem manager
// probing a new adapter) is opened once it lets go, with no further event.
TEST_F(AutoReconnectTest, DeviceHeldAtItsReturnIsOpenedOnceReleased) {
  reconnect.SetEnabled(true);
  PointLinkAt(NewDevice().slavePath());
  port.SetOpen(true);
  QSignalSpy vanished(&port, &port::TApdComPort::Vanished);
  ASSERT_TRUE(Vanish(vanished));
  PtyDevice& back = NewDevice();
  ASSERT_EQ(::flock(back.slaveFd(), LOCK_EX | LOCK_NB), 0);
  PointLinkAt(back.slavePath());
  RunEventsFor(1500ms);  // past the first second of tries after the event
  EXPECT_FALSE(port.Open());
  ASSERT_EQ(::flock(back.slaveFd(), LOCK_UN), 0);
  ASSERT_TRUE(WaitUntil([&] { return port.Open(); }));
  ExpectTraffic("after the holder");
}

TEST_F(AutoReconnectTest, NoWatchWithoutTheChoiceAndSwitchingItOffEndsOne) {
  PointLinkAt(NewDevice().slavePath());
  port.SetOpen(true);
  QSignalSpy vanished(&port, &port::TApdComPort::Vanished);
  ASSERT_TRUE(Vanish(vanished));
  EXPECT_FALSE(reconnect.Watching());
  PointLinkAt(NewDevice().slavePath());
  RunEventsFor(300ms);
  EXPECT_FALSE(port.Open());

  reconnect.SetEnabled(true);
  port.SetOpen(true);
  ASSERT_TRUE(Vanish(vanished));
  ASSERT_TRUE(reconnect.Watching());
  reconnect.SetEnabled(false);
  EXPECT_FALSE(reconnect.Watching());
  PointLinkAt(NewDevice().slavePath());
  RunEventsFor(300ms);
  EXPECT_FALSE(port.Open());
}

TEST_F(AutoReconnectTest, WatchEndsWhenThePortNumberChangesMeanwhile) {
  reconnect.SetEnabled(true);
  PointLinkAt(NewDevice().slavePath());
  port.SetOpen(true);
  QSignalSpy vanished(&port, &port::TApdComPort::Vanished);
  ASSERT_TRUE(Vanish(vanished));
  port.SetComNumber(2);  // the user picked another port
  PointLinkAt(NewDevice().slavePath());
  RunEventsFor(300ms);
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(reconnect.Watching());
}

TEST_F(AutoReconnectTest, AdapterComesBackUnderAnotherNameBySerialNumberNotAnotherInItsPlace) {
  reconnect.SetEnabled(true);
  const FakeAdapter adapter{"FT12345"};
  sys.Plug("ttyUSB0", adapter, NewDevice().slavePath());
  path = sys.Node("ttyUSB0");
  port.SetOpen(true);
  QSignalSpy vanished(&port, &port::TApdComPort::Vanished);
  ASSERT_TRUE(Vanish(vanished));
  sys.Unplug("ttyUSB0");

  // Another adapter takes the old name: it is not the one.
  FakeAdapter other = adapter;
  other.serial = "OTHER";
  other.usbPort = "1-4";
  PtyDevice& decoy = NewDevice();
  sys.Plug("ttyUSB0", other, decoy.slavePath());
  RunEventsFor(300ms);
  EXPECT_FALSE(port.Open());

  // The adapter comes back as ttyUSB1.
  sys.Plug("ttyUSB1", adapter, NewDevice().slavePath());
  ASSERT_TRUE(WaitUntil([&] { return port.Open(); }));
  EXPECT_EQ(port.Applied()->devicePath, sys.Node("ttyUSB1"));
  ExpectTraffic("by serial number");
}

}  // namespace
}  // namespace tarsimo::reconnect::testing
