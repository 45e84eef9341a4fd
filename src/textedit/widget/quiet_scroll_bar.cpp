#include "quiet_scroll_bar.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "paint_bands.h"

namespace tarsimo::textedit {

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), repaint_([this] { RepaintIfMoved(); }, this, kRepaintMs) {}

// Looked at when the repaint is due, not when the numbers changed: a view that grows
// sets the range first and the value after it, and between the two the slider seems
// to have left the end it stays at.
void QuietScrollBar::RepaintIfMoved() {
  if (CurrentLook() != painted_) update();
}

QuietScrollBar::Look QuietScrollBar::CurrentLook() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  Look look;
  look.slider =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  look.empty = minimum() == maximum();
  look.atMinimum = value() == minimum();
  look.atMaximum = value() == maximum();
  return look;
}

void QuietScrollBar::sliderChange(SliderChange change) {
  const bool numbers =
      change == SliderRangeChange || change == SliderValueChange || change == SliderStepsChange;
  if (numbers && paintedOnce_ && !isSliderDown()) {
    repaint_.Request();  // whether the slider moved is looked at once, when it is due
    return;
  }
  QScrollBar::sliderChange(change);
}

void QuietScrollBar::paintEvent(QPaintEvent* e) {
  if (paintingBand_) return QScrollBar::paintEvent(e);
  // Only a paint into the window's backing store is what the screen shows; a grab or
  // a render of the bar elsewhere leaves the screen as it was.
  QBackingStore* store = backingStore();
  if (store && redirected(nullptr) == store->paintDevice()) {
    painted_ = CurrentLook();
    paintedOnce_ = true;
  }
  // Each band is drawn by the plain scroll bar into a picture of the band alone, then
  // copied in. The style covers the whole bar, so the copy shows what drawing it in
  // place would. Qt marks a widget in its paint event and warns of a recursive
  // repaint when it is rendered meanwhile; this rendering is of the widget's own
  // look, so the mark is taken off for it and put back after.
  QPainter painter(this);
  const qreal ratio = TargetPixelRatio(painter);
  const int rows = BandRows(painter);
  for (const QRect& area : e->region()) {
    for (int y = area.top(); y <= area.bottom(); y += rows) {
      const QRect part(area.left(), y, area.width(), std::min(rows, area.bottom() + 1 - y));
      const QSize pixels = (QSizeF(part.size()) * ratio).toSize();
      if (band_.size() != pixels || band_.devicePixelRatioF() != ratio) {
        band_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        band_.setDevicePixelRatio(ratio);
      }
      band_.fill(Qt::transparent);
      paintingBand_ = true;
      setAttribute(Qt::WA_WState_InPaintEvent, false);
      render(&band_, QPoint(), QRegion(part), {});
      paintingBand_ = false;
      painter.drawImage(part.topLeft(), band_);
    }
  }
  setAttribute(Qt::WA_WState_InPaintEvent, true);
}

}  // namespace tarsimo::textedit
