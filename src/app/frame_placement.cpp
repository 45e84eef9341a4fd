#include "app/frame_placement.h"

#include <QTimer>
#include <QWidget>

#include "window_frame.h"

namespace tarsimo::app {

namespace {
// A window manager that puts the window elsewhere twice will do so again.
constexpr int kMaxAttempts = 3;
// While the frame is not yet where it is wanted, the window is looked at again this
// much later, this many times at most.
constexpr int kLookLaterMs = 250;
constexpr int kMaxLaterLooks = 40;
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
    maximisedFrame_ = WindowFrame(window_);
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, &window_, [this] {
    scheduled_ = false;
    Place();
  });
}

void FramePlacement::Place() {
  if (!wanted_ || !window_.isVisible()) return;
  const QRect frame = WindowFrame(window_);
  const QRect inner = window_.geometry();
  const Qt::WindowStates state = window_.windowState();
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    maximisedFrame_ = frame;
    return;
  }
  if (state & Qt::WindowMinimized) return;
  if (!FrameKnown(frame, inner)) {
    LookAgainLater();
    return;
  }
  // Right after a restore the window can still report its maximised bounds, and a
  // window restored before it was drawn maximised is already back in its normal
  // bounds while it still reports the maximised state: a later look tells.
  if (frame == maximisedFrame_) {
    LookAgainLater();
    return;
  }
  // A request not yet answered by the window manager.
  if (requested_ && inner != *requested_) {
    LookAgainLater();
    return;
  }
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
  if (WindowFrame(window_) == *wanted_) {
    wanted_.reset();
    return;
  }
  LookAgainLater();
}

void FramePlacement::LookAgainLater() {
  if (lookLaterArmed_ || laterLooks_ >= kMaxLaterLooks) return;
  lookLaterArmed_ = true;
  QTimer::singleShot(kLookLaterMs, &window_, [this] {
    lookLaterArmed_ = false;
    ++laterLooks_;
    // Unanswered by now: the window's bounds are the answer, and its state is the
    // one it reports.
    requested_.reset();
    maximisedFrame_.reset();
    Place();
  });
}

}  // namespace tarsimo::app
