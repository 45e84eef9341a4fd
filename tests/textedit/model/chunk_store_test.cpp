// The chunk store with tiny chunks, so that every write crosses chunk borders:
// random writes checked against a plain string.

#include "textedit/model/chunk_store.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "model_reference.h"

namespace tarsimo::textedit {
namespace {

void ExpectSame(const ChunkStore& store, const std::string& text, std::size_t capacity) {
  ASSERT_EQ(store.Size(), text.size());
  std::string read;
  while (read.size() < text.size()) {
    const std::string_view piece = store.PieceAt(read.size());
    ASSERT_FALSE(piece.empty());
    ASSERT_LE(piece.size(), capacity);
    read.append(piece);
  }
  ASSERT_EQ(read, text);
  const std::vector<std::size_t> lfs = Reference(text).Breaks();
  ASSERT_EQ(store.BreakCount(), lfs.size());
  for (std::size_t j = 0; j < lfs.size(); ++j)
    ASSERT_EQ(store.BreakLf(j), lfs[j]) << j;
  std::size_t before = 0;
  for (std::size_t p = 0; p <= text.size() + 1; ++p) {
    ASSERT_EQ(store.BreaksBefore(p), before) << p;
    if (before < lfs.size() && lfs[before] == p) ++before;
  }
  // Neighbours together hold more than one chunk: chunks stay more than half full.
  ASSERT_LE(store.ChunkCount(), 2 * text.size() / capacity + 1);
}

TEST(ChunkStore, RandomWritesAcrossTinyChunks) {
  for (std::size_t capacity : {4, 5, 16}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE("capacity " + std::to_string(capacity) + " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      auto uniform = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(rng);
      };
      auto randomText = [&](std::size_t most) {
        std::string s(uniform(most), ' ');
        for (char& c : s)
          c = "\r\nab"[uniform(3)];
        return s;
      };
      ChunkStore store(capacity);
      std::string text;
      for (int step = 0; step < 400; ++step) {
        const std::size_t p = uniform(text.size());
        std::size_t r = uniform(3) == 0 ? uniform(text.size() - p) : uniform(2);
        r = std::min(r, text.size() - p);
        if (uniform(4) == 0) {  // appending, the common case
          const std::string s = randomText(3 * capacity);
          store.Replace(text.size(), 0, s, "\r\n");
          text += s + "\r\n";
        } else {
          const std::string a = randomText(capacity * 2);
          const std::string b = randomText(2);
          store.Replace(p, r, a, b);
          text.replace(p, r, a + b);
        }
        ExpectSame(store, text, capacity);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << "step " << step;
      }
      EXPECT_THROW(store.Replace(text.size() + 1, 0, "x"), std::out_of_range);
      EXPECT_THROW(store.Replace(0, text.size() + 1, "x"), std::out_of_range);
    }
  }
}

TEST(ChunkStore, AppendedTextFillsItsChunks) {
  ChunkStore store;
  const std::string piece(3000, 'x');
  for (int i = 0; i < 2000; ++i)
    store.Replace(store.Size(), 0, piece, "\r\n");
  const std::size_t chunks =
      (store.Size() + ChunkStore::kDefaultChunkCapacity - 1) / ChunkStore::kDefaultChunkCapacity;
  EXPECT_EQ(store.ChunkCount(), chunks);
  EXPECT_LT(static_cast<double>(store.AllocatedBytes()) / static_cast<double>(store.Size()), 1.01);
  EXPECT_EQ(store.BreakCount(), 2000u);
}

}  // namespace
}  // namespace tarsimo::textedit
