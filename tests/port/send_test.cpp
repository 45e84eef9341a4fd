// Sending: the output buffer's bound, draining while the user-interface thread
// sleeps, automatic opening, and what a close discards.
#include <QThread>

#include "port_fixture.h"

namespace tarsimo::port::testing {
namespace {

class SendTest : public PortTest {
 protected:
  void writeBlock(const QByteArray& bytes) {
    port.PortWriteBlock(bytes.constData(), static_cast<std::uint16_t>(bytes.size()));
  }
  void queuePattern(std::size_t n) {
    writeBlock(PatternBytes(sent, n));
    sent += n;
  }
  // With the device reading nothing, fills the kernel's buffers until output stays
  // in ours; returns the bytes that stay there. Staying means a second with no byte
  // taken, far longer than a loaded machine keeps the worker waiting.
  int holdOutput() {
    for (int round = 0; round < 1000; ++round) {
      if (!WaitUntil([&] { return port.PortOutputUsed() == 0; }, 300ms)) {
        const int used = port.PortOutputUsed();
        RunEventsFor(1000ms);
        if (port.PortOutputUsed() == used) return used;
      }
      queuePattern(4096);
    }
    ADD_FAILURE() << "output never stayed queued";
    return 0;
  }
  void expectRefused(std::size_t n) {
    try {
      writeBlock(QByteArray(static_cast<qsizetype>(n), '!'));
      ADD_FAILURE() << n << " bytes were accepted";
    } catch (const EOutputBufferTooSmall& e) {
      EXPECT_STREQ(e.what(), "Output buffer too small for block");
    }
  }

  std::size_t sent = 0;
};

TEST_F(SendTest, BlockAtTheBoundOfAnEmptyBuffer) {
  port.SetOpen(true);
  EXPECT_EQ(TApdComPort::OutSize(), 4096);
  EXPECT_EQ(port.PortOutputUsed(), 0);
  expectRefused(4097);
  EXPECT_TRUE(device->read(1, 100ms).isEmpty());  // nothing of it was queued
  queuePattern(4096);
  EXPECT_EQ(device->read(4096, 30s), PatternBytes(0, 4096));
}

TEST_F(SendTest, BoundWhileOutputStaysQueued) {
  port.SetOpen(true);
  const int held = holdOutput();
  ASSERT_GT(held, 0);
  const int room = TApdComPort::OutSize() - held;
  expectRefused(static_cast<std::size_t>(room) + 1);
  EXPECT_EQ(port.PortOutputUsed(), held);
  queuePattern(static_cast<std::size_t>(room));
  EXPECT_EQ(port.PortOutputUsed(), TApdComPort::OutSize());
  expectRefused(1);
  port.PortWriteBlock(nullptr, 0);  // a count of 0 never fails
  port.PortWriteText("");
  EXPECT_EQ(port.PortOutputUsed(), TApdComPort::OutSize());

  // Everything accepted reaches the device, in order, once it reads again.
  QByteArray got;
  ASSERT_TRUE(WaitUntil(
      [&] {
        got += device->read(sent - static_cast<std::size_t>(got.size()), 5ms);
        return static_cast<std::size_t>(got.size()) >= sent;
      },
      60s));
  EXPECT_EQ(got, PatternBytes(0, sent));
  EXPECT_TRUE(WaitUntil([&] { return port.PortOutputUsed() == 0; }));
}

TEST_F(SendTest, WorkerDrainsWhileTheUserInterfaceThreadSleeps) {
  port.SetOpen(true);
  QByteArray got;
  for (int round = 0; round < 8; ++round) {
    queuePattern(4096);
    SleepUntil([&] { return port.PortOutputUsed() == 0; });  // no event of this thread runs
    EXPECT_EQ(port.PortOutputUsed(), 0) << "round " << round;
    got += device->read(4096, 30s);
  }
  EXPECT_EQ(got, PatternBytes(0, sent));
}

TEST_F(SendTest, ClosingDiscardsQueuedOutput) {
  port.SetOpen(true);
  const int held = holdOutput();
  queuePattern(static_cast<std::size_t>(TApdComPort::OutSize() - held));
  ASSERT_EQ(port.PortOutputUsed(), TApdComPort::OutSize());
  const std::size_t driverTook = sent - static_cast<std::size_t>(TApdComPort::OutSize());
  port.SetOpen(false);
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.PortOutputUsed(), 0);
  // Reopening sends none of it either.
  port.SetOpen(true);
  const QByteArray got = device->readUntilQuiet(1000ms);
  EXPECT_EQ(got, PatternBytes(0, static_cast<std::size_t>(got.size())));
  // Ours is gone, and so is what the driver still held beyond what the far end's
  // line discipline had already taken in.
  EXPECT_LT(static_cast<std::size_t>(got.size()), driverTook);
  port.PortWriteText("after");
  EXPECT_EQ(device->read(5, 30s), "after");
}

TEST_F(SendTest, WriteOnAClosedPortOpensItFirst) {
  ASSERT_FALSE(port.Open());
  port.PortWriteText("auto");
  EXPECT_TRUE(port.Open());
  EXPECT_EQ(device->read(4, 30s), "auto");

  port.SetOpen(false);
  port.SetComNumber(2);  // maps to no device
  try {
    port.PortWriteText("lost");
    FAIL() << "no exception";
  } catch (const EBadId& e) {
    EXPECT_STREQ(e.what(), "ie_BadId - Specified comport doesn't exist");
  }
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.PortOutputUsed(), 0);
}

TEST_F(SendTest, OutputUsedIsZeroWhenClosed) {
  EXPECT_EQ(port.PortOutputUsed(), 0);
  port.SetOpen(true);
  holdOutput();
  EXPECT_GT(port.PortOutputUsed(), 0);
  port.SetOpen(false);
  EXPECT_EQ(port.PortOutputUsed(), 0);
}

}  // namespace
}  // namespace tarsimo::port::testing
