#pragma once
// Where the main window goes when the stored bounds would leave it out of reach.
//
// Principles of operation
// - The stored bounds stand as they are when the window, at them, shows its title bar
//   and at least 100 × 50 of its pixels on some screen: its top edge lies on the
//   screen's usable area at least 50 pixels above the bottom, with at least 100
//   pixels of its width beside it; and the window is no larger than a window can be
//   (32767 pixels on each axis, as X11 allows), however much larger than the screen.
// - Otherwise the window goes to the screen it overlaps most (the nearest when it
//   overlaps none, the first listed, the primary one, on a tie). On an axis where it
//   is larger than that screen it is shrunk to the screen and placed on it whole; on
//   the other axis it is moved only as far as it takes to be within reach.
// - All of it is reckoned in 64 bits, so no stored value overflows; bounds taken from
//   the settings are first held to kFarthestBound, which the window can be given
//   before that correction without any arithmetic on its bounds overflowing.

#include <QList>
#include <QRect>
#include <cstdint>

namespace tarsimo::app {

inline constexpr std::int32_t kFarthestBound = 1 << 24;

// `value` held to -kFarthestBound .. kFarthestBound.
int WithinFarthestBound(std::int32_t value);

// The outer bounds the window is given for `outer` on the screens' usable areas
// `screens` (none: `outer` as it is).
QRect WithinReach(const QRect& outer, const QList<QRect>& screens);

}  // namespace tarsimo::app
