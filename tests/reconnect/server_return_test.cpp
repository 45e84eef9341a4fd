// Coming back after a lost network serial port: Debian's ser2net serves a
// pseudo-terminal of the test; it is stopped while the port is open and started
// again on the same port, and the watch reopens the port on its own.

#include <QSignalSpy>

#include "port/com_port.h"
#include "reconnect/auto_reconnect.h"
#include "reconnect/hotplug_watch.h"
#include "support/event_pump.h"
#include "support/pty_device.h"
#include "support/ser2net_server.h"

namespace tarsimo::reconnect::testing {
namespace {

using namespace std::chrono_literals;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::Ser2netServer;
using tarsimo::testing::WaitUntil;

TEST(ServerReturn, APortOfAStoppedServerReopensOnceTheServerIsBack) {
  if (!Ser2netServer::Installed()) GTEST_SKIP() << "ser2net is not installed";
  PtyDevice device;
  Ser2netServer server(device.slavePath());
  ASSERT_TRUE(server.start()) << server.failure();

  port::TApdComPort port;
  port.SetComNumber(1);
  port.SetDeviceResolver(
      [&](std::uint16_t) -> std::optional<std::string> { return server.address(); });
  QByteArray received;
  port.SetOnTrigger([&](port::TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t n) {
    for (int i = 0; i < n; ++i)
      received.append(static_cast<char>(cp.PortReadByte()));
  });
  HotplugWatch watch({}, false);
  AutoReconnect reconnect(port, watch);
  bool mayOpen = false;
  reconnect.SetMayOpen([&] { return mayOpen; });
  reconnect.SetEnabled(true);
  QSignalSpy vanished(&port, &port::TApdComPort::Vanished);
  QSignalSpy returned(&reconnect, &AutoReconnect::Reconnected);

  port.SetOpen(true);
  ASSERT_TRUE(port.Open());
  server.stop();
  ASSERT_TRUE(WaitUntil([&] { return vanished.count() == 1; }));
  EXPECT_FALSE(port.Open());
  EXPECT_TRUE(reconnect.Watching());
  ASSERT_TRUE(server.start()) << server.failure();

  // While the window keeps the port closed nothing opens, and the watch goes on.
  RunEventsFor(2500ms);
  EXPECT_FALSE(port.Open());
  EXPECT_TRUE(reconnect.Watching());

  mayOpen = true;
  ASSERT_TRUE(WaitUntil([&] { return returned.count() == 1; }, 30s));
  EXPECT_TRUE(port.Open());
  EXPECT_FALSE(reconnect.Watching());
  EXPECT_EQ(returned.front().front().toString().toStdString(), server.address());
  device.write("back\xff");
  EXPECT_TRUE(WaitUntil([&] { return received == "back\xff"; })) << received.toStdString();
  port.PortWriteText("out\xff");
  EXPECT_EQ(device.read(4, 30s), QByteArray("out\xff"));
}

}  // namespace
}  // namespace tarsimo::reconnect::testing
