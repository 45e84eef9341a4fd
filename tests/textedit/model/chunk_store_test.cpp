// The chunk store with tiny chunks, so that every write crosses chunk borders:
// random writes checked against a plain string and against its own invariants.

#include "textedit/model/chunk_store.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model_reference.h"

namespace tarsimo::textedit {

// Breaks one invariant of a store on purpose, changing the rest to match where it can.
struct ChunkStoreCorruption {
  struct Case {
    const char* name;
    std::string_view text;  // in chunks of 4 bytes
    void (*corrupt)(ChunkStore&);
    std::string message;
  };

  static std::vector<Case> Cases() {
    return {
        {"empty chunk", "ab\r\ncdefgh",
         [](ChunkStore& s) {
           s.chunks_[2].size = 0;
           s.size_ -= 2;
         },
         "ChunkStore: chunk 2 is empty"},
        {"chunk over its buffer", "ab\r\ncdefgh",
         [](ChunkStore& s) {
           s.chunks_[2].size = 5;
           s.size_ += 3;
         },
         "ChunkStore: chunk 2 holds more than its buffer"},
        {"wrong start", "ab\r\ncdefgh", [](ChunkStore& s) { s.chunks_[1].start = 3; },
         "ChunkStore: chunk 1 starts at 3, not 4"},
        {"wrong breaks before", "ab\r\ncdefgh",
         [](ChunkStore& s) { s.chunks_[2].breaksBefore = 0; },
         "ChunkStore: chunk 2 has 0 breaks before it, not 1"},
        {"break not counted", "ab\r\ncdefgh",
         [](ChunkStore& s) {
           s.chunks_[0].breaks = 0;
           s.chunks_[1].breaksBefore = s.chunks_[2].breaksBefore = 0;
           s.breaks_ = 0;
         },
         "ChunkStore: chunk 0 counts 0 breaks, not 1"},
        {"break counted with its CR, not its LF", "abc\r\nxyz",
         [](ChunkStore& s) {
           s.chunks_[0].breaks = 1;
           s.chunks_[1].breaks = 0;
           s.chunks_[1].breaksBefore = 1;
         },
         "ChunkStore: chunk 0 counts 1 breaks, not 0"},
        {"neighbours not joined", "ab\r\ncdefgh",
         [](ChunkStore& s) {
           s.chunks_[1].size = 1;
           s.chunks_[2].start = 5;
           s.size_ = 7;
         },
         "ChunkStore: chunk 2 fits in one chunk with the chunk before"},
        {"wrong size", "ab\r\ncdefgh", [](ChunkStore& s) { ++s.size_; },
         "ChunkStore: size 11, not 10"},
        {"wrong break count", "ab\r\ncdefgh", [](ChunkStore& s) { ++s.breaks_; },
         "ChunkStore: break count 2, not 1"},
    };
  }
};

namespace {

std::string BrokenInvariant(const ChunkStore& store) {
  try {
    store.Check();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  return "";
}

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
  ASSERT_NO_THROW(store.Check());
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
  EXPECT_NO_THROW(store.Check());
}

// Check() names the first broken invariant of a store; an intact store passes.
TEST(ChunkStore, CheckNamesABrokenInvariant) {
  for (const ChunkStoreCorruption::Case& c : ChunkStoreCorruption::Cases()) {
    SCOPED_TRACE(c.name);
    ChunkStore store(4);
    store.Replace(0, 0, c.text);
    EXPECT_NO_THROW(store.Check());
    c.corrupt(store);
    EXPECT_EQ(BrokenInvariant(store), c.message);
  }
}

// The receive view's way: lines arrive at the end while the oldest bytes go from the
// front, with a write in the middle now and then. The front's chunks are freed, the
// table's dead head does not grow without bound, and nothing after the cut changes.
TEST(ChunkStore, FrontRemovalsBetweenWrites) {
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
      for (int step = 0; step < 600; ++step) {
        const std::size_t what = uniform(5);
        if (what <= 1) {
          const std::string s = randomText(4 * capacity);
          store.Replace(text.size(), 0, s);
          text += s;
        } else if (what <= 3) {
          // Mostly a little, sometimes everything or more than there is.
          const std::size_t n = uniform(4) == 0 ? uniform(text.size() + 2) : uniform(capacity + 1);
          store.RemoveFront(n);
          text.erase(0, std::min(n, text.size()));
        } else {
          const std::size_t p = uniform(text.size());
          const std::size_t r = std::min(uniform(2), text.size() - p);
          const std::string a = randomText(capacity);
          store.Replace(p, r, a);
          text.replace(p, r, a);
        }
        ExpectSame(store, text, capacity);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << "step " << step;
      }
    }
  }
}

// A view held at its capacity for long: memory stays what the text needs.
TEST(ChunkStore, SteadyFrontRemovalKeepsMemoryBounded) {
  ChunkStore store(16);
  const std::string line = "0123456789\r\n";
  std::size_t settled = 0;
  for (int i = 0; i < 200000; ++i) {
    store.Replace(store.Size(), 0, line);
    if (store.Size() > 4096) store.RemoveFront(store.Size() - 4096 + 7);
    if (i == 1000) settled = store.AllocatedBytes();
  }
  EXPECT_NO_THROW(store.Check());
  EXPECT_LE(store.AllocatedBytes(), 2 * settled);
}

TEST(ChunkStore, FrontRemovalSplittingABreakUncountsIt) {
  ChunkStore store(4);
  store.Replace(0, 0, "ab\r\ncd\r\n");
  store.RemoveFront(3);  // "\ncd\r\n": the first LF has no CR before it any more
  EXPECT_EQ(store.BreakCount(), 1u);
  EXPECT_EQ(store.BreakLf(0), 4u);
  EXPECT_NO_THROW(store.Check());
  store.RemoveFront(store.Size());
  EXPECT_EQ(store.Size(), 0u);
  store.Replace(0, 0, "x\r\n");
  EXPECT_EQ(store.BreakCount(), 1u);
  EXPECT_NO_THROW(store.Check());
}

}  // namespace
}  // namespace tarsimo::textedit
