// Coming back after a vanish through the real window (端口 → 自动重连): Com1's
// device vanishes and returns behind its re-pointed link, and the port reopens by
// itself; the user's own flows show that it works.
//
// - Every cycle the device vanishes (its master closes), the port closes, the
//   device comes back at the same path, and the port is open again without a click;
//   bytes the device sends then are counted and shown, and a send reaches it.
// - While the device is away a send says "串口未打开。", as it does without the
//   choice; no other box is ever shown.
// - The time from a return to the reopened port, and the CPU spent while waiting
//   for the device, are printed; only the CPU has a bar (a spinning thread shows as
//   a whole core).

#include <sys/resource.h>

#include <QAction>
#include <QSignalSpy>
#include <algorithm>
#include <iostream>

#include "app/port_return.h"
#include "app/status_bar.h"
#include "fault_window_fixture.h"
#include "reconnect/auto_reconnect.h"
#include "settings/ini_file.h"

#ifndef TARSIMO_FAULT_CYCLES
#define TARSIMO_FAULT_CYCLES 100
#endif

namespace tarsimo::faults::testing {
namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const QString kNotOpen = QStringLiteral("串口未打开。");

class ReconnectWindowTest : public FaultWindowTest {
 protected:
  app::PortReturn& Return() const { return *form->findChild<app::PortReturn*>(); }
  // The device vanishes; true once the port is closed and the window has had the
  // notice (Open() reads false before the notice is handled).
  bool Vanish() {
    QSignalSpy vanished(form->ComPort1, &port::TApdComPort::Vanished);
    device->closeMaster();
    return WaitUntil([&] { return !form->ComPort1->Open() && !vanished.isEmpty(); });
  }
};

TEST_F(ReconnectWindowTest, EveryReturnReopensThePortAndItsBytesAreShown) {
  const char* cyclesText = std::getenv("TARSIMO_FAULT_CYCLES");
  const int cycles = cyclesText ? std::atoi(cyclesText) : TARSIMO_FAULT_CYCLES;
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  Return().Entry->trigger();
  ASSERT_TRUE(Return().Reconnect().Enabled());
  ModalWatcher watcher;

  std::vector<double> msToOpen;
  double waitCpu = 0, waitWall = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE(::testing::Message() << "cycle " << cycle);
    ASSERT_TRUE(Vanish());
    if (cycle % 10 == 0) {
      EXPECT_TRUE(WaitUntil([&] {
        return form->StatusBar->PanelText(3).endsWith(QStringLiteral("，等待设备返回"));
      })) << form->StatusBar->PanelText(3).toStdString();
      // Away: a send says so, and the waiting costs nothing (once the tries that
      // follow the vanish are over).
      form->SendMemo->SetText("while away");
      Click(form->Btn_Send);
      EXPECT_EQ(watcher.Texts(), QStringList{kNotOpen});
      watcher.Clear();
      RunEventsFor(1200ms);
      const double cpu = ProcessCpuSeconds();
      const auto from = Clock::now();
      RunEventsFor(300ms);
      waitCpu += ProcessCpuSeconds() - cpu;
      waitWall += std::chrono::duration<double>(Clock::now() - from).count();
      EXPECT_FALSE(form->ComPort1->Open());
    }
    Click(form->Btn_ClearView);
    const auto returned = Clock::now();
    ReplugDevice();
    ASSERT_TRUE(WaitUntil([&] { return form->ComPort1->Open(); }));
    msToOpen.push_back(std::chrono::duration<double, std::milli>(Clock::now() - returned).count());
    EXPECT_EQ(Lamp(), portsetup::kLampOpen);
    ASSERT_TRUE(Receives("after return " + QByteArray::number(cycle) + "\r\n"));
    ASSERT_TRUE(Sends("reply " + QByteArray::number(cycle)));
  }
  EXPECT_TRUE(watcher.Seen().empty()) << watcher.Texts().join('|').toStdString();
  EXPECT_TRUE(form->StatusBar->PanelText(3).startsWith(QStringLiteral("串口已恢复：Com1")))
      << form->StatusBar->PanelText(3).toStdString();
  const double share = waitCpu / waitWall;
  EXPECT_LT(share, 0.1) << "a thread spins while the device is away";

  std::sort(msToOpen.begin(), msToOpen.end());
  std::cout << cycles << " returns; return to open port: median " << msToOpen[msToOpen.size() / 2]
            << " ms, max " << msToOpen.back() << " ms; CPU while away " << 100 * share << " %"
            << std::endl;
}

TEST_F(ReconnectWindowTest, CloseSwitchKeepsThePortClosedAndUncheckingEndsTheWatch) {
  Start();
  // Off by default: the returned device waits for the reset button, as it always has.
  ASSERT_FALSE(Return().Entry->isChecked());
  ASSERT_TRUE(Vanish());
  ReplugDevice();
  RunEventsFor(300ms);
  EXPECT_FALSE(form->ComPort1->Open());
  Click(form->Btn_Reset);
  ASSERT_TRUE(form->ComPort1->Open());

  Return().Entry->trigger();
  ASSERT_TRUE(Vanish());
  Click(form->chk_PortClose);
  ReplugDevice();
  RunEventsFor(300ms);
  EXPECT_FALSE(form->ComPort1->Open());
  Click(form->chk_PortClose);  // the switch itself opens it
  ASSERT_TRUE(form->ComPort1->Open());

  ASSERT_TRUE(Vanish());
  EXPECT_TRUE(Return().Reconnect().Watching());
  Return().Entry->trigger();
  EXPECT_FALSE(Return().Reconnect().Watching());
  ReplugDevice();
  RunEventsFor(300ms);
  EXPECT_FALSE(form->ComPort1->Open());

  Return().Entry->trigger();
  form->close();
  EXPECT_EQ(settings::IniFile(settingsPath).ReadInteger("Tarsimo", "AutoReconnect", -1), 1);
}

}  // namespace
}  // namespace tarsimo::faults::testing
