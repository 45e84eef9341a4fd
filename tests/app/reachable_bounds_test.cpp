// Where stored bounds leave the window: as they are while its title bar and 100 × 50
// of it show on a screen, otherwise moved (and shrunk) just within reach, with no
// overflow for any stored value.

#include "app/reachable_bounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tarsimo::app {
namespace {

// Two tests drive WithinReach: a table of exact placements, then a sweep of extreme stored numbers
// judged only by properties of the result. Both use these screens, which stand side by side, 1824
// pixels wide together but of unequal height.
const QRect kScreen(0, 0, 1024, 768);
const QRect kRightScreen(1024, 0, 800, 600);

// Comparing this text instead of the rectangles lets a failure read as "924,100 670x490".
std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST(ReachableBoundsTest, BoundsWithinReachStandAndOthersMoveJustWithinIt) {
  struct Case {
    const char* name;
    QRect outer;
    QList<QRect> screens;
    QRect placed;
  };
  // The limits follow from the screen's edges: the left may reach 1024 - 100 = 924 and the top 768
  // - 50 = 718, while 100 - 670 = -570 is the farthest left for a width of 670. Size alone moves
  // nothing up to 32767; at 32768 the width shrinks to the screen's 1024.
  const Case cases[] = {
      {"on the screen", {100, 100, 670, 490}, {kScreen}, {100, 100, 670, 490}},
      {"partly off to the left", {-500, 20, 670, 490}, {kScreen}, {-500, 20, 670, 490}},
      {"100 pixels beside the right edge", {924, 718, 670, 490}, {kScreen}, {924, 718, 670, 490}},
      {"on the second screen",
       {1500, 100, 670, 490},
       {kScreen, kRightScreen},
       {1500, 100, 670, 490}},
      {"across both screens", {0, 0, 1824, 600}, {kScreen, kRightScreen}, {0, 0, 1824, 600}},
      {"larger than the screen", {100, 100, 2000, 1500}, {kScreen}, {100, 100, 2000, 1500}},
      {"as large as a window can be", {0, 0, 32767, 32767}, {kScreen}, {0, 0, 32767, 32767}},
      {"99 pixels beside the right edge", {925, 100, 670, 490}, {kScreen}, {924, 100, 670, 490}},
      {"title bar above the screen", {100, -1, 670, 490}, {kScreen}, {100, 0, 670, 490}},
      {"49 pixels above the bottom", {100, 719, 670, 490}, {kScreen}, {100, 718, 670, 490}},
      {"far below", {100, kFarthestBound, 670, 490}, {kScreen}, {100, 718, 670, 490}},
      {"far up and left",
       {-kFarthestBound, -kFarthestBound, 670, 490},
       {kScreen},
       {-570, 0, 670, 490}},
      {"wider than a window can be", {100, 100, 32768, 490}, {kScreen}, {0, 100, 1024, 490}},
      {"far too large", {-9, 5, kFarthestBound, kFarthestBound}, {kScreen}, kScreen},
      {"off the screen and larger than it", {100, 5000, 670, 2000}, {kScreen}, {100, 0, 670, 768}},
      {"right of the second screen goes to it",
       {3000, 50, 670, 490},
       {kScreen, kRightScreen},
       {1724, 50, 670, 490}},
      {"under a panel at the top",
       {100, 10, 670, 490},
       {QRect(0, 30, 1024, 738)},
       {100, 30, 670, 490}},
      {"no screen known", {100, kFarthestBound, 670, 490}, {}, {100, kFarthestBound, 670, 490}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(WithinReach(c.outer, c.screens)), Text(c.placed)) << c.name;
}

TEST(ReachableBoundsTest, EveryStoredValueEndsWithinReachWithoutOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const std::int32_t values[] = {kMin, kMin + 1, -100000, -1, 0, 1, 100, 100000, kMax - 1, kMax};
  for (std::int32_t left : values) {
    for (std::int32_t top : values) {
      for (std::int32_t size : values) {
        // Each number passes WithinFarthestBound before a QRect is built from it. Width and height
        // never start below 670 and 490, so negative sizes make no invalid rectangle.
        const QRect outer(WithinFarthestBound(left), WithinFarthestBound(top),
                          std::max(670, WithinFarthestBound(size)),
                          std::max(490, WithinFarthestBound(size)));
        const QRect placed = WithinReach(outer, {kScreen, kRightScreen});
        SCOPED_TRACE(Text(outer) + " -> " + Text(placed));
        bool shown = false;
        for (const QRect& screen : {kScreen, kRightScreen}) {
          const QRect part = placed.intersected(screen);
          // One screen alone must show the top edge and 100 × 50; parts on two screens are not
          // added up. Without an overlap the part has width 0, so an equal top cannot count.
          shown =
              shown || (part.top() == placed.top() && part.width() >= 100 && part.height() >= 50);
        }
        EXPECT_TRUE(shown);
        // These limits are the width of both screens and the height of the taller one. They hold
        // because the swept sizes are either at most 100 or at least 100000; a 2000 × 1500 window,
        // which the table lets stand, would exceed them.
        EXPECT_LE(placed.width(), 1824);
        EXPECT_LE(placed.height(), 768);
      }
    }
  }
}

}  // namespace
}  // namespace tarsimo::app
