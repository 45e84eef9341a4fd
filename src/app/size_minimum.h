#pragma once
// The main window's size minimum, 670 × 490 outer pixels, held on each axis alone:
// a window that is too narrow but tall enough only gets its width raised.

#include <QSize>

namespace tarsimo::app {

inline constexpr int kMinimumOuterWidth = 670;
inline constexpr int kMinimumOuterHeight = 490;

// The outer size after the correction: width first, then height.
QSize HeldToMinimum(const QSize& outer);

}  // namespace tarsimo::app
