/*
 * Remembers a left press in pressed_ and emits Clicked when the left release lands inside the
 * label.
 */
#include "about/click_label.h"

#include <QMouseEvent>

namespace tarsimo::about {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  e->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
  const bool click =
      pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  // Cleared before the signal, so one press gives at most one click.
  pressed_ = false;
  e->accept();
  if (click) emit Clicked();
}

}  // namespace tarsimo::about
