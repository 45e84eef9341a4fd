// A device that vanishes while open: the port closes at once, nothing spins, and it
// opens again once the device is back.
#include <QSignalSpy>
#include <QThread>
#include <ctime>

#include "port_fixture.h"

namespace tarsimo::port::testing {
namespace {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time the whole process spends while fn runs for about a second.
template <class F>
double cpuSecondsDuring(F fn) {
  const double before = processCpuSeconds();
  fn();
  return processCpuSeconds() - before;
}

TEST_F(PortTest, VanishedDeviceClosesThePortWithTheCpuIdleAndItReopens) {
  struct Case {
    const char* name;
    bool deviceKeepsSlave;  // the far end still holds the slave: its node stays, opens fail
  };
  for (const Case c : {Case{"slave node stays", true}, Case{"slave node goes", false}}) {
    SCOPED_TRACE(c.name);
    device = std::make_unique<PtyDevice>();
    QSignalSpy vanished(&port, &TApdComPort::Vanished);
    port.SetOpen(true);
    device->write("before");
    ASSERT_TRUE(receiveCount(6));

    if (!c.deviceKeepsSlave) device->closeSlave();
    device->closeMaster();
    // Open reads false at once, without this thread handling any event.
    SleepUntil([&] { return !port.Open(); });
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(port.PortOutputUsed(), 0);
    // The worker does not spin while the close waits for this thread...
    EXPECT_LT(cpuSecondsDuring([] { QThread::msleep(1000); }), 0.2);
    // ...nor once this thread has completed it.
    EXPECT_TRUE(WaitUntil([&] { return vanished.count() >= 1; }));
    EXPECT_LT(cpuSecondsDuring([&] { RunEventsFor(1000ms); }), 0.2);
    EXPECT_EQ(vanished.count(), 1);
    EXPECT_EQ(vanished.at(0).at(0).toString().toStdString(), device->slavePath());
    EXPECT_FALSE(port.Open());

    // Opening the vanished device fails cleanly. A freed pseudo-terminal's node may
    // be taken by any other program at once, so its path is never opened again: the
    // mapping drops it, as the device list would.
    if (c.deviceKeepsSlave) {
      // While a slave stays open its number stays taken. Depending on the kernel
      // its node is gone (EBadId) or opens with EIO (EPortIO).
      try {
        port.SetOpen(true);
        ADD_FAILURE() << "opened a vanished device";
      } catch (const EBadId&) {
      } catch (const EPortIO& e) {
        EXPECT_STREQ(e.what(), "Input/output error");
      }
    } else {
      device.reset();
      EXPECT_THROW(port.SetOpen(true), EBadId);
    }
    EXPECT_FALSE(port.Open());

    // The device comes back (a new pseudo-terminal, as a replugged adapter may get
    // another node) and the port opens on it.
    device = std::make_unique<PtyDevice>();
    port.SetOpen(true);
    ASSERT_TRUE(port.Open());
    received.clear();
    device->write("after");
    ASSERT_TRUE(receiveCount(5));
    EXPECT_EQ(received, "after");
    port.PortWriteText("back");
    EXPECT_EQ(device->read(4, 30s), "back");
    port.SetOpen(false);
    received.clear();
  }
}

// A pulled USB adapter: the kernel hangs the line up, reads return end-of-file and
// Qt reports no error at all, so the port's own watch on the line must see it.
TEST_F(PortTest, HungUpLineClosesThePortWithTheCpuIdle) {
  QSignalSpy vanished(&port, &TApdComPort::Vanished);
  port.SetOpen(true);
  if (!device->hangUpSlave()) GTEST_SKIP() << "hanging up a terminal needs CAP_SYS_ADMIN";
  const double cpu = cpuSecondsDuring([&] {
    EXPECT_TRUE(WaitUntil([&] { return vanished.count() == 1; }));
    RunEventsFor(1000ms);
  });
  EXPECT_LT(cpu, 0.2);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(vanished.count(), 1);
  device = std::make_unique<PtyDevice>();
  port.SetOpen(true);
  device->write("again");
  ASSERT_TRUE(receiveCount(5));
}

TEST_F(PortTest, WriteAfterAVanishBeforeItsNoticeMeetsAClosedPort) {
  QSignalSpy vanished(&port, &TApdComPort::Vanished);
  port.SetOpen(true);
  const std::string path = device->slavePath();
  device->closeMaster();
  SleepUntil([&] { return !port.Open(); });
  ASSERT_FALSE(port.Open());
  device.reset();  // gone from the device mapping too
  // The write completes the close and opens again, which fails: the device is gone.
  EXPECT_THROW(port.PortWriteText("x"), EBadId);
  EXPECT_FALSE(port.Open());
  WaitUntil([&] { return vanished.count() >= 1; });
  RunEventsFor(50ms);
  EXPECT_EQ(vanished.count(), 1);  // announced once all the same, with its device
  EXPECT_EQ(vanished.at(0).at(0).toString().toStdString(), path);
}

}  // namespace
}  // namespace tarsimo::port::testing
