#pragma once
// How the plot shows what the store holds: the x axis, the y range, each series'
// colour and whether it is hidden.

#include <QColor>
#include <vector>

namespace tarsimo::plot {

enum class XAxis { Seconds, Sample };

struct PlotLook {
  XAxis axis = XAxis::Seconds;
  bool autoY = true;
  double yMin = 0;  // when not autoY
  double yMax = 1;
  std::vector<QColor> colours;  // by series id
  std::vector<bool> hidden;     // by series id

  bool Shown(std::size_t series) const { return series >= hidden.size() || !hidden[series]; }
};

// The colour of series `index`: distinct for the first dozen, then spread by hue.
QColor SeriesColour(std::size_t index);

}  // namespace tarsimo::plot
