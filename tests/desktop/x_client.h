#pragma once
// What a test sees of an X display and asks of its window manager, through Xlib:
// the windows a process has mapped, their frames, their state, and the requests a
// user makes through the window manager (close, restore).

#include <sys/types.h>

#include <QRect>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace tarsimo::testing {

class XClient {
 public:
  using Window = unsigned long;

  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool ok() const { return display_ != nullptr; }

  // An EWMH window manager manages the screen (_NET_SUPPORTING_WM_CHECK).
  bool WindowManagerReady();
  // The windows of process `pid` that the window manager manages, in the order it
  // took them (_NET_CLIENT_LIST, _NET_WM_PID).
  std::vector<Window> WindowsOf(pid_t pid);
  // The first of them that is a normal window (no dialog), or 0.
  Window MainWindowOf(pid_t pid);
  // The outer bounds of the window manager's frame around `window`, on the screen.
  std::optional<QRect> FrameOf(Window window);
  bool Maximised(Window window);

  // Asks the window manager to close the window, as its close button does.
  void Close(Window window);
  // Asks the window manager to take the window out of its maximised state.
  void Restore(Window window);

 private:
  unsigned long Intern(const char* name);
  std::vector<unsigned long> Property(Window window, const char* name, unsigned long type);
  void SendToRoot(Window window, const char* message, const std::vector<long>& data);

  _XDisplay* display_ = nullptr;
};

}  // namespace tarsimo::testing
