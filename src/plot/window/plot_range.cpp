/*
 * Works out the axis ranges from the shown series, places round ticks inside a range and picks a
 * colour for a series index. A range without width is widened, because the drawing divides by the
 * width.
 */
#include "plot/window/plot_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarsimo::plot {

PlotRange VisibleRange(const SampleStore& store, const PlotLook& look) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The bounds start inverted, so that if nothing is found x0 > x1 or y0 > y1 leaves PlotRange's
  // default of 0 to 1.
  double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf;
  const std::vector<Series>& all = store.AllSeries();
  for (std::size_t s = 0; s < all.size(); ++s) {
    if (!look.Shown(s)) continue;
    const PointRing& ring = all[s].points;
    if (ring.Size() == 0) continue;
    // The ring's first and last points are taken as its extremes, so x must not fall from one
    // point to the next.
    x0 = std::min(x0, XOf(ring[0], look.axis));
    x1 = std::max(x1, XOf(ring[ring.Size() - 1], look.axis));
    if (!look.autoY) continue;
    double low = 0, high = 0;
    if (!ring.Range(&low, &high)) continue;
    y0 = std::min(y0, low);
    y1 = std::max(y1, high);
  }
  PlotRange r;
  if (x0 <= x1) {
    r.x0 = x0;
    r.x1 = x1 > x0 ? x1 : x0 + 1;
  }
  if (!look.autoY) {
    y0 = std::min(look.yMin, look.yMax);
    y1 = std::max(look.yMin, look.yMax);
  }
  if (y0 <= y1) {
    // Values from 10 to 30 are padded by 1, to 9 and 31; a flat 100 is padded by 5 and a flat 0 by
    // 0.5.
    const double pad = y1 > y0 ? (y1 - y0) * 0.05 : std::max(std::abs(y0) * 0.05, 0.5);
    r.y0 = y0 - (look.autoY ? pad : 0);
    r.y1 = y1 + (look.autoY || y1 == y0 ? pad : 0);
  }
  return r;
}

std::vector<double> RoundTicks(double lo, double hi) {
  std::vector<double> ticks;
  const double span = hi - lo;
  if (!(span > 0) || !std::isfinite(span)) return ticks;
  const double rough = span / 6;
  // For 0 to 100, rough is 16.7 and power 10; 2 × 10 is the first step not below rough, giving 0,
  // 20, ... 100.
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= rough) {
      step = m * power;
      break;
    }
  // The tolerance keeps a last tick that repeated adding pushed just past hi, and turns a tiny
  // remainder near zero into 0.
  for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9; t += step)
    ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
  return ticks;
}

QColor SeriesColour(std::size_t index) {
  static const QColor kFirst[] = {
      QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
      QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
      QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf), QColor(0xbc, 0xbd, 0x22),
      QColor(0x7f, 0x7f, 0x7f), QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x00)};
  constexpr std::size_t kCount = sizeof kFirst / sizeof kFirst[0];
  if (index < kCount) return kFirst[index];
  // Steps the hue by the golden ratio's fraction, so that neighbouring indexes differ clearly:
  // index 12 gets hue 0.416.
  const double hue = std::fmod(0.618033988749895 * static_cast<double>(index), 1.0);
  return QColor::fromHsvF(static_cast<float>(hue), 0.8f, 0.75f);
}

}  // namespace tarsimo::plot
