// The receive view's capacity: where a full view is cut, and that the view stays a
// suffix of what arrived in every display mode.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "receive/view_capacity.h"
#include "receive/view_cut.h"
#include "receive_fixture.h"
#include "support/receive_display_model.h"

namespace tarsimo::receive::test {
namespace {

using tarsimo::testing::Modes;
using tarsimo::testing::ShowArrival;

TEST(ViewCapacity, DefaultIsHalfThePhysicalMemoryUpTo4GiB) {
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  EXPECT_EQ(DefaultReceiveCapacity(24 * GiB), 4 * GiB);
  EXPECT_EQ(DefaultReceiveCapacity(6 * GiB), 3 * GiB);
  EXPECT_EQ(DefaultReceiveCapacity(std::nullopt), 4 * GiB);
  EXPECT_EQ(DefaultReceiveCapacity(1000), kMinCapacity);
  EXPECT_EQ(DefaultReceiveCapacity(), DefaultReceiveCapacity(PhysicalMemoryBytes()));
  EXPECT_TRUE(PhysicalMemoryBytes().has_value());

  EXPECT_EQ(MemTotalBytes("MemTotal:       24531596 kB\nMemFree: 1 kB\n"),
            std::uint64_t{24531596} * 1024);
  EXPECT_EQ(MemTotalBytes("SwapTotal: 5 kB\nMemTotal: 8 kB\n"), 8192u);
  EXPECT_EQ(MemTotalBytes("XMemTotal: 8 kB\n"), std::nullopt);
  EXPECT_EQ(MemTotalBytes("MemTotal: lots\n"), std::nullopt);
  EXPECT_EQ(MemTotalBytes(""), std::nullopt);
}

TEST(ViewCapacity, CutFallsWhereALineStarts) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t needed;
    std::size_t cut;
  };
  const std::string hex = "41 42 43 44 45 46 ";
  const Case cases[] = {
      {"after CR LF", "ab\r\ncd\r\nef", 1, 4},
      {"a line start itself", "ab\r\ncd\r\nef", 4, 4},
      {"not between CR and LF", "ab\r\ncd\r\nef", 3, 4},
      {"after a lone LF", "ab\ncd", 1, 3},
      {"after a lone CR", "ab\rcd", 1, 3},
      {"a break at the very end", "abcd\r\n", 2, 6},
      {"hex: after a blank", hex, 4, 6},
      {"hex: a blank right before", hex, 6, 6},
      {"no blank: a whole character", "a\xB0\xA1\xB0\xA1", 2, 3},
      {"all of it", "ab\r\ncd", 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    textedit::ByteTextModel view;
    view.SetText(c.text);
    EXPECT_EQ(CutForRoom(view, c.needed, {}), c.cut);
  }
  // Rows of 4 cells over hex text: the first row start after a blank.
  textedit::ByteTextModel view;
  view.SetText(hex);
  const RowStartFinder rows = [](std::size_t p) { return (p + 3) / 4 * 4; };
  EXPECT_EQ(CutForRoom(view, 1, rows), 12u);
  EXPECT_EQ(CutForRoom(view, 13, rows), 16u);  // no blank within reach: the next row
}

// Random arrivals of text with line breaks, lone CR and LF and Chinese bytes, and of
// hex text, through a view of 64 KiB: after each, the view is the end of what the
// display modes would have shown, starting at a line start (in hex accumulate mode,
// after a blank), never above the capacity; the notice comes once per filling.
TEST(ViewCapacity, ViewStaysASuffixCutAtALineStartInEveryMode) {
  const Modes modes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Modes m : modes) {
    SCOPED_TRACE(::testing::Message() << "hex " << m.hex << " line by line " << m.lineByLine);
    ReceiveFixture f;
    std::vector<QString> notices;
    f.receiver.SetNoticeWriter([&](const QString& text) { notices.push_back(text); });
    f.receiver.SetCapacity(1000);  // raised to the least capacity
    ASSERT_EQ(f.receiver.Capacity(), kMinCapacity);
    f.choices = {.hexGet = m.hex, .show = m.lineByLine};
    std::mt19937 rng(5);
    static constexpr char kAlphabet[] = "abcdefgh\r\n\r\n\n\r\xB0\xA1";
    std::string all;  // everything the modes would have shown, uncut
    for (int i = 0; i < 1500; ++i) {
      std::string bytes(1 + rng() % (i % 50 == 0 ? 8192 : 300), ' ');
      for (char& c : bytes)
        c = kAlphabet[rng() % 15];
      f.Arrive(bytes);
      ShowArrival(all, bytes, m);
      const std::string shown = f.view.Text();
      ASSERT_LE(shown.size(), kMinCapacity) << i;
      ASSERT_TRUE(all.ends_with(shown)) << i;
      const std::size_t cut = all.size() - shown.size();
      if (cut > 0) {
        const char before = all[cut - 1];
        const bool lineStart = before == '\n' || (before == '\r' && all[cut] != '\n');
        ASSERT_TRUE(m.hex && !m.lineByLine ? before == ' ' : lineStart) << i;
        ASSERT_GT(shown.size(), kMinCapacity / 2) << i;
      }
      ASSERT_NO_THROW(f.view.Check());
    }
    EXPECT_GT(all.size(), 3 * kMinCapacity);
    EXPECT_EQ(notices, std::vector<QString>{QStringLiteral("接收区已满，最早的数据已丢弃")});
    // A view emptied fills anew and is told again.
    f.view.Clear();
    while (notices.size() < 2 && f.view.Size() < 2 * kMinCapacity)
      f.Arrive(std::string(4000, 'x') + "\r\n");
    EXPECT_EQ(notices.size(), 2u);
  }
}

TEST(ViewCapacity, SmallerCapacityCutsTheViewAtOnce) {
  ReceiveFixture f;
  std::string all;
  for (int i = 0; i < 20000; ++i)
    all += "line " + std::to_string(i) + "\r\n";
  f.view.SetText(all);
  std::vector<QString> notices;
  f.receiver.SetNoticeWriter([&](const QString& text) { notices.push_back(text); });
  f.receiver.SetCapacity(kMinCapacity);
  const std::string shown = f.view.Text();
  EXPECT_LE(shown.size(), kMinCapacity);
  EXPECT_TRUE(all.ends_with(shown));
  EXPECT_TRUE(shown.starts_with("line "));
  EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace tarsimo::receive::test
