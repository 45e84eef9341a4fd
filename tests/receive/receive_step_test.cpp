/*
 * Feeds chosen bytes, modes and clock times to the receive step and compares the view, the counter
 * and the panel text with fixed results. The display rules sit in two tables of Case rows, and
 * Play runs each row on a fresh fixture. The arrivals of one row share a view, so each expected
 * text builds on the one before it. The remaining tests each take one property, such as the caret
 * or a failing reader.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "common/codec.h"
#include "receive/line_stamps.h"
#include "receive_fixture.h"

namespace tarsimo::receive::test {
namespace {

using namespace std::string_literals;

// Arrival modes.
constexpr ReceiveChoices kText{};
constexpr ReceiveChoices kHex{.hexGet = true};
constexpr ReceiveChoices kLines{.show = true};
constexpr ReceiveChoices kHexLines{.hexGet = true, .show = true};
constexpr ReceiveChoices kStopped{.stopShow = true};
constexpr ReceiveChoices kStoppedLines{.stopShow = true, .show = true};

// `viewAfter` is the whole view once the arrival is handled, not just what it added.
struct Arrival {
  std::string bytes;
  ReceiveChoices choices;
  std::string viewAfter;
};

struct Case {
  const char* name;
  std::string initialView;
  std::vector<Arrival> arrivals;
};

// Plays the arrivals on a view that holds `initialView`, arrival n at T(n), checking
// the view, the counter and panel 2 after each.
void Play(const Case& c) {
  SCOPED_TRACE(c.name);
  ReceiveFixture f;
  f.view.SetText(c.initialView);
  std::int32_t expectedCount = 0;
  for (const Arrival& a : c.arrivals) {
    f.choices = a.choices;
    // The clock moves before the arrival, so the first one is stamped 1 ms past the start and
    // arrival n matches T(n).
    f.clockTime = f.clockTime.addMSecs(1);
    f.Arrive(a.bytes);
    expectedCount += static_cast<std::int32_t>(a.bytes.size());
    EXPECT_EQ(f.view.Text(), a.viewAfter);
    EXPECT_EQ(f.recvCount, expectedCount);
    ASSERT_FALSE(f.panelWrites.empty());
    EXPECT_EQ(f.panelWrites.back(), RecvPanelText(expectedCount));
  }
  EXPECT_EQ(f.panelWrites.size(), c.arrivals.size()) << "one panel write per arrival";
}

// Accumulate mode inserts before a final CR LF: on "L1\r\n" the arrival "L2\r\n" gives
// "L1L2\r\n\r\n". Line-by-line mode writes the arrival and then a CR LF if the view is empty or
// ends in a break. On a last line without a break it writes the CR LF first and none after, so
// "AB" then "CD" gives "AB\r\nCD".
TEST(ReceiveStep, DisplayModesTable) {
  // The s suffix keeps the full length of a literal; without it the string would end at the first
  // zero byte, as in 00 0A FF.
  const Case cases[] = {
      {"count 0, accumulate, empty view", "", {{"", kText, ""}}},
      {"count 0, accumulate, text", "AB", {{"", kText, "AB"}}},
      {"count 0, hex accumulate", "AB", {{"", kHex, "AB"}}},
      {"count 0, line by line adds a break", "", {{"", kLines, "\r\n"}}},
      {"count 0, hex line by line", "AB", {{"", kHexLines, "AB\r\n"}}},
      {"hex of 00 0A FF", "", {{"\x00\x0A\xFF"s, kHex, "00 0A FF "}}},
      {"text keeps every byte",
       "",
       {{"\x00\x01\x7F\x80\xFF\t"s, kText, "\x00\x01\x7F\x80\xFF\t"s}}},
      {"A CR LF B puts B on a new line", "", {{"A\r\nB", kText, "A\r\nB"}}},
      {"stopped display drops for good", "", {{"12345", kStopped, ""}, {"X", kText, "X"}}},
      {"stopped and line by line shows nothing", "Q", {{"AB", kStoppedLines, "Q"}}},
      {"accumulate, empty view", "", {{"AB", kText, "AB"}}},
      {"accumulate continues the last line", "AB", {{"CD", kText, "ABCD"}}},
      {"accumulate after line by line joins before the final break",
       "",
       {{"AB", kLines, "AB\r\n"}, {"CD", kText, "ABCD\r\n"}}},
      {"accumulate with arrivals ending in CR LF",
       "",
       {{"L1\r\n", kText, "L1\r\n"},
        {"L2\r\n", kText, "L1L2\r\n\r\n"},
        {"L3\r\n", kText, "L1L2\r\nL3\r\n\r\n"}}},
      {"line by line, empty view", "", {{"AB", kLines, "AB\r\n"}, {"CD", kLines, "AB\r\nCD\r\n"}}},
      {"line by line after accumulate", "", {{"AB", kText, "AB"}, {"CD", kLines, "AB\r\nCD"}}},
      {"line by line, arrival ending in CR LF", "", {{"AB\r\n", kLines, "AB\r\n\r\n"}}},
      {"hex line by line",
       "",
       {{"AB", kHexLines, "41 42 \r\n"}, {"\x0d", kHexLines, "41 42 \r\n0D \r\n"}}},
      {"mode changes between arrivals keep earlier text",
       "",
       {{"AB", kHex, "41 42 "},
        {"CD", kText, "41 42 CD"},
        {"EF", kLines, "41 42 CD\r\nEF"},
        {"G", kHexLines, "41 42 CD\r\nEF\r\n47 "}}},
      {"a double-byte character split over two arrivals",
       "",
       {{"\xD6", kText, "\xD6"}, {"\xD0", kText, "\xD6\xD0"}}},
  };
  for (const Case& c : cases)
    Play(c);
}

// Arrival n (from 1) comes at 10:00:00.00n.
std::string T(int n) {
  return StampText(10, 0, 0, n);
}

// A stamp stands before the first character of a line and has the time of the arrival that brought
// it. Text that continues a line gets none: "L2" joins the line of T(1), while "L3" starts one
// with T(3). A CR at the end of an arrival leaves the line end open: "\nB" completes it and only B
// is stamped, but "C" after "B\r" starts a new line at once.
TEST(ReceiveStep, TimestampsInEachModeAcrossArrivals) {
  constexpr ReceiveChoices kTextT{.timestamps = true};
  constexpr ReceiveChoices kHexT{.hexGet = true, .timestamps = true};
  constexpr ReceiveChoices kLinesT{.show = true, .timestamps = true};
  constexpr ReceiveChoices kHexLinesT{.hexGet = true, .show = true, .timestamps = true};
  constexpr ReceiveChoices kStoppedT{.stopShow = true, .timestamps = true};
  // With timestamps, hex accumulate mode breaks the view's line after a complete line end: "A\r"
  // shows "41 0D ", and the break follows the "0A " of the next arrival.
  const Case cases[] = {
      {"accumulate with arrivals ending in CR LF",
       "",
       {{"L1\r\n", kTextT, T(1) + "L1\r\n"},
        {"L2\r\n", kTextT, T(1) + "L1L2\r\n\r\n"},
        {"L3\r\n", kTextT, T(1) + "L1L2\r\n" + T(3) + "L3\r\n\r\n"}}},
      {"accumulate, CR and LF in two arrivals, then a lone CR",
       "",
       {{"A\r", kTextT, T(1) + "A\r"},
        {"\nB", kTextT, T(1) + "A\r\n" + T(2) + "B"},
        {"\r", kTextT, T(1) + "A\r\n" + T(2) + "B\r"},
        {"C", kTextT, T(1) + "A\r\n" + T(2) + "B\r" + T(4) + "C"}}},
      {"line by line",
       "",
       {{"AB", kLinesT, T(1) + "AB\r\n"},
        {"C\r\nD", kLinesT, T(1) + "AB\r\n" + T(2) + "C\r\n" + T(2) + "D\r\n"}}},
      {"hex accumulate breaks the line after a received line end",
       "",
       {{"A\r", kHexT, T(1) + "41 0D "},
        {"\nB", kHexT, T(1) + "41 0D 0A \r\n" + T(2) + "42 "},
        {"C", kHexT, T(1) + "41 0D 0A \r\n" + T(2) + "42 43 "}}},
      {"hex line by line",
       "",
       {{"A\r\n", kHexLinesT, T(1) + "41 0D 0A \r\n"},
        {"B", kHexLinesT, T(1) + "41 0D 0A \r\n" + T(2) + "42 \r\n"}}},
      {"turned on and off between arrivals",
       "",
       {{"AB", kText, "AB"},
        {"C\r\nD", kTextT, "ABC\r\n" + T(2) + "D"},
        {"\r\nE", kText, "ABC\r\n" + T(2) + "D\r\nE"}}},
      {"stopped display", "", {{"AB", kStoppedT, ""}, {"C", kTextT, T(2) + "C"}}},
  };
  for (const Case& c : cases)
    Play(c);
}

TEST(ReceiveStep, OtherMessageNumbersChangeNothing) {
  ReceiveFixture f;
  f.view.SetText("AB");
  f.recvCount = 7;
  for (std::uint16_t msg : {0, 1, 32256, 32258, 65535}) {
    f.Arrive("XYZ", std::string::npos, msg);
  }
  EXPECT_EQ(f.recvCount, 7);
  EXPECT_TRUE(f.panelWrites.empty());
  EXPECT_EQ(f.view.Text(), "AB");
}

TEST(ReceiveStep, PanelReadsReceivedCount) {
  ReceiveFixture f;
  f.Arrive("AB");
  EXPECT_EQ(f.panelWrites.back(), QStringLiteral("接收：2"));
  // The receiver counts in this very variable, so a value set from outside carries on. The empty
  // arrival adds 0 but still writes the panel.
  f.recvCount = 1234567;
  f.Arrive("");
  EXPECT_EQ(f.panelWrites.back(), QStringLiteral("接收：1234567"));
}

// The starting view has 10 bytes. Accumulated text "xy" goes in at 8, so the caret stops at 10,
// before the final break; line by line it ends at 10 + 2 + 2 = 14, past the new break. The
// selection made beforehand must be neither replaced nor kept.
TEST(ReceiveStep, ShownArrivalLeavesNoSelectionAndCaretAfterText) {
  struct CaretCase {
    ReceiveChoices mode;
    std::string view;
    std::size_t caret;
  };
  // Accumulate mode writes before the final break; line-by-line mode writes the
  // line and its break.
  const CaretCase cases[] = {
      {kText, "one\r\ntwoxy\r\n", 10},
      {kHex, "one\r\ntwo78 79 \r\n", 14},
      {kLines, "one\r\ntwo\r\nxy\r\n", 14},
      {kHexLines, "one\r\ntwo\r\n78 79 \r\n", 18},
  };
  for (const CaretCase& c : cases) {
    ReceiveFixture f;
    f.view.SetText("one\r\ntwo\r\n");
    f.view.SetSelection(1, 6);
    f.choices = c.mode;
    f.Arrive("xy");
    EXPECT_EQ(f.view.Text(), c.view);
    EXPECT_EQ(f.view.SelLength(), 0u);
    EXPECT_EQ(f.view.Caret(), c.caret);
  }
  ReceiveFixture empty;
  empty.view.SelectAll();
  empty.Arrive("AB");
  EXPECT_EQ(empty.view.SelLength(), 0u);
  EXPECT_EQ(empty.view.Caret(), 2u);
}

// The second argument of Arrive lets two bytes through before the read fails. The count goes from
// 2 to 4, although a and b reach neither the view nor the panel.
TEST(ReceiveStep, ReadFailureKeepsBytesTakenCountedAndShowsNothing) {
  for (const ReceiveChoices mode : {kText, kHex, kLines}) {
    ReceiveFixture f;
    f.view.SetText("AB");
    f.choices = mode;
    f.Arrive("12");
    const std::string viewBefore = f.view.Text();
    const auto panelsBefore = f.panelWrites.size();
    f.Arrive("abcde", 2);
    EXPECT_EQ(f.recvCount, 4);
    EXPECT_EQ(f.panelWrites.size(), panelsBefore);
    EXPECT_EQ(f.view.Text(), viewBefore);
    f.Arrive("Z");  // the next trigger is handled normally
    EXPECT_EQ(f.recvCount, 5);
    EXPECT_EQ(f.panelWrites.back(), RecvPanelText(5));
  }
}

// The panel writer throws once the three bytes are counted. ComPort1Trigger has to absorb the
// exception and put a line with the lost byte count into the view in place of "abc".
TEST(ReceiveStep, FailureAfterCountingIsDroppedWithCounterKept) {
  textedit::ByteTextModel view;
  std::int32_t count = 0;
  Receiver receiver(
      view, count, [] { return ReceiveChoices{}; }, [](const QString&) { throw std::bad_alloc(); });
  std::uint8_t next = 'a';
  EXPECT_NO_THROW(receiver.ComPort1Trigger([&] { return next++; }, port::TriggerAvail, 3, 3));
  EXPECT_EQ(count, 3);
  // Memory ran out: the arrival is not shown, a line says what was lost.
  EXPECT_EQ(view.Text(), ToCp936(QStringLiteral("[已丢弃 3 字节：内存不足]")) + "\r\n");
}

// Only one more byte fits the counter, and adding all 3 would overflow a signed 32-bit value. It
// stays at the maximum while the view still receives every byte.
TEST(ReceiveStep, CounterStopsAtLargestValue) {
  ReceiveFixture f;
  f.recvCount = std::numeric_limits<std::int32_t>::max() - 1;
  f.Arrive("abc");
  EXPECT_EQ(f.recvCount, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(f.panelWrites.back(), QStringLiteral("接收：2147483647"));
  EXPECT_EQ(f.view.Text(), "abc");
}

TEST(ReceiveStep, LargestArrivalInHexMode) {
  ReceiveFixture f;
  f.choices = kHex;
  std::string bytes(8192, '\0');
  // 7 is odd, so the low byte of i * 7 runs through all 256 values before it repeats; index 37
  // gives 259, stored as 3 and shown as "03 ".
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  f.Arrive(bytes);
  const std::string text = f.view.Text();
  ASSERT_EQ(text.size(), 3u * 8192);
  static const char digits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A plain char may be signed, and a byte from 0x80 up would then give a negative index into
    // `digits`.
    const auto b = static_cast<unsigned char>(bytes[i]);
    ASSERT_EQ(text.substr(3 * i, 3), (std::string{digits[b >> 4], digits[b & 15], ' '}));
  }
  EXPECT_EQ(f.recvCount, 8192);
}

}  // namespace
}  // namespace tarsimo::receive::test
