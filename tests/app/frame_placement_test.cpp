// Which frames the window's placement reckons from: only a frame that encloses the
// window, so that one the window manager has just made and not yet sized around the
// window never gives it a size of its own.

#include "app/frame_placement.h"

#include <gtest/gtest.h>

namespace tarsimo::app {
namespace {

TEST(FrameKnownTest, OnlyAFrameAroundTheWindowIsKnown) {
  const QRect inner(101, 120, 670, 490);
  struct Case {
    const char* name;
    QRect frame;
    bool known;
  };
  const Case cases[] = {
      {"no window manager: the frame is the window", inner, false},
      {"a title bar and borders", QRect(100, 100, 672, 515), true},
      {"a border on one side only", QRect(101, 120, 670, 491), true},
      {"a frame just made, 1 x 1", QRect(100, 100, 1, 1), false},
      {"a frame not yet grown to the window's size", QRect(100, 100, 300, 515), false},
      {"a frame beside the window", QRect(900, 100, 672, 515), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameKnown(c.frame, inner), c.known) << c.name;
}

}  // namespace
}  // namespace tarsimo::app
