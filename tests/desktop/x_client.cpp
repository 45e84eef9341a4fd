/*
 * Reads window state from an X server's properties and window tree, and passes requests to the
 * window manager as client messages sent to the root window. Process lookup, window type and
 * maximised state all rest on one property reader, which gives an empty vector when there is
 * nothing to read. The requests return once the server has handled the message, not once the
 * window manager has acted on it, so a caller must poll for the result. Everything shares the
 * connection opened by the constructor and needs it to be non-null.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace tarsimo::testing {
namespace {

// A window can go away between two requests (a closing program); Xlib's default
// handler would end the test program for that.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

XClient::XClient(const std::string& display) {
  // Xlib keeps one error handler for the whole process, so this also covers other connections the
  // test program opens.
  XSetErrorHandler(IgnoreErrors);
  display_ = XOpenDisplay(display.c_str());
}

XClient::~XClient() {
  if (display_) XCloseDisplay(display_);
}

unsigned long XClient::Intern(const char* name) {
  return XInternAtom(display_, name, False);
}

std::vector<unsigned long> XClient::Property(Window window, const char* name, unsigned long type) {
  ::Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  // The length counts 32-bit units: at most 4096 values are returned, and a longer property is cut
  // there.
  if (XGetWindowProperty(display_, window, Intern(name), 0, 4096, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 32) {
      // Xlib hands out format 32 data as an array of C longs, 8 bytes each on 64-bit Linux, so a
      // 32-bit element type would misread it.
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + count);
    }
    XFree(data);
  }
  return values;
}

bool XClient::WindowManagerReady() {
  const Window root = DefaultRootWindow(display_);
  const auto check = Property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() != 1) return false;
  // The root's property can outlive a window manager that has ended. Only a window that still
  // exists and names itself proves that one is running.
  const auto own = Property(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return own.size() == 1 && own[0] == check[0];
}

std::vector<XClient::Window> XClient::WindowsOf(pid_t pid) {
  std::vector<Window> windows;
  for (const unsigned long window :
       Property(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW)) {
    const auto owner = Property(window, "_NET_WM_PID", XA_CARDINAL);
    if (owner.size() == 1 && owner[0] == static_cast<unsigned long>(pid)) windows.push_back(window);
  }
  return windows;
}

XClient::Window XClient::MainWindowOf(pid_t pid) {
  const unsigned long normal = Intern("_NET_WM_WINDOW_TYPE_NORMAL");
  for (const Window window : WindowsOf(pid)) {
    const auto types = Property(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    // The type list is in order of preference, so only its first entry decides.
    if (!types.empty() && types[0] == normal) return window;
  }
  return 0;
}

std::optional<QRect> XClient::FrameOf(Window window) {
  // The frame is the window manager's window that holds the client: the client's
  // ancestor right below the root.
  const Window root = DefaultRootWindow(display_);
  Window frame = window;
  for (;;) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, frame, &rootReturn, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    // Climbs from client to parent until the next step would be the root. A parent of 0 means the
    // root itself was passed in.
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, frame, &attributes)) return std::nullopt;
  // X reports width and height without the border: 698 wide with a border of 1 gives 700.
  const int border = attributes.border_width;
  return QRect(attributes.x, attributes.y, attributes.width + 2 * border,
               attributes.height + 2 * border);
}

bool XClient::Maximised(Window window) {
  const auto states = Property(window, "_NET_WM_STATE", XA_ATOM);
  auto has = [&](const char* name) {
    return std::find(states.begin(), states.end(), Intern(name)) != states.end();
  };
  return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

void XClient::SendToRoot(Window window, const char* message, const std::vector<long>& data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(message);
  event.xclient.format = 32;
  // A format 32 message carries five longs; those not given stay zero from the initialiser.
  for (std::size_t i = 0; i < data.size() && i < 5; ++i)
    event.xclient.data.l[i] = data[i];
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display_, False);
}

void XClient::Close(Window window) {
  // Source 2: a pager or the user's direct action, as the close button is.
  SendToRoot(window, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
}

void XClient::Restore(Window window) {
  constexpr long kRemove = 0;
  SendToRoot(window, "_NET_WM_STATE",
             {kRemove, static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_VERT")),
              static_cast<long>(Intern("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
}

}  // namespace tarsimo::testing
