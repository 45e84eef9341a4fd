#pragma once
// Reads the names of windows as the X server holds them, through a connection of
// its own: what a window manager or a task bar shows, byte for byte, whatever the
// toolkit that set them thinks the title is.

#include <QByteArray>
#include <QString>
#include <cstdint>

struct xcb_connection_t;

namespace tarsimo::testing {

struct XProperty {
  QByteArray type;   // the name of the property's type ("UTF8_STRING", "STRING", ...)
  QByteArray value;  // its bytes; empty when the window has no such property
};

class XWindowNames {
 public:
  explicit XWindowNames(const QString& display);
  ~XWindowNames();
  XWindowNames(const XWindowNames&) = delete;
  XWindowNames& operator=(const XWindowNames&) = delete;

  bool Connected() const { return connection_ != nullptr; }

  // _NET_WM_NAME, the UTF-8 name that window managers show.
  XProperty NetWmName(std::uint32_t window) const;
  // WM_NAME, the older name: STRING (Latin-1) or COMPOUND_TEXT.
  XProperty WmName(std::uint32_t window) const;

 private:
  XProperty Property(std::uint32_t window, const char* name) const;
  QByteArray AtomName(std::uint32_t atom) const;

  xcb_connection_t* connection_ = nullptr;
};

}  // namespace tarsimo::testing
