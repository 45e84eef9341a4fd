/*
 * Draws the sample store through Qt Charts, with one line series per stored series on a shared
 * pair of axes. Each Show first adds the lines still lacking, then sets both ranges and copies the
 * finite points of the shown series. Lines are never removed, so an index means the same series in
 * the store and in lines_.
 */
#include "charts_surface.h"

#include <QLineSeries>
#include <QValueAxis>
#include <cmath>

#include "plot/window/plot_range.h"

using tarsimo::plot::PlotLook;
using tarsimo::plot::SampleStore;

ChartsSurface::ChartsSurface(QWidget* parent)
    : view_(new QChartView(parent)), chart_(new QChart), x_(new QValueAxis), y_(new QValueAxis) {
  chart_->legend()->hide();
  chart_->addAxis(x_, Qt::AlignBottom);
  chart_->addAxis(y_, Qt::AlignLeft);
  view_->setChart(chart_);
}

void ChartsSurface::Show(const SampleStore& store, const PlotLook& look) {
  const auto& all = store.AllSeries();
  while (lines_.size() < all.size()) {
    auto* line = new QLineSeries;
    line->setColor(tarsimo::plot::SeriesColour(lines_.size()));
    chart_->addSeries(line);
    line->attachAxis(x_);
    line->attachAxis(y_);
    lines_.push_back(line);
  }
  const tarsimo::plot::PlotRange r = tarsimo::plot::VisibleRange(store, look);
  x_->setRange(r.x0, r.x1);
  y_->setRange(r.y0, r.y1);
  for (std::size_t s = 0; s < all.size(); ++s) {
    lines_[s]->setVisible(look.Shown(s));
    // A hidden series skips the copy and keeps its old points until it is shown again.
    if (!look.Shown(s)) continue;
    const auto& ring = all[s].points;
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(ring.Size()));
    for (std::size_t i = 0; i < ring.Size(); ++i)
      if (std::isfinite(ring[i].value))
        points.append(QPointF(tarsimo::plot::XOf(ring[i], look.axis), ring[i].value));
    lines_[s]->replace(points);
  }
}
