#include "app/reachable_bounds.h"

#include <algorithm>

namespace tarsimo::app {

namespace {

constexpr std::int64_t kShownWidth = 100;
constexpr std::int64_t kShownHeight = 50;
// X11 gives a window at most 32767 pixels on each axis: a larger one is not shown at
// its bounds.
constexpr std::int64_t kLargestWindow = 32767;

// A rectangle by its edges, one past the right and bottom ones, in 64 bits.
struct Span {
  std::int64_t left, top, right, bottom;

  static Span Of(const QRect& r) {
    return {r.x(), r.y(), std::int64_t{r.x()} + r.width(), std::int64_t{r.y()} + r.height()};
  }
  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
};

std::int64_t Overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

std::int64_t Gap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  return std::max<std::int64_t>({0, b0 - a1, a0 - b1});
}

bool ShownOn(const Span& w, const Span& s) {
  return w.top >= s.top && w.top + kShownHeight <= s.bottom &&
         Overlap(w.left, w.right, s.left, s.right) >= kShownWidth;
}

// The screen the window belongs to: the one it overlaps most, else the nearest.
const QRect& HomeScreen(const Span& w, const QList<QRect>& screens) {
  auto overlap = [&](const QRect& r) {
    const Span s = Span::Of(r);
    return Overlap(w.left, w.right, s.left, s.right) * Overlap(w.top, w.bottom, s.top, s.bottom);
  };
  auto distance = [&](const QRect& r) {
    const Span s = Span::Of(r);
    return Gap(w.left, w.right, s.left, s.right) + Gap(w.top, w.bottom, s.top, s.bottom);
  };
  const QRect* home = &screens.front();
  for (const QRect& screen : screens) {
    const std::int64_t more = overlap(screen) - overlap(*home);
    if (more > 0 || (more == 0 && overlap(*home) == 0 && distance(screen) < distance(*home)))
      home = &screen;
  }
  return *home;
}

// One axis of the window, `start` and `size`, on the screen's `low` .. `high`: shrunk
// and placed whole on it when larger, else moved into `lowest` .. `highest`.
void FitAxis(std::int64_t& start, std::int64_t& size, std::int64_t low, std::int64_t high,
             std::int64_t lowest, std::int64_t highest) {
  if (size > high - low) {
    size = high - low;
    start = low;
    return;
  }
  start = std::clamp(start, lowest, std::max(lowest, highest));
}

}  // namespace

int WithinFarthestBound(std::int32_t value) {
  return std::clamp(value, -kFarthestBound, kFarthestBound);
}

QRect WithinReach(const QRect& outer, const QList<QRect>& screens) {
  if (screens.isEmpty()) return outer;
  const Span w = Span::Of(outer);
  const bool shownWhole = w.Width() <= kLargestWindow && w.Height() <= kLargestWindow;
  if (shownWhole && std::any_of(screens.begin(), screens.end(),
                                [&](const QRect& s) { return ShownOn(w, Span::Of(s)); }))
    return outer;

  const Span s = Span::Of(HomeScreen(w, screens));
  std::int64_t left = w.left, top = w.top, width = w.Width(), height = w.Height();
  FitAxis(left, width, s.left, s.right, s.left + kShownWidth - width, s.right - kShownWidth);
  FitAxis(top, height, s.top, s.bottom, s.top, s.bottom - kShownHeight);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
          static_cast<int>(height)};
}

}  // namespace tarsimo::app
