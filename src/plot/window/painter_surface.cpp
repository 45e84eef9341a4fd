#include "plot/window/painter_surface.h"

#include <QElapsedTimer>
#include <QPainter>
#include <cmath>

#include "plot/window/plot_range.h"

namespace tarsimo::plot {
namespace {

// One series within `area`. Where points are dense (more than two a pixel column
// on average) each column is drawn as one vertical span from the column's lowest to
// its highest value, stretched to the previous column's last value so that the
// curve stays joined; elsewhere the points are joined by lines, at most four points
// a column (first, lowest, highest, last). With very many points a column the
// ring's block summaries stand for their points.
template <XAxis axis>
void DrawSeriesAlong(QPainter& painter, const PointRing& ring, const PlotRange& r,
                     const QRect& area) {
  const double sx = area.width() / (r.x1 - r.x0);
  const double sy = area.height() / (r.y1 - r.y0);
  const double left = area.left() - r.x0 * sx;
  const double bottom = area.top() + area.height() + r.y0 * sy;
  // Far outside values are held just outside the area, so clipping draws them.
  const double above = area.top() - 10.0, below = area.bottom() + 10.0;
  const bool spans = ring.Size() > 2 * static_cast<std::size_t>(area.width());
  QPolygon line;
  QList<QLine> columns;
  (spans ? columns.reserve(area.width() + 8) : line.reserve(4 * area.width() + 8));
  int column = 0;
  bool open = false;    // a column is being gathered
  bool joined = false;  // the column before it ends at previousLast
  int first = 0, low = 0, high = 0, last = 0, previousLast = 0;
  auto closeColumn = [&] {
    if (!open) return;
    open = false;
    if (spans) {
      if (joined) {
        low = std::min(low, previousLast);
        high = std::max(high, previousLast);
      }
      columns << QLine(column, low, column, high);
      previousLast = last;
      joined = true;
      return;
    }
    line << QPoint(column, first);
    if (low != first && low != last) line << QPoint(column, low);
    if (high != first && high != last && high != low) line << QPoint(column, high);
    if (last != first) line << QPoint(column, last);
  };
  auto flush = [&] {
    closeColumn();
    joined = false;
    if (line.size() > 1) painter.drawPolyline(line);
    if (line.size() == 1) painter.drawPoint(line.front());
    line.clear();
  };
  auto take = [&](int c, double value) {
    const int y = static_cast<int>(std::clamp(bottom - value * sy, above, below));
    if (!open || c != column) {
      closeColumn();
      // A column left empty between two points breaks the spans' join.
      if (c != column + 1) joined = false;
      column = c;
      first = low = high = last = y;
      open = true;
      return;
    }
    low = std::min(low, y);
    high = std::max(high, y);
    last = y;
  };
  auto columnOf = [&](const Point& p) { return static_cast<int>(left + XOf(p, axis) * sx); };
  auto point = [&](const Point& p) {
    if (!std::isfinite(p.value)) return flush();
    take(columnOf(p), p.value);
  };
  // Blocks narrower than half a column are taken whole, in their first point's.
  if (ring.Size() > 2 * PointRing::kBlock * static_cast<std::size_t>(area.width())) {
    ring.ForEachBlock(point, [&](const Point& from, const Point& to, const PointBlock& block) {
      const int c = columnOf(from);
      take(c, from.value);
      take(c, block.low);
      take(c, block.high);
      take(c, to.value);
    });
  } else {
    ring.ForEach(point);
  }
  flush();
  if (!columns.isEmpty()) painter.drawLines(columns);
}

void DrawSeries(QPainter& painter, const PointRing& ring, XAxis axis, const PlotRange& r,
                const QRect& area) {
  if (axis == XAxis::Seconds)
    DrawSeriesAlong<XAxis::Seconds>(painter, ring, r, area);
  else
    DrawSeriesAlong<XAxis::Sample>(painter, ring, r, area);
}

}  // namespace

PainterSurface::PainterSurface(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(240, 160);
}

void PainterSurface::Show(const SampleStore& store, const PlotLook& look) {
  store_ = &store;
  look_ = look;
  update();
}

const QStaticText& PainterSurface::Label(double value) {
  // Labels move with the range; their texts rarely change, so their layout is kept.
  if (labels_.size() > 256) labels_.clear();
  auto it = labels_.find(value);
  if (it == labels_.end()) {
    it = labels_.emplace(value, QStaticText(QString::number(value, 'g', 6))).first;
    it->second.setTextFormat(Qt::PlainText);
    it->second.prepare(QTransform(), font());
  }
  return it->second;
}

void PainterSurface::paintEvent(QPaintEvent*) {
  QElapsedTimer timer;
  timer.start();
  Paint();
  paintMilliseconds_ = static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void PainterSurface::Paint() {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const QFontMetrics metrics(font());
  const int textHeight = metrics.height();
  const QRect area = rect().adjusted(metrics.horizontalAdvance(QStringLiteral("-0.00000e+00")),
                                     textHeight / 2, -12, -textHeight * 8 / 5);
  if (area.width() < 10 || area.height() < 10) return;
  const PlotRange r = store_ ? VisibleRange(*store_, look_) : PlotRange{};
  const auto xTicks = RoundTicks(r.x0, r.x1);
  const auto yTicks = RoundTicks(r.y0, r.y1);
  auto xAt = [&](double t) { return area.left() + (t - r.x0) * area.width() / (r.x1 - r.x0); };
  auto yAt = [&](double t) { return area.bottom() - (t - r.y0) * area.height() / (r.y1 - r.y0); };

  painter.setPen(QPen(palette().midlight().color(), 0));
  for (double t : xTicks)
    painter.drawLine(QPointF(xAt(t), area.top()), QPointF(xAt(t), area.bottom()));
  for (double t : yTicks)
    painter.drawLine(QPointF(area.left(), yAt(t)), QPointF(area.right(), yAt(t)));
  painter.setPen(palette().text().color());
  painter.drawRect(area);
  for (double t : xTicks) {
    const QStaticText& text = Label(t);
    painter.drawStaticText(QPointF(xAt(t) - text.size().width() / 2, area.bottom() + 2), text);
  }
  for (double t : yTicks) {
    const QStaticText& text = Label(t);
    painter.drawStaticText(
        QPointF(area.left() - text.size().width() - 4, yAt(t) - text.size().height() / 2), text);
  }
  if (!store_) return;
  painter.setClipRect(area.adjusted(-1, -1, 2, 2));
  const std::vector<Series>& all = store_->AllSeries();
  for (std::size_t s = 0; s < all.size(); ++s) {
    if (!look_.Shown(s)) continue;
    QPen pen(s < look_.colours.size() ? look_.colours[s] : SeriesColour(s), 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    DrawSeries(painter, all[s].points, look_.axis, r, area);
  }
}

}  // namespace tarsimo::plot
