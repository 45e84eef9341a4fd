// The port over network serial ports: Debian's ser2net bridging to a pseudo-terminal
// of the test, a listener of the test for raw TCP, and a scripted COM-PORT-OPTION
// server for what ser2net cannot show on a pseudo-terminal.
#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <thread>

#include "port/com_port_option.h"
#include "port_fixture.h"
#include "scripted_server.h"
#include "support/ser2net_server.h"

#ifndef TARSIMO_NET_FLOOD_MIB
// The flood's size in each direction; a build can define another.
#define TARSIMO_NET_FLOOD_MIB 64
#endif

namespace tarsimo::port::testing {
namespace {

using tarsimo::testing::FreeLoopbackPort;
using tarsimo::testing::Ser2netServer;

struct Failure {
  bool badId = false;
  std::string message;
  std::string hint;
};

// The failure of opening the port; badId tells an EBadId from an EPortIO.
std::optional<Failure> openFailure(TApdComPort& port) {
  try {
    port.SetOpen(true);
  } catch (const EBadId& e) {
    return Failure{true, e.what(), e.hint()};
  } catch (const EPortIO& e) {
    return Failure{false, e.what(), e.hint()};
  }
  return std::nullopt;
}

// Opens the port; empty on success, else the failure's message and hint.
std::string openedOrWhy(TApdComPort& port) {
  const std::optional<Failure> failure = openFailure(port);
  // The reason is returned as text so that comparing it with "" prints it when an opening fails.
  return failure ? failure->message + " / " + failure->hint : std::string();
}

// Expected messages are made from the error number at run time, as their wording belongs to the C
// library.
std::string strerrorText(int e) {
  return std::strerror(e);
}

class NetPortTest : public PortTest {
 protected:
  void mapCom1To(const std::string& address) {
    // The lambda holds its own copy of the address, so the caller's string may be a temporary.
    // Numbers other than 1 resolve to nothing.
    port.SetDeviceResolver([address](std::uint16_t n) -> std::optional<std::string> {
      if (n == 1) return address;
      return std::nullopt;
    });
  }
  bool startSer2net(std::vector<std::string> options = {}) {
    server = std::make_unique<Ser2netServer>(device->slavePath(), Ser2netServer::Mode::Rfc2217,
                                             std::move(options));
    // COM1 is mapped only once the server runs; on failure the server object stays, so that the
    // caller can print its failure().
    if (!server->start()) return false;
    mapCom1To(server->address());
    return true;
  }
  // Bytes written at the device reach the port's handler.
  bool devicePasses(const QByteArray& bytes) {
    // Bytes from an earlier step would otherwise count towards the size awaited here.
    received.clear();
    device->write(bytes);
    return receiveCount(bytes.size()) && received == bytes;
  }

  std::unique_ptr<Ser2netServer> server;
};

// A macro, since GTEST_SKIP and ASSERT_TRUE return from the function they stand in: inside a
// helper they would leave only the helper and the test would run on. A missing ser2net skips the
// test, one that does not start fails it.
#define REQUIRE_SER2NET(...)                                                     \
  do {                                                                           \
    if (!Ser2netServer::Installed()) GTEST_SKIP() << "ser2net is not installed"; \
    ASSERT_TRUE(startSer2net(__VA_ARGS__)) << server->failure();                 \
  } while (false)

QByteArray randomBytes(std::mt19937_64& random, std::size_t n) {
  QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
  // Each draw gives eight bytes and the last copy is cut to what remains: 13 bytes are filled as 8
  // and 5. The loop covers the whole buffer, which starts uninitialized.
  for (std::size_t i = 0; i < n; i += 8) {
    const std::uint64_t r = random();
    std::memcpy(b.data() + i, &r, std::min<std::size_t>(8, n - i));
  }
  return b;
}

TEST_F(NetPortTest, RandomStreamsPassBothWaysThroughSer2netUnchanged) {
  // Without ser2net's wait for more bytes, so that the flood takes less time.
  REQUIRE_SER2NET(Ser2netServer::FastOptions());
  // Widened before the shift, so that 2048 MiB and more do not overflow an int. The default 64
  // gives 67108864 bytes.
  constexpr std::size_t kTotal = std::size_t{TARSIMO_NET_FLOOD_MIB} << 20;
  // Both streams are compared by digest and length, so neither has to be kept in memory.
  QCryptographicHash portGot(QCryptographicHash::Sha256);
  std::size_t portGotBytes = 0;
  port.SetOnTrigger([&](TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    // A trigger may report at most 8192 bytes, the size of this chunk.
    char chunk[8192];
    for (int i = 0; i < data; ++i)
      chunk[i] = static_cast<char>(cp.PortReadByte());
    portGot.addData(QByteArrayView(chunk, data));
    portGotBytes += data;
  });
  port.SetOpen(true);
  ASSERT_TRUE(port.Open());

  // The device sends one random stream while it reads the port's.
  QCryptographicHash deviceSent(QCryptographicHash::Sha256);
  QCryptographicHash deviceGot(QCryptographicHash::Sha256);
  // Atomic because the reader thread adds to it while the main thread polls it. The two digests
  // above are not, and are read only after the threads are joined.
  std::atomic<std::size_t> deviceGotBytes{0};
  std::thread writer([&] {
    // The other direction uses seed 2: the streams differ, so bytes echoed back cannot pass for
    // the right ones.
    std::mt19937_64 random(1);
    for (std::size_t at = 0; at < kTotal; at += 65536) {
      const QByteArray block = randomBytes(random, std::min<std::size_t>(65536, kTotal - at));
      deviceSent.addData(block);
      device->write(block);
    }
  });
  std::thread reader([&] {
    while (deviceGotBytes < kTotal) {
      const QByteArray got = device->read(kTotal - deviceGotBytes, std::chrono::seconds(60));
      // An empty read means that nothing came within the timeout; returning lets the join below
      // finish instead of waiting for bytes that are lost.
      if (got.isEmpty()) return;
      deviceGot.addData(got);
      deviceGotBytes += static_cast<std::size_t>(got.size());
    }
  });

  QCryptographicHash portSent(QCryptographicHash::Sha256);
  std::mt19937_64 random(2);
  std::size_t sent = 0;
  QTimer feeder;  // keeps the output buffer full
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    // Only what fits in the output buffer is written, so no part of a block is counted in the
    // digest without having room. n is 0 both when the buffer is full and when everything is sent.
    const int room = TApdComPort::OutSize() - port.PortOutputUsed();
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(room), kTotal - sent);
    if (n == 0) return;
    const QByteArray block = randomBytes(random, n);
    portSent.addData(block);
    // n is at most OutSize(), which has to fit in 16 bits for this cast to keep its value.
    port.PortWriteBlock(block.constData(), static_cast<std::uint16_t>(n));
    sent += n;
  });
  // An interval of 0 fires on each pass of the event loop, which has to run during the wait below.
  feeder.start(0);
  const bool done = WaitUntil([&] { return portGotBytes >= kTotal && deviceGotBytes >= kTotal; },
                              std::chrono::minutes(8));
  feeder.stop();
  // Joined before the first ASSERT: that returns from the test on failure, and destroying a thread
  // still joinable ends the program.
  writer.join();
  reader.join();
  ASSERT_TRUE(done) << "port got " << portGotBytes << ", device got " << deviceGotBytes;
  EXPECT_EQ(portGotBytes, kTotal);
  EXPECT_EQ(portGot.result(), deviceSent.result());
  EXPECT_EQ(deviceGotBytes.load(), kTotal);
  EXPECT_EQ(deviceGot.result(), portSent.result());
}

TEST_F(NetPortTest, LineSettingsReachTheDevicesTermios) {
  REQUIRE_SER2NET();
  struct Case {
    std::int32_t baud;
    std::uint16_t dataBits;
    std::uint16_t stopBits;
    bool twoStopBits;  // CSTOPB: also 1.5 with 5 data bits
    bool hardwareFlow;
  };
  for (const Case& c : {Case{115200, 8, 1, false, false}, Case{12345, 8, 2, true, true},
                        Case{1200, 5, 1, true, false}, Case{9600, 7, 1, false, true}}) {
    SCOPED_TRACE(c.baud);
    // Closed first, so that all the settings go out with one opening; changing the flow control of
    // an open port would reopen it.
    port.SetOpen(false);
    port.SetBaud(c.baud);
    port.SetDataBits(c.dataBits);
    port.SetStopBits(c.stopBits);
    port.SetParity(c.dataBits == 7 ? pEven : pNone);
    port.SetHardwareFlow(c.hardwareFlow);
    ASSERT_EQ(openedOrWhy(port), "");
    ASSERT_TRUE(port.Applied());
    EXPECT_TRUE(port.Applied()->network);
    EXPECT_EQ(port.Applied()->devicePath, server->address());
    // One stop bit asked for with 5 data bits is applied as 1.5, and the termios shows it as
    // CSTOPB.
    EXPECT_EQ(port.Applied()->stopBits, c.dataBits == 5 ? 1.5 : c.stopBits);
    EXPECT_EQ(port.Applied()->hardwareFlow, c.hardwareFlow);
    // The pseudo-terminal keeps 8 data bits without parity; rate, stop bits and
    // flow control show.
    EXPECT_TRUE(WaitUntil([&] {
      const auto t = device->slaveTermios();
      return t.ospeed == static_cast<std::uint32_t>(c.baud) && t.twoStopBits == c.twoStopBits &&
             t.hardwareFlow == c.hardwareFlow;
    })) << device->slaveTermios().ospeed
        << " " << device->slaveTermios().hardwareFlow;
    // The length is given because the first byte is NUL. 0xff and CR are bytes that telnet treats
    // specially, so they show whether escaping is undone.
    EXPECT_TRUE(devicePasses(QByteArray("\x00\xff\x0d\x0a\xff", 5)));
  }
}

TEST_F(NetPortTest, StoppedServerIsAVanishedDeviceAndTheRestartedOneReopens) {
  REQUIRE_SER2NET();
  QSignalSpy vanished(&port, &TApdComPort::Vanished);
  for (const bool kill : {true, false}) {
    SCOPED_TRACE(kill ? "killed" : "stopped");
    ASSERT_EQ(openedOrWhy(port), "");
    ASSERT_TRUE(devicePasses("before"));
    // Each round counts its own notice, so the one from the round before has to go.
    vanished.clear();
    if (kill)
      server->kill();
    else
      server->stop();
    ASSERT_TRUE(WaitUntil([&] { return vanished.size() == 1; }));
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(vanished.front().front().toString().toStdString(), server->address());
    // While the server is down the port reports the refusal; once it is back a
    // reset opens it again.
    const std::optional<Failure> down = openFailure(port);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->message, strerrorText(ECONNREFUSED));
    // COM1 is not mapped again, so the server has to come back at the address it had.
    ASSERT_TRUE(server->start()) << server->failure();
    ASSERT_EQ(openedOrWhy(port), "");
    EXPECT_TRUE(devicePasses("after"));
    port.PortWriteText("out\xff");
    // The 0xff arrives once: four bytes, with no telnet doubling left in them.
    EXPECT_EQ(device->read(4, std::chrono::seconds(30)), QByteArray("out\xff"));
    // The next round begins with an opening of its own and needs a closed port.
    port.SetOpen(false);
  }
}

TEST_F(NetPortTest, FailedOpeningsNameTheAddress) {
  QTcpServer silent;  // accepts (the kernel does) and never answers
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  const std::string silentAddress = "rfc2217://127.0.0.1:" + std::to_string(silent.serverPort());
  const std::string closedAddress = "rfc2217://127.0.0.1:" + std::to_string(FreeLoopbackPort());
  // With 2 here, as in a test below, the opening succeeds in the end; 1 << 20 outlasts the port's
  // tries, so it fails with ECONNRESET.
  ScriptedServer busy(0, 1 << 20);  // another client holds the device
  const std::string busyAddress = busy.address();
  struct Case {
    std::string address;
    bool badId;
    std::string message;  // empty: not compared
  };
  // An address without a port or with one above 65535 is a bad id; a well-formed one that cannot
  // be opened is an I/O error. Cutting the 7 characters of "rfc2217" off the closed address leaves
  // "://" and the rest, to go behind "tcp".
  for (const Case& c :
       {Case{"rfc2217://127.0.0.1", true, "ie_BadId - Specified comport doesn't exist"},
        Case{"tcp://127.0.0.1:99999", true, ""},
        Case{silentAddress, false, strerrorText(ETIMEDOUT)},
        Case{closedAddress, false, strerrorText(ECONNREFUSED)},
        Case{busyAddress, false, strerrorText(ECONNRESET)},
        Case{"tcp" + closedAddress.substr(7), false, strerrorText(ECONNREFUSED)}}) {
    SCOPED_TRACE(c.address);
    mapCom1To(c.address);
    const std::optional<Failure> failure = openFailure(port);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(port.Open());
    EXPECT_EQ(failure->badId, c.badId);
    if (!c.message.empty()) {
      EXPECT_EQ(failure->message, c.message);
    }
    EXPECT_NE(failure->hint.find(c.address), std::string::npos) << failure->hint;
  }
}

TEST_F(NetPortTest, AnUnknownHostIsAMissingDevice) {
  // The top-level domain .invalid is reserved, so no name server should know this host.
  const std::string address = "rfc2217://no-such-host.invalid:7000";
  mapCom1To(address);
  const std::optional<Failure> failure = openFailure(port);
  ASSERT_TRUE(failure);
  // A slow name service says nothing about the port, so this outcome skips the test instead of
  // failing it.
  if (!failure->badId && failure->message == strerrorText(ETIMEDOUT))
    GTEST_SKIP() << "the name service did not answer in time";
  EXPECT_TRUE(failure->badId) << failure->message;
  EXPECT_NE(failure->hint.find(address), std::string::npos) << failure->hint;
}

TEST_F(NetPortTest, RawTcpPassesEveryByteAsItIs) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  mapCom1To("tcp://127.0.0.1:" + std::to_string(listener.serverPort()));
  port.SetBaud(0);  // the line settings are the server's
  port.SetOpen(true);
  ASSERT_TRUE(port.Open());
  ASSERT_TRUE(WaitUntil([&] { return listener.hasPendingConnections(); }));
  // The listener is the socket's parent and would delete it too. Declared after the listener, this
  // pointer goes first, and the socket is deleted once.
  std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
  // The lines are the server's: unknown here, and the line operations send nothing.
  EXPECT_FALSE(port.Lines().known);
  port.SetDtr(false);
  // Both report success although nothing is sent; a stray byte from them would come ahead of the
  // data and fail the comparison with what the peer got.
  EXPECT_TRUE(port.PulseLines(1ms));
  EXPECT_TRUE(port.SendBreak(1ms));

  QByteArray every;
  for (int i = 0; i < 256; ++i)
    every.append(static_cast<char>(i));
  every += "\xff\xfd\x2c\xff\xfa\x2c\x01\xff\xf0";  // telnet commands are data here
  peer->write(every);
  ASSERT_TRUE(receiveCount(every.size()));
  EXPECT_EQ(received, every);
  port.PortWriteBlock(every.constData(), static_cast<std::uint16_t>(every.size()));
  QByteArray got;
  ASSERT_TRUE(WaitUntil([&] {
    // TCP may deliver the bytes in pieces, so they are gathered until there are enough.
    got += peer->readAll();
    return got.size() >= every.size();
  }));
  EXPECT_EQ(got, every);
  EXPECT_TRUE(WaitUntil([&] { return port.PortOutputUsed() == 0; }));

  QSignalSpy vanished(&port, &TApdComPort::Vanished);
  peer->close();
  ASSERT_TRUE(WaitUntil([&] { return vanished.size() == 1; }));
  EXPECT_FALSE(port.Open());
}

TEST_F(NetPortTest, ASettingTheServerChangesIsRefused) {
  // This server answers the rate with 9600 whatever is asked, so 115200 comes back changed and the
  // hint has to name both.
  ScriptedServer scripted(9600);
  mapCom1To(scripted.address());
  port.SetBaud(115200);
  const std::optional<Failure> failure = openFailure(port);
  ASSERT_TRUE(failure);
  EXPECT_FALSE(failure->badId);
  EXPECT_EQ(failure->message, strerrorText(EINVAL));
  EXPECT_NE(failure->hint.find("115200"), std::string::npos) << failure->hint;
  EXPECT_NE(failure->hint.find("9600"), std::string::npos) << failure->hint;
  EXPECT_FALSE(port.Open());
}

TEST_F(NetPortTest, AServerStillBusyWithTheLastConnectionIsAskedAgain) {
  // The first two connections are turned away as busy, so the port has to try again by itself
  // within one opening.
  ScriptedServer scripted(0, 2);
  mapCom1To(scripted.address());
  EXPECT_EQ(openedOrWhy(port), "");
  EXPECT_TRUE(port.Open());
  // Time for stray bytes to reach the handler before their absence is checked.
  RunEventsFor(50ms);
  EXPECT_TRUE(received.isEmpty()) << received.toStdString();  // the busy word is no data
}

TEST_F(NetPortTest, ControlLinesInputLinesAndThePurgeOnClose) {
  ScriptedServer scripted;
  mapCom1To(scripted.address());
  QSignalSpy changed(&port, &TApdComPort::LinesChanged);
  port.SetRts(false);  // chosen while closed: the opening drives it so
  // On a closed port the break is refused and leaves no command behind: the list checked below
  // starts with the opening's.
  EXPECT_FALSE(port.SendBreak(10ms));
  port.SetOpen(true);
  ASSERT_TRUE(port.Open());
  EXPECT_FALSE(port.Lines().known);

  // The values of the SET-CONTROL commands in order of arrival; rate, data bits and the other
  // commands are left out. The casts keep values above 127 from turning negative where char is
  // signed.
  const auto controls = [&] {
    std::vector<int> values;
    for (const std::string& c : scripted.commands())
      if (static_cast<std::uint8_t>(c[0]) == rfc2217::kSetControl && c.size() == 2)
        values.push_back(static_cast<std::uint8_t>(c[1]));
    return values;
  };
  using namespace rfc2217;
  // Each step's commands, once the server has them all.
  std::vector<int> expected;
  // The expected list grows from step to step and is compared whole, so a surplus command that
  // arrives late still fails the next step.
  const auto after = [&](const std::function<void()>& step, std::vector<int> commands) {
    step();
    expected.insert(expected.end(), commands.begin(), commands.end());
    EXPECT_TRUE(WaitUntil([&] { return controls().size() >= expected.size(); }));
    EXPECT_EQ(controls(), expected);
  };
  // The opening: no flow control, DTR raised, RTS dropped as chosen.
  after([] {}, {kNoFlowControl, kDtrOn, kRtsOff});
  // A change of one line sends both, DTR first, then RTS.
  after([&] { port.SetDtr(false); }, {kDtrOff, kRtsOff});
  after([&] { EXPECT_TRUE(port.SendBreak(1ms)); }, {kBreakOn, kBreakOff});
  after([&] { port.SetRts(true); }, {kDtrOff, kRtsOn});
  // A pulse drops both, then drives them as chosen.
  after([&] { EXPECT_TRUE(port.PulseLines(1ms)); }, {kDtrOff, kRtsOff, kDtrOff, kRtsOn});

  scripted.send(telnet::Subnegotiation(
      telnet::kComPortOption, std::string{static_cast<char>(kNotifyModemState + kServerOffset),
                                          static_cast<char>(kCts | kDcd | 0x09)}));
  ASSERT_TRUE(WaitUntil([&] { return changed.size() == 1; }));
  // Of the state sent, only CTS and DCD show; the low bits 0x09 set no line.
  EXPECT_EQ(port.Lines(), (InputLines{true, true, false, true, false}));

  // Closed during a break: the break ends, then the server purges both ways.
  after([&] { EXPECT_TRUE(port.SendBreak(std::chrono::hours(1))); }, {kBreakOn});
  // A break of an hour cannot run out during the test, so the kBreakOff checked below comes from
  // the closing.
  port.SetOpen(false);
  EXPECT_FALSE(port.Lines().known);
  // Once the client is gone no more commands can follow, so the last two are final.
  ASSERT_TRUE(WaitUntil([&] { return scripted.clientGone(); }));
  const std::vector<std::string> all = scripted.commands();
  // Keeps size() - 2 below from wrapping round on a shorter list.
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all[all.size() - 2],
            std::string({static_cast<char>(kSetControl), static_cast<char>(kBreakOff)}));
  EXPECT_EQ(all.back(),
            std::string({static_cast<char>(kPurgeData), static_cast<char>(kPurgeBoth)}));
}

}  // namespace
}  // namespace tarsimo::port::testing
