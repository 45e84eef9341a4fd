#pragma once
// Qt's raster engine hands a fill or a copy of more than about 96 rows of device
// pixels to its pool threads. For the small pictures a view repaints many times a
// second, waking those threads costs more than the work, so tall areas are painted
// in bands of at most kBandPixels device rows, which the engine does on this thread.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tarsimo::textedit {

constexpr int kBandPixels = 64;

// The pixel ratio of what `painter` draws on: a widget's painter may be drawing into
// the window's backing store, a grab's pixmap or a picture of another ratio.
inline qreal TargetPixelRatio(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* target = engine != nullptr ? engine->paintDevice() : painter.device();
  return target != nullptr ? target->devicePixelRatioF() : 1.0;
}

// The height of a band in the logical pixels of what `painter` draws on.
inline int BandRows(const QPainter& painter) {
  return std::max(1, static_cast<int>(std::floor(kBandPixels / TargetPixelRatio(painter))));
}

}  // namespace tarsimo::textedit
