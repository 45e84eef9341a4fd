#pragma once
// An X server of the test's own, for tests that need what a real window system
// shows: Xvfb on a display it picks itself among the free ones (-displayfd), so
// tests running side by side never share one. It stops with the object.

#include <sys/types.h>
#include <QString>

namespace tarsimo::testing {

class VirtualDisplay {
 public:
  // Starts Xvfb when it is installed and waits until it takes connections. Its
  // messages go to the file `log`, or nowhere.
  explicit VirtualDisplay(const QString& log = {});
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  static bool Installed();
  bool Running() const { return pid_ > 0 && !name_.isEmpty(); }
  // The display's name for DISPLAY (":N").
  const QString& Name() const { return name_; }
  // Why it is not running.
  const QString& Failure() const { return failure_; }

 private:
  void Start(const QString& program, const QString& log);
  void Stop();

  pid_t pid_ = -1;
  QString name_;
  QString failure_;
};

}  // namespace tarsimo::testing
