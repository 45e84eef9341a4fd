// How sends that meet each other are kept bounded: ticks during a send wait for it
// (at most one), ticks during a "串口未打开。" box are skipped, clicks nest up to a
// fixed depth and wait beyond it; a stop ends them all, the user's stop counting
// what went.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "send_fixture.h"

namespace tarsimo::transmit::test {
namespace {

TEST_F(SendTest, TickDuringASendRunsOnceAfterIt) {
  OpenPort();
  box = "outer";
  std::string line;
  bool ticked = false;
  onEvents = [&] {
    line += DrainedLine().toStdString();
    if (ticked) return;
    ticked = true;
    box = "tick!";
    for (int i = 0; i < 3; ++i)
      sender.Timer_AutoSendTimer();  // missed ticks are not made up
    EXPECT_EQ(sender.Deferred(), 1u);
    EXPECT_EQ(sender.Depth(), 1);
  };
  sender.Btn_SendClick();
  line += DrainedLine(Rest(10, line.size())).toStdString();
  EXPECT_EQ(line, "outertick!");
  EXPECT_EQ(panel1, (std::vector<QString>{SendPanelText(5), SendPanelText(10)}));
  EXPECT_EQ(sender.Deferred(), 0u);
  EXPECT_EQ(sender.Depth(), 0);
}

TEST_F(SendTest, SwitchingAutomaticSendingOffDropsAWaitingTick) {
  OpenPort();
  box = "outer";
  bool ticked = false;
  onEvents = [&] {
    if (ticked) return;
    ticked = true;
    sender.Timer_AutoSendTimer();
    sender.DropPendingTick();
  };
  sender.Btn_SendClick();
  EXPECT_EQ(DrainedLine(5), QByteArray("outer"));
  EXPECT_EQ(sendCount, 5);
}

TEST_F(SendTest, TicksWhileTheNotOpenBoxStandsAreSkipped) {
  box = "x";
  int ticksInBox = 0;
  onMessage = [&](const QString&) {
    for (; ticksInBox < 5; ++ticksInBox)
      sender.Timer_AutoSendTimer();
  };
  sender.Timer_AutoSendTimer();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(sender.Deferred(), 0u);
  sender.Timer_AutoSendTimer();  // the next tick after the box tries again
  EXPECT_EQ(messages.size(), 2u);
  ticksInBox = 0;
  sender.Btn_SendClick();  // also a click's box
  EXPECT_EQ(messages.size(), 3u);
}

// Automatic sending switches itself off before its box, and a tick that meets the
// box of a click only switches it off; a click shows its box whatever the switch.
TEST_F(SendTest, AutomaticSendingMeetingAClosedPortSwitchesItselfOff) {
  box = "x";
  std::vector<int> offsAtBox;
  bool tickInBox = false;
  onMessage = [&](const QString&) {
    offsAtBox.push_back(autoSendOffs);
    if (tickInBox) sender.Timer_AutoSendTimer();
  };
  sender.Timer_AutoSendTimer();
  EXPECT_EQ(offsAtBox, std::vector<int>{1});
  tickInBox = true;
  sender.Btn_SendClick();
  EXPECT_EQ(offsAtBox, (std::vector<int>{1, 1}));
  EXPECT_EQ(autoSendOffs, 2);
  EXPECT_EQ(messages.size(), 2u) << "no second box over the click's";

  OpenPort();
  sender.Timer_AutoSendTimer();
  EXPECT_EQ(Line(1), QByteArray("x"));
  EXPECT_EQ(autoSendOffs, 2);
}

TEST_F(SendTest, ClicksNestUpToAFixedDepthAndWaitBeyond) {
  OpenPort();
  box = "x";
  int clicks = 0;
  int deepest = 0;
  onEvents = [&] {
    deepest = std::max(deepest, sender.Depth());
    if (clicks < 12) {
      ++clicks;
      sender.Btn_SendClick();
    }
  };
  sender.Btn_SendClick();
  EXPECT_EQ(deepest, kMaxSendDepth);
  EXPECT_EQ(sendCount, 13) << "no click lost";
  EXPECT_EQ(Line(13), QByteArray(13, 'x'));
  EXPECT_EQ(sender.Depth(), 0);
}

TEST_F(SendTest, FailedSendEndsUncountedAndDropsWhatWaits) {
  OpenPort();
  box = std::string(20, 'a');
  bool done = false;
  onEvents = [&] {
    if (done) return;
    done = true;
    sender.Timer_AutoSendTimer();
    // The device goes away; the next piece's opening fails.
    port.SetOpen(false);
    port.SetDeviceResolver([](std::uint16_t) { return std::nullopt; });
  };
  EXPECT_THROW(sender.Btn_SendClick(), port::EBadId);
  EXPECT_EQ(sendCount, 0);
  EXPECT_TRUE(panel1.empty());
  EXPECT_EQ(sender.Deferred(), 0u);
  EXPECT_EQ(sender.Depth(), 0);
}

// The window closing in the middle of nested sends, with a tick waiting.
TEST_F(SendTest, StopEndsEverySendAtItsNextPieceAndStartsNoMore) {
  OpenPort();
  box = std::string(64, 'a');
  std::string line;
  int runs = 0;
  onEvents = [&] {
    line += DrainedLine().toStdString();
    if (++runs == 1) {
      sender.Timer_AutoSendTimer();
      box = std::string(48, 'b');
      sender.Btn_SendClick();
    } else if (runs == 2) {
      sender.Stop();
      EXPECT_EQ(sender.Deferred(), 0u);
    }
  };
  sender.Btn_SendClick();
  line += DrainedLine().toStdString();
  EXPECT_EQ(line, std::string(16, 'a') + std::string(16, 'b'));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(sendCount, 0);
  EXPECT_TRUE(panel1.empty());
  EXPECT_EQ(sender.Depth(), 0);
  EXPECT_FALSE(sender.Busy());

  sender.Btn_SendClick();
  sender.Timer_AutoSendTimer();
  port.SetOpen(false);
  sender.Btn_SendClick();
  EXPECT_TRUE(Line().isEmpty());
  EXPECT_TRUE(messages.empty()) << "no send starts, not even to say the port is closed";
  EXPECT_EQ(runs, 2);
}

// The user's stop, between pieces (text and hexadecimal) and while a send waits for
// room: each send under way ends at its next piece, counted by the characters of
// the text its queued pieces came from; what waits is dropped; later sends go on.
TEST_F(SendTest, InterruptEndsTheSendsCountingWhatWent) {
  struct Case {
    const char* name;
    bool hex;
    std::string text;
    std::string line;
    std::int32_t counted;
  };
  const std::string pairs = Repeat("0a ", 20);  // 16 pairs, 32 digits, are 47 characters
  const Case cases[] = {
      {"text", false, std::string(40, 'a'), std::string(32, 'a'), 32},
      {"hexadecimal", true, pairs, std::string(16, '\x0a'), 47},
  };
  OpenPort();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sendCount = 0;
    panel1.clear();
    box = c.text;
    hex = c.hex;
    std::string line;
    int runs = 0;
    onEvents = [&] {
      line += DrainedLine().toStdString();
      if (++runs == 2) {
        sender.Timer_AutoSendTimer();
        sender.Interrupt();
        EXPECT_EQ(sender.Deferred(), 0u);
      }
    };
    sender.Btn_SendClick();
    line += DrainedLine().toStdString();
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(sendCount, c.counted);
    EXPECT_EQ(panel1, std::vector<QString>{SendPanelText(c.counted)});
    EXPECT_FALSE(sender.Busy());
  }

  onEvents = [] { QCoreApplication::processEvents(); };
  const std::size_t filler = tarsimo::testing::HoldOutputBuffer(port, 16);
  sendCount = 0;
  hex = false;
  box = std::string(40, 'b');
  onWait = [&](int ms) {
    if (ms == kPollStepMs) sender.Interrupt();
  };
  sender.Btn_SendClick();
  EXPECT_EQ(sendCount, 16) << "the wait for room ended";
  const QByteArray held = device.read(filler + 16, 30s);
  EXPECT_EQ(held.mid(static_cast<qsizetype>(filler)), QByteArray(16, 'b'));
  onWait = nullptr;
  box = "after";
  sender.Btn_SendClick();
  EXPECT_EQ(DrainedLine(5), QByteArray("after"));
  EXPECT_EQ(sendCount, 21);
}

}  // namespace
}  // namespace tarsimo::transmit::test
