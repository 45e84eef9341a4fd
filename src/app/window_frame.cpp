#include "window_frame.h"

#include <QWidget>

#include "x11_connection.h"

namespace tarsimo::app {

QRect WindowFrame(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  int extents[4];
  // internalWinId, not winId: asking must not create the native window.
  if (frame != inner || !FrameExtents(window.internalWinId(), extents)) return frame;
  return inner.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
}

}  // namespace tarsimo::app
