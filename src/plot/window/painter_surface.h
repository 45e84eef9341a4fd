#pragma once
// The plot drawn with QPainter: axes with round ticks, a grid, and each shown series
// as a polyline reduced to at most four points per pixel column (first, lowest,
// highest, last), so a paint costs in proportion to the points held plus the width.
// A value that is not finite breaks its curve.

#include <QStaticText>
#include <QWidget>
#include <map>

#include "plot/window/plot_surface.h"

namespace tarsimo::plot {

class PainterSurface : public QWidget, public PlotSurface {
 public:
  explicit PainterSurface(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  QWidget* PaintedWidget() override { return this; }
  void Show(const SampleStore& store, const PlotLook& look) override;
  double LastPaintMilliseconds() const override { return paintMilliseconds_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Paint();
  const QStaticText& Label(double value);

  const SampleStore* store_ = nullptr;
  std::map<double, QStaticText> labels_;
  PlotLook look_;
  double paintMilliseconds_ = 0;
};

}  // namespace tarsimo::plot
