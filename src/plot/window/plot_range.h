#pragma once
// The ranges the plot shows: x over every point of the shown series, y over their
// finite values (or the limits typed), and round tick values within a range.

#include <vector>

#include "plot/sample_store.h"
#include "plot/window/plot_look.h"

namespace tarsimo::plot {

struct PlotRange {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};

inline double XOf(const Point& p, XAxis axis) {
  return axis == XAxis::Seconds ? p.seconds : static_cast<double>(p.row);
}

PlotRange VisibleRange(const SampleStore& store, const PlotLook& look);
// Between about 4 and 10 values, each a multiple of 1, 2 or 5 times a power of ten.
std::vector<double> RoundTicks(double lo, double hi);

}  // namespace tarsimo::plot
