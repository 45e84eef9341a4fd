#pragma once
// The plot drawn with Qt Charts, for the benchmark's comparison: one line series per
// series, each replaced whole at every refresh.

#include <QChartView>
#include <vector>

#include "plot/window/plot_surface.h"

class QLineSeries;
class QValueAxis;

class ChartsSurface : public tarsimo::plot::PlotSurface {
 public:
  explicit ChartsSurface(QWidget* parent);

  QWidget* Widget() override { return view_; }
  QWidget* PaintedWidget() override { return view_->viewport(); }
  void Show(const tarsimo::plot::SampleStore& store, const tarsimo::plot::PlotLook& look) override;

 private:
  QChartView* view_;
  QChart* chart_;
  QValueAxis* x_;
  QValueAxis* y_;
  std::vector<QLineSeries*> lines_;
};
