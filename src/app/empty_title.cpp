/*
 * Filters one window's title, show and native-window events and, on X11, answers them by writing a
 * zero-length name while the title is empty.
 */
#include "empty_title.h"

#include <QEvent>
#include <QWidget>

#include "x11_connection.h"

#if TARSIMO_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace tarsimo::app {

EmptyTitleFilter::EmptyTitleFilter(QWidget& window) : QObject(&window), window_(window) {
  if (X11Connection()) window.installEventFilter(this);
}

bool EmptyTitleFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && window_.windowTitle().isEmpty() &&
      (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WinIdChange ||
       event->type() == QEvent::Show))
    ClearShownName();
  return false;
}

void EmptyTitleFilter::ClearShownName() {
#if TARSIMO_HAS_XCB
  xcb_connection_t* connection = X11Connection();
  // internalWinId() is 0 before the native window exists; winId() would create one.
  if (!connection || !window_.internalWinId()) return;
  const std::uint32_t name = InternAtom(connection, "_NET_WM_NAME");
  const std::uint32_t utf8 = InternAtom(connection, "UTF8_STRING");
  if (!name || !utf8) return;
  // Zero elements of format 8 leave the property present but empty, unlike deleting it.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                      static_cast<xcb_window_t>(window_.internalWinId()), name, utf8, 8, 0,
                      nullptr);
  // xcb only queues the request until it is flushed.
  xcb_flush(connection);
#endif
}

}  // namespace tarsimo::app
