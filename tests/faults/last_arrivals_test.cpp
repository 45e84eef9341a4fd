// A device that sends a burst and vanishes at once, while the window is busy: every
// byte the program had read from it before it went is still counted and shown.

#include <QThread>

#include "fault_window_fixture.h"

namespace tarsimo::faults::testing {
namespace {

// Runs no event until `done` holds, as a busy user-interface thread.
bool WaitBusy(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms)
    QThread::msleep(1);
  return done();
}

TEST_F(FaultWindowTest, BytesReadBeforeAVanishAreCountedAndShown) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  QByteArray burst;
  for (int i = 0; burst.size() < (2 << 20); ++i)
    burst += static_cast<char>('a' + i % 26);
  device->write(burst);
  ASSERT_TRUE(WaitBusy(
      [&] { return form->ComPort1->StagedBytes() == static_cast<std::size_t>(burst.size()); }));
  device->closeMaster();
  ASSERT_TRUE(WaitBusy([&] { return !form->ComPort1->Open(); }));

  EXPECT_TRUE(WaitUntil([&] { return form->RecvCount == burst.size(); }))
      << form->RecvCount << " of " << burst.size() << " bytes counted";
  QByteArray shown = QByteArray::fromStdString(form->Memo_Show->Text());
  shown.replace("\r\n", "");
  EXPECT_TRUE(shown == burst) << shown.size() << " bytes shown";
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_TRUE(WaitUntil([&] { return Lamp() == portsetup::kLampClosed; }));

  // Back behind the link, it opens with the reset button and receives afresh.
  ReplugDevice();
  Click(form->Btn_Reset);
  ASSERT_TRUE(form->ComPort1->Open());
  EXPECT_TRUE(Receives("again"));
}

}  // namespace
}  // namespace tarsimo::faults::testing
