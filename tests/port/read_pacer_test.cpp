// How long the worker rests after a read: the port's gathering span for a slow line,
// less on a faster one so that the kernel's buffer never fills meanwhile, and none
// for a line too fast to pace or a read that found that buffer full.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <QSerialPort>
#include <QSocketNotifier>
#include <QTest>
#include <thread>

#include "port/com_port.h"
#include "port/read_pacer.h"
#include "support/pty_device.h"

namespace tarsimo::port {
namespace {

using namespace std::chrono_literals;

TEST(ReadPacerTest, RestFollowsTheRateOfTheBytesJustRead) {
  struct Case {
    const char* name;
    std::size_t taken;
    std::chrono::nanoseconds since;
    std::chrono::milliseconds span;
    std::chrono::milliseconds rest;
  };
  const Case cases[] = {
      {"a lone byte after a quiet spell", 1, 10s, 16ms, 16ms},
      {"a byte a millisecond", 3, 3ms, 3ms, 3ms},
      {"92 KB/s, gathered for a frame", 1472, 16ms, 16ms, 16ms},
      {"1 MB/s rests until 2 KiB wait", 2000, 2ms, 16ms, 2ms},
      {"1 MB/s within a short span", 3000, 3ms, 3ms, 2ms},
      {"too fast for a millisecond's rest", 3000, 1ms, 16ms, 0ms},
      {"the kernel's buffer was full", ReadPacer::kKernelFull, 100ms, 16ms, 0ms},
      {"no gathering", 1, 10s, 0ms, 0ms},
      {"nothing read", 0, 10s, 16ms, 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPacer::Rest(c.taken, c.since, c.span), c.rest);
  }
}

// On a real serial port (a pseudo-terminal) the pacer finds Qt Serial Port's read
// notifier, lets it rest after a small read, and wakes it again when the rest ends,
// or at once when it lets the port go.
TEST(ReadPacerTest, RestsTheSerialPortsOwnNotifierAndWakesItAgain) {
  tarsimo::testing::PtyDevice device;
  QSerialPort port(QString::fromStdString(device.slavePath()));
  ASSERT_TRUE(port.open(QIODevice::ReadWrite));
  QSocketNotifier* notifier = nullptr;
  for (QSocketNotifier* n : port.findChildren<QSocketNotifier*>())
    if (n->type() == QSocketNotifier::Read) notifier = n;
  ASSERT_NE(notifier, nullptr);

  ReadPacer pacer;
  pacer.attach(port);
  EXPECT_TRUE(pacer.afterWakeUp(1, TApdComPort::kGatherFrame));  // rests the whole span
  EXPECT_FALSE(notifier->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return notifier->isEnabled(); }, 10000));

  EXPECT_TRUE(pacer.afterWakeUp(1, TApdComPort::kGatherFrame));
  EXPECT_FALSE(notifier->isEnabled());
  pacer.detach();
  EXPECT_TRUE(notifier->isEnabled());
  // A read that found the kernel's buffer full starts no rest.
  pacer.attach(port);
  EXPECT_FALSE(pacer.afterWakeUp(ReadPacer::kKernelFull, TApdComPort::kGatherFrame));
  EXPECT_TRUE(notifier->isEnabled());
}

// What the pacer takes for a full kernel buffer is what one wake-up of the serial
// port brings from a line that has more waiting: were it more than the kernel ever
// holds, a flood would be paced and never read as one.
TEST(ReadPacerTest, AWakeUpOnAFullLineBringsWhatThePacerTakesForFull) {
  tarsimo::testing::PtyDevice device;
  // More than the line discipline holds, few enough that the write does not wait.
  device.write(QByteArray(6000, 'x'));
  // Filled before the port opens, so that its first wake-up finds all the kernel holds.
  const auto kernelHolds = [&] {
    int n = 0;
    return ::ioctl(device.slaveFd(), FIONREAD, &n) == 0 ? static_cast<std::size_t>(n) : 0;
  };
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (kernelHolds() < ReadPacer::kKernelFull && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_GE(kernelHolds(), ReadPacer::kKernelFull);
  QSerialPort port(QString::fromStdString(device.slavePath()));
  ASSERT_TRUE(port.open(QIODevice::ReadWrite));
  ASSERT_TRUE(port.waitForReadyRead(10000));
  EXPECT_GE(static_cast<std::size_t>(port.bytesAvailable()), ReadPacer::kKernelFull);
}

}  // namespace
}  // namespace tarsimo::port
