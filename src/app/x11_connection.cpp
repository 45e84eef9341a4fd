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
  const std::uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
#else
  (void)connection;
  (void)name;
  return 0;
#endif
}

}  // namespace tarsimo::app
