#pragma once
// Lets the window manager's close reach a window that a modal box blocks, when the
// window wants it.
//
// Principles of operation
// - Qt drops a close that the window manager sends to a window blocked by a modal
//   box: the user's click on the close button of such a window does nothing. The
//   main window wants that close while a send is under way or one of its boxes
//   stands, so that a close then ends the program as at any other time.
// - The filter watches the platform's events for that close (X11: WM_DELETE_WINDOW
//   from the window manager) to the window, and when the window is blocked and
//   `wanted` says so, closes the window from the event loop, as its close button
//   would have. Everything else passes on untouched; on other platforms it does
//   nothing.

#include <QAbstractNativeEventFilter>
#include <functional>

class QWidget;

namespace tarsimo::app {

class BlockedCloseFilter : public QAbstractNativeEventFilter {
 public:
  BlockedCloseFilter(QWidget& window, std::function<bool()> wanted);
  ~BlockedCloseFilter() override;
  BlockedCloseFilter(const BlockedCloseFilter&) = delete;
  BlockedCloseFilter& operator=(const BlockedCloseFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool IsCloseOfWindow(const QByteArray& eventType, void* message);

  QWidget& window_;
  std::function<bool()> wanted_;
  unsigned int protocolsAtom_ = 0;
  unsigned int deleteWindowAtom_ = 0;
};

}  // namespace tarsimo::app
