/*
 * Watches native X11 events for a close sent to one window and, when another modal window blocks
 * it and the callback agrees, swallows the event and queues the close instead.
 */
#include "blocked_close_filter.h"

#include "x11_connection.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

#if TARSIMO_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace tarsimo::app {

BlockedCloseFilter::BlockedCloseFilter(QWidget& window, std::function<bool()> wanted)
    : window_(window), wanted_(std::move(wanted)) {
  if (xcb_connection_t* connection = X11Connection()) {
    protocolsAtom_ = InternAtom(connection, "WM_PROTOCOLS");
    deleteWindowAtom_ = InternAtom(connection, "WM_DELETE_WINDOW");
  }
  // Both atoms stay 0 without an X11 connection, and the filter is then not installed.
  if (protocolsAtom_ && deleteWindowAtom_) qGuiApp->installNativeEventFilter(this);
}

BlockedCloseFilter::~BlockedCloseFilter() {
  if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool BlockedCloseFilter::IsCloseOfWindow(const QByteArray& eventType, void* message) {
#if TARSIMO_HAS_XCB
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, as a window manager's is: 161 & 0x7f gives
  // 33, the client message.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  return client->format == 32 && client->type == protocolsAtom_ &&
         client->data.data32[0] == deleteWindowAtom_ && window_.windowHandle() &&
         client->window == window_.windowHandle()->winId();
#else
  (void)eventType;
  (void)message;
  return false;
#endif
}

bool BlockedCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
  if (!IsCloseOfWindow(eventType, message)) return false;
  if (!QGuiApplication::modalWindow() || QGuiApplication::modalWindow() == window_.windowHandle())
    return false;  // not blocked: Qt delivers the close itself
  if (!wanted_()) return false;
  // Queued so that the close runs after this event's dispatch; with the window as context, it is
  // dropped if the window is destroyed first.
  QTimer::singleShot(0, &window_, [window = &window_] { window->close(); });
  return true;
}

}  // namespace tarsimo::app
