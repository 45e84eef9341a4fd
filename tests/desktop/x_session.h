#pragma once
// A desktop of its own for a test program: a virtual X server (Xvfb) on a display
// number that no other server holds, with a small real window manager (openbox)
// running on it. Both are started by the constructor and ended by the destructor.

#include <sys/types.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "support/virtual_display.h"

namespace tarsimo::testing {

class XSession {
 public:
  // Why no session can run on this machine ("Xvfb is not installed" ...), or empty.
  static std::string Missing();

  // Starts the server and the window manager and waits until the window manager
  // manages the screen; see error() when that failed.
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The display's name, ":N", for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  bool StartWindowManager();
  std::string Log() const;

  QTemporaryDir home_;  // the window manager's home, and both programs' logs
  std::unique_ptr<VirtualDisplay> server_;
  pid_t windowManager_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace tarsimo::testing
