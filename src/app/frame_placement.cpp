#include "app/frame_placement.h"

#include <QTimer>
#include <QWidget>

namespace tarsimo::app {

namespace {
// A window manager that puts the window elsewhere twice will do so again.
constexpr int kMaxAttempts = 3;
}  // namespace

bool FrameKnown(const QRect& frame, const QRect& inner) {
  return frame != inner && frame.contains(inner);
}

void FramePlacement::Want(const QRect& outer) {
  wanted_ = outer;
  attempts_ = 0;
}

void FramePlacement::Check() {
  if (!wanted_) return;
  if (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
    maximisedFrame_ = window_.frameGeometry();
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, &window_, [this] {
    scheduled_ = false;
    Place();
  });
}

void FramePlacement::Place() {
  if (!wanted_ || !window_.isVisible()) return;
  const QRect frame = window_.frameGeometry();
  const QRect inner = window_.geometry();
  const Qt::WindowStates state = window_.windowState();
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    maximisedFrame_ = frame;
    return;
  }
  if (state & Qt::WindowMinimized) return;
  if (!FrameKnown(frame, inner)) return;  // the next move or resize tells
  // Right after a restore the window can still report its maximised bounds.
  if (frame == maximisedFrame_) return;
  // A request not yet answered by the window manager.
  if (requested_ && inner != *requested_) return;
  if (frame == *wanted_ || attempts_ >= kMaxAttempts) {
    wanted_.reset();
    return;
  }
  ++attempts_;
  // One request for place and size, by the inside: the frame then lands on the
  // wanted bounds whichever way the platform reads the position of a frame.
  requested_ = wanted_->adjusted(inner.left() - frame.left(), inner.top() - frame.top(),
                                 inner.right() - frame.right(), inner.bottom() - frame.bottom());
  window_.setGeometry(*requested_);
  // Platforms that apply a geometry at once are done here; under a window manager the
  // answer to the request tells.
  if (window_.frameGeometry() == *wanted_) wanted_.reset();
}

}  // namespace tarsimo::app
