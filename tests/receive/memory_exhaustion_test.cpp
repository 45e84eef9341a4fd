#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "common/codec.h"
#include "failing_allocator.h"
#include "receive_fixture.h"

namespace tarsimo::receive::test {
namespace {

// The lines of `text` by the view's rule, counted independently of the model.
std::size_t LinesOf(const std::string& text) {
  std::size_t breaks = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') ++breaks;
  }
  const bool endsWithBreak = text.size() >= 2 && text.ends_with("\r\n");
  return breaks + (!text.empty() && !endsWithBreak ? 1 : 0);
}

// Runs out of memory at each allocation of one arrival in turn: the arrival is
// dropped or shown whole, never half, and a dropped one leaves a line that says so;
// the view stays consistent and takes the next arrival as usual, on the line after
// that marker.
TEST(ReceiveStep, MemoryRunningOutAtAnyStepDropsTheArrival) {
  const std::string longLine(100000, 'L');
  const std::string before = "AB\r\n" + longLine + "\r\n";
  const std::string marked = before + ToCp936(QStringLiteral("[已丢弃 2 字节：内存不足]")) + "\r\n";
  struct Case {
    const char* name;
    ReceiveChoices choices;
    std::string shown;  // the view once the arrival "xy" is shown
  };
  const Case cases[] = {
      {"accumulate", {}, "AB\r\n" + longLine + "xy\r\n"},
      {"line by line", {.show = true}, before + "xy\r\n"},
      {"hex line by line", {.hexGet = true, .show = true}, before + "78 79 \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t n = 0;; ++n) {
      ReceiveFixture f;
      f.view.SetText(before);
      f.choices = c.choices;
      const std::string bytes = "xy";
      std::size_t next = 0;
      const Receiver::ByteSource source = [&] { return static_cast<std::uint8_t>(bytes[next++]); };
      FailAllocation(n);
      f.receiver.ComPort1Trigger(source, port::TriggerAvail, 2, 2);
      const bool failed = StopFailingAllocations();
      const std::string text = f.view.Text();
      if (!failed) {
        EXPECT_EQ(text, c.shown);
        break;
      }
      SCOPED_TRACE(testing::Message() << "allocation " << n << " failed");
      EXPECT_TRUE(text == before || text == c.shown || text == marked);
      EXPECT_EQ(f.view.LineCount(), LinesOf(text));
      EXPECT_EQ(f.view.Size(), text.size());
      EXPECT_TRUE(f.recvCount == 0 || f.recvCount == 2);
      f.Arrive("z");
      EXPECT_NE(f.view.Text().find(c.choices.hexGet ? "7A " : "z"), std::string::npos);
      if (text == marked) {
        EXPECT_EQ(f.view.Text(), marked + (c.choices.hexGet ? "7A \r\n"
                                           : c.choices.show ? "z\r\n"
                                                            : "z"));
      }
      EXPECT_EQ(f.view.LineCount(), LinesOf(f.view.Text()));
      ASSERT_LT(n, 1000u);
    }
  }
}

}  // namespace
}  // namespace tarsimo::receive::test
