// The probe of a network serial port's server, against listeners of the test: one
// that accepts and says nothing, one that greets as a telnet server does, one that
// greets and hangs up as a server whose device is busy does, and a port nothing
// listens on.

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "reconnect/server_probe.h"
#include "support/event_pump.h"
#include "support/ser2net_server.h"

namespace tarsimo::reconnect::testing {
namespace {

using tarsimo::testing::FreeLoopbackPort;
using tarsimo::testing::WaitUntil;

std::string address(const char* scheme, std::uint16_t port) {
  return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
}

TEST(ServerProbe, ATelnetServerAnswersWithBytesARawOneByAccepting) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  QTcpServer greeting;
  ASSERT_TRUE(greeting.listen(QHostAddress::LocalHost, 0));
  std::vector<std::unique_ptr<QTcpSocket>> peers;
  QObject::connect(&greeting, &QTcpServer::newConnection, [&] {
    peers.emplace_back(greeting.nextPendingConnection());
    peers.back()->write("\xff\xfd\x2c");  // DO COM-PORT-OPTION
  });
  QTcpServer busy;  // greets, says its device is busy and hangs up
  ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&busy, &QTcpServer::newConnection, [&] {
    QTcpSocket* peer = busy.nextPendingConnection();
    peer->write("\xff\xfd\x2cPort already in use\r\n");
    peer->disconnectFromHost();
  });
  const std::uint16_t closed = FreeLoopbackPort();
  struct Case {
    std::string address;
    bool reachable;
  };
  for (const Case& c :
       {Case{address("rfc2217", greeting.serverPort()), true},
        Case{address("rfc2217", silent.serverPort()), false},
        Case{address("tcp", silent.serverPort()), true}, Case{address("rfc2217", closed), false},
        Case{address("tcp", closed), false}, Case{"tcp://127.0.0.1", false}}) {
    SCOPED_TRACE(c.address);
    ServerProbe probe;
    QSignalSpy answered(&probe, &ServerProbe::Answered);
    probe.Try(c.address);
    ASSERT_TRUE(WaitUntil([&] { return !answered.isEmpty(); }));
    EXPECT_EQ(answered.front().front().toBool(), c.reachable);
    EXPECT_EQ(answered.size(), 1);
  }
}

}  // namespace
}  // namespace tarsimo::reconnect::testing
