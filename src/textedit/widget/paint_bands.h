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

// The height of a band in the logical pixels of what `painter` draws on.
inline int BandRows(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* target = engine != nullptr ? engine->paintDevice() : painter.device();
  const qreal ratio = target != nullptr ? target->devicePixelRatioF() : 1.0;
  return std::max(1, static_cast<int>(std::floor(kBandPixels / ratio)));
}

}  // namespace tarsimo::textedit
