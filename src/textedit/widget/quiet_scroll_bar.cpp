#include "quiet_scroll_bar.h"

#include <QBackingStore>
#include <QStyle>
#include <QStyleOptionSlider>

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
  // Only a paint into the window's backing store is what the screen shows; a grab or
  // a render of the bar elsewhere leaves the screen as it was.
  QBackingStore* store = backingStore();
  if (store && redirected(nullptr) == store->paintDevice()) {
    painted_ = CurrentLook();
    paintedOnce_ = true;
  }
  QScrollBar::paintEvent(e);
}

}  // namespace tarsimo::textedit
