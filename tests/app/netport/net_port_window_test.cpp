// The real window over a network serial port: Com1 mapped in the settings file to
// ser2net, which bridges a pseudo-terminal of the test. Everything above the port
// behaves as with a local device: counts, the view, the lamp, the vanish notice,
// the reset and automatic reconnection.
#include <sys/resource.h>

#include <QAction>
#include <QTest>

#include "app/commmain.h"
#include "app/port_return.h"
#include "app/shape.h"
#include "app/status_bar.h"
#include "portsetup/port_reopen.h"
#include "reconnect/auto_reconnect.h"
#include "support/event_pump.h"
#include "support/modal_watcher.h"
#include "support/pty_device.h"
#include "support/ser2net_server.h"
#include "support/window_fixture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

using tarsimo::testing::ModalWatcher;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::RunEventsFor;
using tarsimo::testing::Ser2netServer;
using tarsimo::testing::WaitUntil;
using namespace std::chrono_literals;

// Checks that the window counts, sends, reports a loss and recovers when its port is a network
// connection whose server comes and goes. Bytes written to the test's PtyDevice pass through the
// ser2net process to the window, and sent bytes take the same way back. The fixture owns the
// server, so a test can kill, stop and restart it while the window stays up. ProcessCpuSeconds
// adds the user and system time of the whole process, all threads included, and the reconnection
// test compares its growth with elapsed time.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class NetPortWindowTest : public tarsimo::testing::WindowTest {
 protected:
  void SetUp() override {
    if (!Ser2netServer::Installed()) GTEST_SKIP() << "ser2net is not installed";
    server = std::make_unique<Ser2netServer>(device.slavePath());
    ASSERT_TRUE(server->start()) << server->failure();
    // The address comes from the running server, and the mapping has to be in the settings before
    // a test calls Start().
    MapPort(1, server->address());
  }

  // Declared before the server, which is given its path: members are destroyed in reverse order,
  // so the pseudo-terminal outlives the process bridging it.
  PtyDevice device;
  std::unique_ptr<Ser2netServer> server;
};

TEST_F(NetPortWindowTest, ReceivesSendsLosesAndResetsAsWithALocalDevice) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  // The explicit length and the byte 0xff check that a value outside ASCII crosses the link
  // unchanged and counts as one byte, making three in all.
  device.write(QByteArray("AB\xff", 3));
  EXPECT_TRUE(WaitUntil([&] { return form->StatusBar->PanelText(2) == "接收：3"; }))
      << form->StatusBar->PanelText(2).toStdString();
  EXPECT_EQ(form->Memo_Show->Text(), "AB\xff");

  form->SendMemo->SetText("hi\xff");
  Click(form->Btn_Send);
  EXPECT_EQ(device.read(3, std::chrono::seconds(30)), QByteArray("hi\xff", 3));

  const QString notice = "串口已断开：Com1 (" + QString::fromStdString(server->address()) + ")";
  server->kill();
  EXPECT_TRUE(WaitUntil([&] { return form->StatusBar->PanelText(3) == notice; }))
      << form->StatusBar->PanelText(3).toStdString();
  EXPECT_TRUE(WaitUntil([&] { return Lamp() == portsetup::kLampClosed; }));

  {  // while the server is down, the reset says so and names the address
    ModalWatcher watcher;
    Click(form->Btn_Reset);
    ASSERT_EQ(watcher.Texts().size(), 1);
    EXPECT_TRUE(
        watcher.Texts().front().startsWith(QString::fromUtf8(portsetup::kPortFailedMessage)));
    EXPECT_TRUE(watcher.Texts().front().contains(QString::fromStdString(server->address())))
        << watcher.Texts().front().toStdString();
  }
  ASSERT_TRUE(server->start()) << server->failure();
  Click(form->Btn_Reset);
  EXPECT_TRUE(LampLimeSoon());
  device.write("C");
  // Neither the loss nor the reset zeroes the counter: the three bytes from before and this one
  // make 4.
  EXPECT_TRUE(WaitUntil([&] { return form->StatusBar->PanelText(2) == "接收：4"; }));
}

TEST_F(NetPortWindowTest, WithAutomaticReconnectionTheReturnedServerReopensThePort) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  PortReturn& portReturn = *form->findChild<PortReturn*>();
  portReturn.Entry->trigger();
  ASSERT_TRUE(portReturn.Reconnect().Enabled());

  server->stop();
  EXPECT_TRUE(WaitUntil([&] {
    return form->StatusBar->PanelText(3).endsWith(QStringLiteral("，等待设备返回"));
  })) << form->StatusBar->PanelText(3).toStdString();
  // Away: one refused connection a second, and no thread spins meanwhile.
  const double cpu = ProcessCpuSeconds();
  const auto from = std::chrono::steady_clock::now();
  RunEventsFor(2500ms);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  // The time really elapsed is the divisor, since the event loop may overrun its 2500 ms. A
  // spinning thread would bring the ratio near 1, while the limit allows about 0.25 s of processor
  // time in 2.5 s.
  EXPECT_LT((ProcessCpuSeconds() - cpu) / wall, 0.1) << "a thread spins while the server is away";
  EXPECT_FALSE(form->ComPort1->Open());

  ASSERT_TRUE(server->start()) << server->failure();
  // Btn_Reset is not clicked here, so the lamp can light again only through the automatic
  // reconnection.
  EXPECT_TRUE(LampLimeSoon());
  EXPECT_TRUE(form->StatusBar->PanelText(3).startsWith(QStringLiteral("串口已恢复：Com1")))
      << form->StatusBar->PanelText(3).toStdString();
  device.write("back");
  EXPECT_TRUE(WaitUntil([&] { return form->StatusBar->PanelText(2) == "接收：4"; }))
      << form->StatusBar->PanelText(2).toStdString();
}

}  // namespace
}  // namespace tarsimo::app::testing
