// Find over texts of several chunks: matches across chunk ends, needles that make a
// naive search slow, candidates turned down on character boundaries, and windows.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model_reference.h"
#include "textedit/model/byte_text_model.h"
#include "textedit/model/chunk_store.h"

namespace tarsimo::textedit {
namespace {

constexpr std::size_t kChunk = ChunkStore::kDefaultChunkCapacity;

std::string Placed(std::size_t size, std::size_t at, const std::string& needle) {
  std::string text(size, 'x');
  text.replace(at, needle.size(), needle);
  return text;
}

TEST(ByteTextModelFindLarge, MatchesAcrossChunkEnds) {
  const std::string shortNeedle = "ABCDEF";
  std::string longNeedle(300, 'q');  // longer than memmem's short-needle path
  longNeedle.back() = 'Q';
  for (const std::string& needle : {shortNeedle, longNeedle, std::string("Z")}) {
    for (const std::size_t border : {kChunk, 2 * kChunk, 3 * kChunk}) {
      for (const std::size_t before : {std::size_t{1}, needle.size() / 2, needle.size() - 1,
                                       needle.size(), needle.size() + 1}) {
        if (before == 0) continue;
        const std::size_t at = border - before;
        SCOPED_TRACE(std::to_string(needle.size()) + " bytes at " + std::to_string(at));
        ByteTextModel m;
        m.SetText(Placed(4 * kChunk + 100, at, needle));
        EXPECT_EQ(m.Find(needle, 0), at);
        EXPECT_EQ(m.Find(needle, at), at);
        EXPECT_EQ(m.Find(needle, at + 1), std::nullopt);
      }
    }
  }
}

TEST(ByteTextModelFindLarge, NeedleThatAlmostMatchesEverywhere) {
  const std::string needle = std::string(254, 'a') + "b";
  const std::string run(4 << 20, 'a');
  ByteTextModel m;
  m.SetText(run);
  EXPECT_EQ(m.Find(needle, 0), std::nullopt);
  m.SetText(run + "b");
  EXPECT_EQ(m.Find(needle, 0), run.size() - 254);
  m.SetText(needle + run);
  EXPECT_EQ(m.Find(needle, 0), 0u);
  EXPECT_EQ(m.Find(needle, 1), std::nullopt);
  std::string late = run;
  late.replace(3 << 20, needle.size(), needle);
  m.SetText(late);
  EXPECT_EQ(m.Find(needle, 0), std::size_t{3} << 20);

  // The needle's rarest byte ("b") is everywhere, a byte short of a match each time.
  const std::string period = std::string(127, 'a') + "b";
  const std::string both = std::string(127, 'a') + "b" + std::string(128, 'a');
  std::string periodic;
  while (periodic.size() < (std::size_t{2} << 20))
    periodic += period;
  m.SetText(periodic);
  EXPECT_EQ(m.Find(both, 0), std::nullopt);
  m.SetText(periodic + "a" + std::string(period.size() - 1, 'a'));
  EXPECT_EQ(m.Find(both, 0), periodic.size() - period.size());
}

TEST(ByteTextModelFindLarge, CandidatesTurnedDownOnTrailBytes) {
  // Every "A" is the trail byte of a double-byte character but the last, so the
  // search turns down one candidate every two bytes, far past its byte-wise stretch.
  std::string text;
  for (int i = 0; i < 100000; ++i)
    text +=
        "\xB0"
        "A";
  ByteTextModel m;
  m.SetText(text + "A");
  EXPECT_EQ(m.Find("A", 0), text.size());
  EXPECT_EQ(m.Find("\xB0"
                   "AA",
                   0),
            text.size() - 2);
}

TEST(ByteTextModelFindLarge, WindowByWindowFindsWhatOneSearchFinds) {
  std::mt19937 rng(7);
  std::string text(3 * kChunk + 500, ' ');
  for (char& c : text)
    c = "ab\xB0\xA1\r\n"[rng() % 6];
  const Reference ref(text);
  ByteTextModel m;
  m.SetText(text);
  for (const std::string needle : {"ab", "aab",
                                   "\xB0\xA1"
                                   "a",
                                   "\r\nab"}) {
    for (const std::size_t window : {std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
      std::optional<std::size_t> found;
      std::size_t from = 100;
      while (!found && from < text.size()) {
        found = m.Find(needle, from, from + window);
        from += window;
      }
      EXPECT_EQ(found, ref.Find(needle, 100)) << testing::PrintToString(needle) << " " << window;
      EXPECT_EQ(m.Find(needle, 100), ref.Find(needle, 100));
    }
  }
}

}  // namespace
}  // namespace tarsimo::textedit
