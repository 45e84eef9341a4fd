// A device that sends a burst and vanishes at once, while the window is busy: every
// byte the program had read from it before it went is still counted and shown.

#include "fault_window_fixture.h"

namespace tarsimo::faults::testing {
namespace {

TEST_F(FaultWindowTest, BytesReadBeforeAVanishAreCountedAndShown) {
  Start();
  ASSERT_TRUE(form->ComPort1->Open());
  QByteArray burst;
  for (int i = 0; burst.size() < (2 << 20); ++i)
    burst += static_cast<char>('a' + i % 26);
  device->write(burst);
  // The user-interface thread is busy: it runs no event until the device has gone.
  ASSERT_TRUE(SleepUntil(
      [&] { return form->ComPort1->StagedBytes() == static_cast<std::size_t>(burst.size()); }));
  device->closeMaster();
  ASSERT_TRUE(SleepUntil([&] { return !form->ComPort1->Open(); }));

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
