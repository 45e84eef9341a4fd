#include "quiet_scroll_bar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace tarsimo::textedit {

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent), repaint_([this] { update(); }, this, kRepaintMs) {}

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
    if (CurrentLook() != painted_) repaint_.Request();
    return;
  }
  QScrollBar::sliderChange(change);
}

void QuietScrollBar::paintEvent(QPaintEvent* e) {
  painted_ = CurrentLook();
  paintedOnce_ = true;
  QScrollBar::paintEvent(e);
}

}  // namespace tarsimo::textedit
