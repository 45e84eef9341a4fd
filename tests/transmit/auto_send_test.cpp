/*
 * Drives the automatic-send check box handler with a real QTimer, whose timeout counts a tick and
 * then calls the sender's timer handler. The interval is checked on both sides, as AutoSendTimer's
 * unsigned value and as the int that QTimer got. Ticks arrive only while events are handled, so
 * the tests wait by pumping events.
 */
#include "transmit/auto_send.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <limits>

#include "common/int_convert.h"
#include "send_fixture.h"
#include "support/event_pump.h"

namespace tarsimo::transmit::test {
namespace {

class AutoSendTest : public SendTest {
 protected:
  AutoSendTest() {
    QObject::connect(&qtTimer, &QTimer::timeout, [this] {
      ++ticks;
      sender.Timer_AutoSendTimer();
    });
  }
  void Check(std::string_view text) { CB_AutoSendClick(true, text, timer, sender); }
  // The text is no number, so unchecking would throw if it read the interval.
  void Uncheck() { CB_AutoSendClick(false, "ignored", timer, sender); }

  QTimer qtTimer;
  // Built from qtTimer, so it has to be declared after it.
  AutoSendTimer timer{qtTimer};
  int ticks = 0;
};

TEST_F(AutoSendTest, IntervalReadOnlyWhenTheBoxBecomesChecked) {
  Check("1000");
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_TRUE(qtTimer.isActive());
  EXPECT_EQ(qtTimer.interval(), 1000);
  Uncheck();
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(qtTimer.isActive());
  Check("500");
  EXPECT_EQ(qtTimer.interval(), 500);
  Uncheck();
  // Leading zeros do not make the number octal: the result is 50, not 40.
  Check("0050");
  EXPECT_EQ(timer.Interval(), 50u);
}

TEST_F(AutoSendTest, IntervalZeroNeverTicks) {
  Check("0");
  // The box counts as enabled while the QTimer stays stopped; a running QTimer of interval 0 would
  // fire on every pass of the event loop.
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(qtTimer.isActive());
  tarsimo::testing::RunEventsFor(200ms);
  EXPECT_EQ(ticks, 0);
}

TEST_F(AutoSendTest, BadIntervalLeavesTheTimerOff) {
  for (const std::string text : {"", "12345678901", "2147483648", "1 000"}) {
    SCOPED_TRACE(text);
    try {
      Check(text);
      FAIL() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
    EXPECT_FALSE(timer.Enabled());
    EXPECT_FALSE(qtTimer.isActive());
  }
}

TEST_F(AutoSendTest, NegativeIntervalIsHeldAtTheLongestQtTimer) {
  Check("-5");
  // -5 taken as unsigned 32 bits is 4294967296 - 5 = 4294967291, more than QTimer's int can hold.
  EXPECT_EQ(timer.Interval(), 4294967291u);
  EXPECT_EQ(qtTimer.interval(), std::numeric_limits<int>::max());
}

TEST_F(AutoSendTest, EveryTickSendsAndThePortClosedShowsItsBox) {
  box = "x";
  Check("50");
  ASSERT_TRUE(tarsimo::testing::WaitUntil([&] { return ticks >= 3; }));
  // The port is still closed, so each tick shows one box. The fixture's autoSendOff only counts
  // its calls, which is why the timer keeps ticking here.
  EXPECT_EQ(static_cast<int>(messages.size()), ticks);
  Uncheck();
  const int ticksWhenOff = ticks;
  tarsimo::testing::RunEventsFor(150ms);
  EXPECT_EQ(ticks, ticksWhenOff);

  OpenPort();
  Check("50");
  ASSERT_TRUE(tarsimo::testing::WaitUntil([&] { return sendCount >= 2; }));
  Uncheck();
  tarsimo::testing::RunEventsFor(100ms);
  EXPECT_EQ(Line(static_cast<std::size_t>(sendCount)), QByteArray(sendCount, 'x'));
}

}  // namespace
}  // namespace tarsimo::transmit::test
