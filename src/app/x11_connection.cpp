/*
 * Asks the X server directly through xcb, over the connection Qt already holds. FrameExtents
 * builds on the other two functions: connection, then atom, then property. Each request waits for
 * its reply, and a failure at one step comes out as null, 0 or false, as it does in a build
 * without xcb.
 */
#include "x11_connection.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#if TARSIMO_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace tarsimo::app {

xcb_connection_t* X11Connection() {
#if TARSIMO_HAS_XCB
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
#else
  return nullptr;
#endif
}

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name) {
#if TARSIMO_HAS_XCB
  if (!connection) return 0;
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return 0;
  // Copied out before the reply, which belongs to the caller, is freed.
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
#else
  (void)connection;
  (void)name;
  return 0;
#endif
}

bool FrameExtents(std::uintptr_t window, int extents[4]) {
#if TARSIMO_HAS_XCB
  xcb_connection_t* connection = X11Connection();
  const std::uint32_t atom = InternAtom(connection, "_NET_FRAME_EXTENTS");
  // InternAtom takes a null connection and gives 0, so one test here covers all three.
  if (!connection || !atom || !window) return false;
  const xcb_get_property_cookie_t cookie = xcb_get_property(
      connection, 0, static_cast<xcb_window_t>(window), atom, XCB_ATOM_CARDINAL, 0, 4);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return false;
  // Four 32-bit values make 16 bytes; a property that is absent or of another shape fails here and
  // leaves `extents` untouched.
  const bool found = reply->format == 32 && xcb_get_property_value_length(reply) == 16;
  if (found) {
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    for (int i = 0; i < 4; ++i)
      extents[i] = static_cast<int>(values[i]);
  }
  std::free(reply);
  return found;
#else
  (void)window;
  (void)extents;
  return false;
#endif
}

}  // namespace tarsimo::app
