#pragma once
// Brings a top-level window's outer frame to the bounds it was given before its first
// show.
//
// Principles of operation
// - The settings give the window's outer bounds, frame included, but a window
//   manager's frame exists only once the window is mapped: until then the window can
//   only be given its inner bounds, and the frame then grows around them.
// - So the bounds the window holds right before its first show are taken as the
//   outer bounds wanted. After the show and after every move, resize and activation,
//   once the events then waiting have been handled (a change of state comes with
//   changes of place and size, and the frame is only known after them), the window is
//   given the inner bounds that put its frame on the wanted ones, in one request,
//   provided the frame is known (see FrameKnown) and the window is in its normal
//   state. A window first shown maximised is so placed when it is
//   first restored, once it no longer reports its maximised bounds.
// - Nothing more is asked while a request is unanswered. A window manager's answer
//   can differ from the request, and the frame can become known without a move or
//   resize (see WindowFrame), so while the frame is not yet where it is wanted the
//   window is also looked at again a little later, a request unanswered by then
//   counting as answered. It ends when the frame covers the wanted bounds, or after a
//   few requests when the window manager keeps the window elsewhere (a screen too
//   small, say), so that it never fights the window manager or the user.
// - Without a frame (no window manager, a frameless platform) inner and outer bounds
//   are the same, and nothing is left to correct; where the platform knows the frame
//   before the show, the frame is already in place.

#include <QRect>
#include <optional>

class QWidget;

namespace tarsimo::app {

// True when `frame` is a window manager's frame around `inner`: it differs from the
// inner bounds and encloses them. A frame the window manager has only just made
// (1 × 1 until it is sized around the window, which a loaded machine can show) is
// not known yet: bounds reckoned from it would double the window's size.
bool FrameKnown(const QRect& frame, const QRect& inner);

class FramePlacement {
 public:
  explicit FramePlacement(QWidget& window) : window_(window) {}

  // The outer bounds wanted, taken right before the first show.
  void Want(const QRect& outer);
  // Called after the show and at every move, resize and activation of the window.
  void Check();

 private:
  void Place();
  // Looks at the window again a little later, a bounded number of times.
  void LookAgainLater();

  QWidget& window_;
  std::optional<QRect> wanted_;
  std::optional<QRect> maximisedFrame_;
  std::optional<QRect> requested_;  // the inner bounds last asked for
  int attempts_ = 0;
  int laterLooks_ = 0;
  bool scheduled_ = false;
  bool lookLaterArmed_ = false;
};

}  // namespace tarsimo::app
