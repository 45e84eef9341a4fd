/*
 * Raises each axis on its own: 600 × 800 becomes 670 × 800.
 */
#include "size_minimum.h"

#include <algorithm>

namespace tarsimo::app {

QSize HeldToMinimum(const QSize& outer) {
  return {std::max(outer.width(), kMinimumOuterWidth),
          std::max(outer.height(), kMinimumOuterHeight)};
}

}  // namespace tarsimo::app
