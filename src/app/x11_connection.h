#pragma once
// The program's own connection to the X server, for the few things Qt does not do
// as the window wants; null on every other platform (offscreen among them, which
// can offer Qt's X11 interface without a connection).

#include <cstdint>

struct xcb_connection_t;

namespace tarsimo::app {

xcb_connection_t* X11Connection();
// The atom named `name`, made when the server has none yet; 0 when it cannot be had.
std::uint32_t InternAtom(xcb_connection_t* connection, const char* name);

// The window manager's frame around the X11 window `window`, as the widths of its
// left, right, top and bottom sides (_NET_FRAME_EXTENTS); false where there is none.
bool FrameExtents(std::uintptr_t window, int extents[4]);

}  // namespace tarsimo::app
