// The real window over a network serial port: Com1 mapped in the settings file to
// ser2net, which bridges a pseudo-terminal of the test. Everything above the port
// behaves as with a local device: counts, the view, the lamp, the vanish notice and
// the reset.
#include <QTest>

#include "app/commmain.h"
#include "app/shape.h"
#include "app/status_bar.h"
#include "portsetup/port_reopen.h"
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
using tarsimo::testing::Ser2netServer;
using tarsimo::testing::WaitUntil;

class NetPortWindowTest : public tarsimo::testing::WindowTest {
 protected:
  void SetUp() override {
    if (!Ser2netServer::Installed()) GTEST_SKIP() << "ser2net is not installed";
    server = std::make_unique<Ser2netServer>(device.slavePath());
    ASSERT_TRUE(server->start()) << server->failure();
    MapPort(1, server->address());
  }

  PtyDevice device;
  std::unique_ptr<Ser2netServer> server;
};

TEST_F(NetPortWindowTest, ReceivesSendsLosesAndResetsAsWithALocalDevice) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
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
  EXPECT_TRUE(WaitUntil([&] { return form->StatusBar->PanelText(2) == "接收：4"; }));
}

}  // namespace
}  // namespace tarsimo::app::testing
