#pragma once
// What draws the curves inside the plot window. The window hands it the store and
// the look at most once a screen refresh, only when either changed.

#include <QWidget>

#include "plot/sample_store.h"
#include "plot/window/plot_look.h"

namespace tarsimo::plot {

class PlotSurface {
 public:
  virtual ~PlotSurface() = default;
  virtual QWidget* Widget() = 0;
  // The widget whose paints draw the curves (the surface or a viewport inside it).
  virtual QWidget* PaintedWidget() = 0;
  virtual void Show(const SampleStore& store, const PlotLook& look) = 0;
  // How long the last paint took, where the surface knows it; the window spaces its
  // redraws by it.
  virtual double LastPaintMilliseconds() const { return 0; }
};

}  // namespace tarsimo::plot
