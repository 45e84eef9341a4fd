// Receiving: triggers, their counts, and bytes under floods and a busy thread.
#include <QThread>
#include <atomic>
#include <random>
#include <thread>

#include <unistd.h>

#include "port_fixture.h"
#include "support/pattern_checker.h"

namespace tarsimo::port::testing {
namespace {

// Writes the pattern from a thread of its own, so that a full kernel buffer blocks
// only the writer.
class FloodWriter {
 public:
  FloodWriter(PtyDevice& device, std::size_t total, std::uint32_t seed, std::size_t maxPiece)
      : thread_([&device, total, seed, maxPiece, this] {
          std::mt19937 rng(seed);
          std::uniform_int_distribution<std::size_t> piece(1, maxPiece);
          std::size_t sent = 0;
          while (sent < total) {
            const std::size_t n = std::min(piece(rng), total - sent);
            device.write(PatternBytes(sent, n));
            sent += n;
            written_ = sent;
          }
        }) {}
  ~FloodWriter() { thread_.join(); }
  std::size_t written() const { return written_; }

 private:
  std::atomic<std::size_t> written_{0};
  std::thread thread_;
};

TEST_F(PortTest, FloodCutIntoRandomSizesGivesExactTriggers) {
  constexpr std::size_t kTotal = 3 << 20;
  std::size_t delivered = 0;
  bool countExact = true;
  port.SetOnTrigger(
      [&](TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        triggers.push_back({msg, handle, data});
        for (int i = 0; i < data; ++i)
          received.append(static_cast<char>(cp.PortReadByte()));
        delivered += data;
        // The count was exact: not one byte more waits.
        try {
          cp.PortReadByte();
          countExact = false;
        } catch (const EPortIO&) {
        }
      });
  port.SetOpen(true);
  {
    FloodWriter writer(*device, kTotal, 7, 20000);
    ASSERT_TRUE(WaitUntil([&] { return delivered >= kTotal; }, 60s));
  }
  RunEventsFor(50ms);
  EXPECT_TRUE(countExact);
  EXPECT_EQ(delivered, kTotal);
  ASSERT_EQ(received, PatternBytes(0, kTotal));
  for (const TriggerRecord& t : triggers) {
    ASSERT_EQ(t.msg, TriggerAvail);
    ASSERT_EQ(t.handle, t.data);
    ASSERT_GE(t.data, 1);
    ASSERT_LE(t.data, 8192);
  }
  EXPECT_GE(triggers.size(), kTotal / 8192);
}

TEST_F(PortTest, HundredMebibytesArriveWithoutLossInOrder) {
  constexpr std::size_t kTotal = std::size_t{100} << 20;
  tarsimo::testing::PatternChecker checker;
  port.SetOnTrigger(checker.Handler());
  port.SetOpen(true);
  {
    FloodWriter writer(*device, kTotal, 11, 1 << 16);
    ASSERT_TRUE(WaitUntil([&] { return checker.Taken() >= kTotal; }, 240s)) << checker.Taken();
  }
  RunEventsFor(50ms);
  EXPECT_EQ(checker.Taken(), kTotal);
  EXPECT_EQ(checker.Mismatches(), 0u);
}

// Small arrivals are gathered, and read in rests of the port's read notifier: bytes
// written one by one close together, a flood straight after them and a lone byte
// after a quiet spell all arrive, in order, with either span; none waits for a rest
// or a held delivery that never ends.
TEST_F(PortTest, SmallArrivalsCloseTogetherThenAFloodThenALoneByte) {
  constexpr std::size_t kSmall = 3000;
  constexpr std::size_t kFlood = std::size_t{8} << 20;
  for (const std::chrono::milliseconds span :
       {TApdComPort::kGatherApart, TApdComPort::kGatherFrame}) {
    SCOPED_TRACE(span.count());
    device = std::make_unique<PtyDevice>();
    tarsimo::testing::PatternChecker checker;
    port.SetOnTrigger(checker.Handler());
    port.SetGathering(span);
    port.SetOpen(true);
    {
      std::thread writer([&] {
        for (std::size_t i = 0; i < kSmall; ++i) {
          device->write(PatternBytes(i, 1));
          if (i % 3 == 0) QThread::usleep(200);
        }
        device->write(PatternBytes(kSmall, kFlood));
      });
      ASSERT_TRUE(WaitUntil([&] { return checker.Taken() >= kSmall + kFlood; }, 120s))
          << checker.Taken();
      writer.join();
    }
    RunEventsFor(300ms);
    device->write(PatternBytes(kSmall + kFlood, 1));
    ASSERT_TRUE(WaitUntil([&] { return checker.Taken() == kSmall + kFlood + 1; }));
    EXPECT_EQ(checker.Mismatches(), 0u);
    port.SetOpen(false);
  }
}

TEST_F(PortTest, BytesLeftUnreadCountInTheNextTrigger) {
  int takePerTrigger = 3;
  port.SetOnTrigger(
      [&](TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        triggers.push_back({msg, handle, data});
        for (int i = 0; i < std::min<int>(takePerTrigger, data); ++i)
          received.append(static_cast<char>(cp.PortReadByte()));
      });
  port.SetOpen(true);
  device->write("0123456789");
  ASSERT_TRUE(waitStaged(10));
  ASSERT_TRUE(WaitUntil([&] { return !triggers.empty(); }));
  RunEventsFor(100ms);
  // No new bytes, no new trigger.
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(triggers[0].data, 10);
  device->write("abcde");
  ASSERT_TRUE(waitStaged(5));
  ASSERT_TRUE(WaitUntil([&] { return triggers.size() == 2; }));
  EXPECT_EQ(triggers[1].data, 7 + 5);
  takePerTrigger = 100;
  device->write("!");
  ASSERT_TRUE(WaitUntil([&] { return triggers.size() == 3; }));
  EXPECT_EQ(triggers[2].data, 9 + 1);
  EXPECT_EQ(received,
            "012"
            "345"
            "6789abcde!");
}

TEST_F(PortTest, NoBytesJoinTheReceiveBufferWhileAHandlerRuns) {
  bool countExact = true;
  port.SetOnTrigger(
      [&](TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        triggers.push_back({msg, handle, data});
        if (triggers.size() == 1) {
          device->write("more bytes");
          EXPECT_TRUE(waitStaged(10));  // the worker reads them meanwhile
        }
        for (int i = 0; i < data; ++i)
          received.append(static_cast<char>(cp.PortReadByte()));
        try {
          cp.PortReadByte();
          countExact = false;
        } catch (const EPortIO&) {
        }
      });
  port.SetOpen(true);
  device->write("first");
  ASSERT_TRUE(waitStaged(5));
  ASSERT_TRUE(receiveCount(15));
  EXPECT_TRUE(countExact);
  EXPECT_EQ(triggers[0].data, 5);
  EXPECT_EQ(received, "firstmore bytes");
}

TEST_F(PortTest, ReadingWithNoByteWaitingFails) {
  for (const bool openFirst : {true, false}) {
    SCOPED_TRACE(openFirst ? "open port" : "closed port, opened by the read");
    if (openFirst) port.SetOpen(true);
    try {
      port.PortReadByte();
      ADD_FAILURE() << "no exception";
    } catch (const EPortIO& e) {
      EXPECT_STREQ(e.what(), "Receive buffer is empty");
    }
    EXPECT_TRUE(port.Open());
    port.SetOpen(false);
  }
}

TEST_F(PortTest, HandlerThatReadsNothingIsAskedAgainWhenMoreArrives) {
  bool take = false;
  port.SetOnTrigger(
      [&](TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
        triggers.push_back({msg, handle, data});
        if (take)
          for (int i = 0; i < data; ++i)
            received.append(static_cast<char>(cp.PortReadByte()));
      });
  port.SetOpen(true);
  device->write(PatternBytes(0, 20000));
  // Every byte read, and the receive buffer full: its 8192 bytes announced.
  ASSERT_TRUE(WaitUntil([&] {
    return port.StagedBytes() == 20000 - 8192 && !triggers.empty() && triggers.back().data == 8192;
  }));
  RunEventsFor(50ms);
  const std::size_t asked = triggers.size();
  RunEventsFor(200ms);
  // A full receive buffer that nobody reads: no new trigger until new bytes come.
  EXPECT_EQ(triggers.size(), asked);
  EXPECT_EQ(triggers.back().data, 8192);
  take = true;
  device->write(PatternBytes(20000, 1));
  ASSERT_TRUE(receiveCount(20001));
  EXPECT_EQ(triggers[asked].data, 8192);
  EXPECT_EQ(received, PatternBytes(0, 20001));
}

// While the user-interface thread handles no events, the worker goes on reading up
// to the staging bound; past it the kernel holds the data back, and nothing is lost.
TEST_F(PortTest, BusyUserInterfaceFillsStagingToItsBoundThenTheKernelHoldsTheRest) {
  constexpr std::size_t kTotal = TApdComPort::StagingCapacity() + (8 << 20);
  tarsimo::testing::PatternChecker checker;
  port.SetOnTrigger(checker.Handler());
  port.SetOpen(true);
  FloodWriter writer(*device, kTotal, 3, 1 << 16);
  SleepUntil([&] { return port.StagedBytes() >= TApdComPort::StagingCapacity(); }, 60s);
  ASSERT_EQ(port.StagedBytes(), TApdComPort::StagingCapacity());
  const std::size_t writtenAtBound = writer.written();
  QThread::msleep(300);
  EXPECT_EQ(port.StagedBytes(), TApdComPort::StagingCapacity());
  EXPECT_LT(writer.written(), kTotal);  // the writer is held back
  EXPECT_LT(writer.written() - writtenAtBound, std::size_t{4} << 20);
  ASSERT_TRUE(WaitUntil([&] { return checker.Taken() >= kTotal; }, 120s)) << checker.Taken();
  EXPECT_EQ(checker.Mismatches(), 0u);
}

TEST_F(PortTest, TriggersPostedBeforeACloseAreDropped) {
  port.SetOpen(true);
  device->write("stale");
  ASSERT_TRUE(waitStaged(5));  // read, with its delivery posted but not handled
  port.SetOpen(false);
  port.SetOpen(true);
  RunEventsFor(100ms);
  EXPECT_TRUE(triggers.empty());
  device->write("fresh");
  ASSERT_TRUE(receiveCount(5));
  EXPECT_EQ(received, "fresh");
}

TEST_F(PortTest, ClosingFromInsideAHandler) {
  struct Case {
    const char* name;
    bool reopen;
  };
  for (const Case c : {Case{"close", false}, Case{"close and reopen", true}}) {
    SCOPED_TRACE(c.name);
    triggers.clear();
    received.clear();
    port.SetOnTrigger(
        [&](TApdComPort& cp, std::uint16_t msg, std::uint16_t handle, std::uint16_t data) {
          triggers.push_back({msg, handle, data});
          cp.SetOpen(false);
          EXPECT_FALSE(cp.Open());
          if (c.reopen) cp.SetOpen(true);
        });
    port.SetOpen(true);
    device->write(QByteArray(20000, 'x'));
    ASSERT_TRUE(WaitUntil([&] { return !triggers.empty(); }));
    RunEventsFor(200ms);
    EXPECT_EQ(port.Open(), c.reopen);
    if (!c.reopen) {
      EXPECT_EQ(triggers.size(), 1u);
    }
    port.SetOpen(false);
    triggers.clear();
    RunEventsFor(50ms);
    EXPECT_TRUE(triggers.empty());
    device->readUntilQuiet(20ms);
  }
}

TEST_F(PortTest, HandlerFailureDoesNotStopDelivery) {
  port.SetOnTrigger([&](TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    for (int i = 0; i < data; ++i)
      received.append(static_cast<char>(cp.PortReadByte()));
    throw std::runtime_error("handler failed");
  });
  port.SetOpen(true);
  device->write("ab");
  ASSERT_TRUE(receiveCount(2));
  device->write("cd");
  ASSERT_TRUE(receiveCount(4));
  EXPECT_EQ(received, "abcd");
}

}  // namespace
}  // namespace tarsimo::port::testing

namespace tarsimo::port::testing {
namespace {

TEST_F(PortTest, HandlerMayReplaceItself) {
  std::string log;
  // The first handler owns state on the heap and still uses it after replacing itself.
  port.SetOnTrigger([&log, big = std::string(256, 'k')](TApdComPort& cp, std::uint16_t,
                                                        std::uint16_t, std::uint16_t data) {
    cp.SetOnTrigger([&](TApdComPort& inner, std::uint16_t, std::uint16_t, std::uint16_t n) {
      for (int i = 0; i < n; ++i)
        log += static_cast<char>(inner.PortReadByte());
    });
    for (int i = 0; i < data; ++i)
      log += static_cast<char>(cp.PortReadByte());
    log += big.substr(0, 1);
  });
  port.SetOpen(true);
  device->write("a");
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 2; }));
  device->write("b");
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log, "akb");
}

}  // namespace
}  // namespace tarsimo::port::testing

namespace tarsimo::port::testing {
namespace {

// Opening and closing, from outside and inside handlers, while a flood runs: no
// trigger after a close, each trigger exact, nothing hangs.
TEST_F(PortTest, OpeningAndClosingUnderAFlood) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const QByteArray chunk = PatternBytes(0, 3000);
    while (!stop) {
      if (::write(device->masterFd(), chunk.constData(), static_cast<std::size_t>(chunk.size())) <
          0)
        QThread::usleep(100);
    }
  });
  int closedInHandler = 0;
  bool triggerWhileClosed = false;
  bool countExact = true;
  std::mt19937 rng(5);
  port.SetOnTrigger([&](TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    if (!cp.Open()) triggerWhileClosed = true;
    for (int i = 0; i < data; ++i)
      cp.PortReadByte();
    try {
      cp.PortReadByte();
      countExact = false;
    } catch (const EPortIO&) {
    }
    if (rng() % 50 == 0) {
      cp.SetOpen(false);
      ++closedInHandler;
      if (rng() % 2 == 0) cp.SetOpen(true);
    }
  });
  // 200 rounds, and more while no handler has closed the port yet (a loaded machine
  // delivers fewer triggers in a round).
  const auto deadline = std::chrono::steady_clock::now() + 120s;
  for (int round = 0;
       round < 200 || (closedInHandler == 0 && std::chrono::steady_clock::now() < deadline);
       ++round) {
    port.SetOpen(true);
    RunEventsFor(std::chrono::milliseconds(rng() % 5));
    port.SetOpen(false);
    RunEventsFor(1ms);
  }
  stop = true;
  writer.join();
  EXPECT_FALSE(triggerWhileClosed);
  EXPECT_TRUE(countExact);
  EXPECT_GT(closedInHandler, 0);
}

}  // namespace
}  // namespace tarsimo::port::testing
