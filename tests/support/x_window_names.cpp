/*
 * Asks the X server for a window's name properties over xcb. Both public readers go through
 * Property, which turns the property name into an atom, fetches the bytes and resolves their type
 * to a name. Without a connection, or when a request fails, the fields concerned stay empty.
 */
#include "support/x_window_names.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace tarsimo::testing {
namespace {

// Makes 262144 bytes; a longer value is cut there.
constexpr std::uint32_t kLongestName = 64 * 1024;  // in 32-bit units

}  // namespace

XWindowNames::XWindowNames(const QString& display) {
  xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  if (xcb_connection_has_error(c) != 0) {
    // xcb_connect returns an object even on failure, and that too must be released.
    xcb_disconnect(c);
    return;
  }
  connection_ = c;
}

XWindowNames::~XWindowNames() {
  if (connection_) xcb_disconnect(connection_);
}

XProperty XWindowNames::NetWmName(std::uint32_t window) const {
  return Property(window, "_NET_WM_NAME");
}

XProperty XWindowNames::WmName(std::uint32_t window) const {
  return Property(window, "WM_NAME");
}

XProperty XWindowNames::Property(std::uint32_t window, const char* name) const {
  XProperty result;
  if (!connection_) return result;
  // The 1 asks only for an existing atom, so the lookup adds none to the server.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  if (!atom) return result;
  const xcb_atom_t property = atom->atom;
  std::free(atom);
  if (property == XCB_ATOM_NONE) return result;  // no window has ever had it

  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection_,
                             xcb_get_property(connection_, 0, window, property,
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, kLongestName),
                             nullptr);
  if (!reply) return result;
  // Type None means that the window lacks the property. Values in 16- or 32-bit units are left
  // out, as a name consists of bytes.
  if (reply->type != XCB_ATOM_NONE && reply->format == 8) {
    result.type = AtomName(reply->type);
    result.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return result;
}

QByteArray XWindowNames::AtomName(std::uint32_t atom) const {
  xcb_get_atom_name_reply_t* reply =
      xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
  if (!reply) return {};
  // The name in the reply has no terminating zero, so its length is passed along.
  const QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
  std::free(reply);
  return name;
}

}  // namespace tarsimo::testing
