// The ring of one series' points: its block summaries stand for exactly the points
// they cover, after the ring has wrapped and its capacity changed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "plot/point_ring.h"

namespace tarsimo::plot {
namespace {

// Walks the ring by blocks and checks each against the points it stands for.
void ExpectBlocksMatchPoints(const PointRing& ring) {
  std::vector<std::uint64_t> rows;
  std::size_t blocks = 0;
  ring.ForEachBlock([&](const Point& p) { rows.push_back(p.row); },
                    [&](const Point& first, const Point& last, const PointBlock& block) {
                      ++blocks;
                      ASSERT_EQ(last.row - first.row, PointRing::kBlock - 1);
                      double low = std::numeric_limits<double>::infinity(), high = -low;
                      for (std::uint64_t r = first.row; r <= last.row; ++r) {
                        const Point& p = ring[rows.size()];
                        ASSERT_EQ(p.row, r);
                        ASSERT_TRUE(std::isfinite(p.value));
                        low = std::min(low, p.value);
                        high = std::max(high, p.value);
                        rows.push_back(r);
                      }
                      EXPECT_EQ(block.low, low);
                      EXPECT_EQ(block.high, high);
                    });
  ASSERT_EQ(rows.size(), ring.Size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    ASSERT_EQ(rows[i], ring[i].row);
  EXPECT_GT(blocks, 0u);
}

TEST(PointRingTest, BlocksStandForTheirPointsAndTheRangeFollowsTheDropped) {
  std::mt19937 random(5);
  PointRing ring(1000);
  for (std::uint64_t row = 0; row < 5555; ++row) {
    // Now and then a value that is not finite: its block is walked point by point.
    const double value = row % 777 == 0 ? std::nan("") : double(random() % 2001) - 1000;
    ring.Push({0, value, row});
  }
  ExpectBlocksMatchPoints(ring);
  double low = 0, high = 0;
  ASSERT_TRUE(ring.Range(&low, &high));
  double expectedLow = 1e9, expectedHigh = -1e9;
  for (std::size_t i = 0; i < ring.Size(); ++i)
    if (std::isfinite(ring[i].value)) {
      expectedLow = std::min(expectedLow, ring[i].value);
      expectedHigh = std::max(expectedHigh, ring[i].value);
    }
  EXPECT_EQ(low, expectedLow);
  EXPECT_EQ(high, expectedHigh);

  ring.SetCapacity(300);
  ASSERT_EQ(ring.Size(), 300u);
  EXPECT_EQ(ring[299].row, 5554u);
  ExpectBlocksMatchPoints(ring);
}

}  // namespace
}  // namespace tarsimo::plot
