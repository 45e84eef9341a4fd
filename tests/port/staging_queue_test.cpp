// The staging queue between the port's worker and the user-interface thread: bytes
// come out as they went in across its blocks, its memory follows what waits, and
// its bound pauses the reader until there is room again.
#include "port/staging_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarsimo::port {
namespace {

constexpr std::size_t kBlock = StagingQueue::kBlockSize;

std::string Pattern(std::size_t n, std::size_t from) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((from + i) * 131 % 251);
  return s;
}

std::string TakeAll(StagingQueue& q, std::size_t step) {
  std::string out;
  std::vector<char> buffer(step);
  bool resume = false;
  while (std::size_t n = q.takeInto(buffer.data(), step, &resume))
    out.append(buffer.data(), n);
  return out;
}

TEST(StagingQueue, BytesComeOutInOrderAcrossBlocksWhateverTheSizes) {
  const std::vector<std::size_t> appends = {1,          92,         kBlock - 93, kBlock,    1,
                                            kBlock + 1, 3 * kBlock, 7,           kBlock - 1};
  for (const std::size_t step : {std::size_t{1}, std::size_t{8192}, kBlock + 5}) {
    SCOPED_TRACE(step);
    StagingQueue q;
    std::string in;
    for (const std::size_t n : appends) {
      const std::string part = Pattern(n, in.size());
      q.append(part.data(), part.size());
      in += part;
      ASSERT_EQ(q.size(), in.size());
    }
    EXPECT_EQ(TakeAll(q, step), in);
    EXPECT_EQ(q.size(), 0u);
  }
}

TEST(StagingQueue, TakingBetweenAppendsKeepsTheOrder) {
  StagingQueue q;
  std::string in, out;
  std::vector<char> buffer(8192);
  bool resume = false;
  for (std::size_t i = 0; i < 2000; ++i) {
    const std::string part = Pattern(1 + i * 37 % 5000, in.size());
    q.append(part.data(), part.size());
    in += part;
    const std::size_t n = q.takeInto(buffer.data(), 1 + i * 53 % 8192, &resume);
    out.append(buffer.data(), n);
  }
  out += TakeAll(q, 8192);
  EXPECT_EQ(out, in);
}

TEST(StagingQueue, ItsMemoryFollowsWhatWaits) {
  StagingQueue q;
  std::vector<char> buffer(8192);
  bool resume = false;
  // A steady stream of small reads, taken as they come: they share blocks, and the
  // emptied ones come back as spares.
  const std::string small = Pattern(92, 0);
  for (int i = 0; i < 100000; ++i) {
    q.append(small.data(), small.size());
    q.takeInto(buffer.data(), buffer.size(), &resume);
  }
  EXPECT_LE(q.heldBlocks(), 2u);
  // A backlog of one-byte reads is held packed: its memory is its bytes.
  for (std::size_t i = 0; i < 20 * kBlock; ++i)
    q.append(small.data(), 1);
  EXPECT_LE(q.heldBlocks(), 21u);
  EXPECT_EQ(TakeAll(q, 8192), std::string(20 * kBlock, small[0]));
  // A backlog of 64 blocks, then taken: all but the spares are let go.
  const std::string big = Pattern(64 * kBlock, 0);
  q.append(big.data(), big.size());
  EXPECT_GE(q.heldBlocks(), 64u);
  EXPECT_LE(q.heldBlocks(), 65u + StagingQueue::kSpareBlocks);
  EXPECT_EQ(TakeAll(q, 8192), big);
  EXPECT_LE(q.heldBlocks(), StagingQueue::kSpareBlocks);
  q.append(big.data(), 3 * kBlock);
  q.clear();
  EXPECT_EQ(q.size(), 0u);
  EXPECT_LE(q.heldBlocks(), StagingQueue::kSpareBlocks);
  EXPECT_EQ(TakeAll(q, 8192), "");
}

TEST(StagingQueue, AtItsBoundTheReaderPausesUntilThereIsRoomAgain) {
  StagingQueue q;
  const std::string block = Pattern(kBlock, 0);
  for (std::size_t held = 0; held < StagingQueue::kCapacity; held += kBlock)
    q.append(block.data(), std::min(q.roomOrPause(), block.size()));
  EXPECT_EQ(q.size(), StagingQueue::kCapacity);
  EXPECT_EQ(q.roomOrPause(), 0u);  // paused

  std::vector<char> buffer(8192);
  bool resume = true;
  std::size_t taken = 0;
  while (taken + buffer.size() < StagingQueue::kResumeRoom) {
    taken += q.takeInto(buffer.data(), buffer.size(), &resume);
    ASSERT_FALSE(resume) << "resumed with only " << taken << " bytes of room";
  }
  taken += q.takeInto(buffer.data(), buffer.size(), &resume);
  EXPECT_TRUE(resume);
  q.takeInto(buffer.data(), buffer.size(), &resume);
  EXPECT_FALSE(resume);  // once
}

TEST(StagingQueue, OneDeliveryIsOnItsWayAtATime) {
  StagingQueue q;
  EXPECT_TRUE(q.append("a", 1));
  EXPECT_FALSE(q.append("b", 1));
  std::vector<char> buffer(8);
  bool resume = false;
  EXPECT_EQ(q.takeInto(buffer.data(), 1, &resume), 1u);
  EXPECT_EQ(q.nextDelivery(true, true), StagingQueue::Next::Now);
  EXPECT_EQ(q.takeInto(buffer.data(), 8, &resume), 1u);
  EXPECT_EQ(q.nextDelivery(true, true), StagingQueue::Next::Held);
  EXPECT_FALSE(q.append("c", 1));  // the held delivery looks again
  EXPECT_TRUE(q.continueDelivery(true));
  EXPECT_EQ(q.takeInto(buffer.data(), 8, &resume), 1u);
  EXPECT_FALSE(q.continueDelivery(true));  // nothing waits: the flag drops
  EXPECT_TRUE(q.append("d", 1));
  EXPECT_EQ(q.nextDelivery(false, true), StagingQueue::Next::None);
  EXPECT_FALSE(q.continueDelivery(false));
  // A caller that may not hold (the worker gathers itself): with nothing waiting the
  // flag drops, and the next append posts a delivery.
  EXPECT_TRUE(q.append("e", 1));
  EXPECT_EQ(q.nextDelivery(true, false), StagingQueue::Next::Now);
  EXPECT_EQ(q.takeInto(buffer.data(), 8, &resume), 2u);
  EXPECT_EQ(q.nextDelivery(true, false), StagingQueue::Next::None);
  EXPECT_TRUE(q.append("f", 1));
}

}  // namespace
}  // namespace tarsimo::port
