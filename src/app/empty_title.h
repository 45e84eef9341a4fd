#pragma once
// Keeps a window's empty title empty on X11.
//
// Qt names a window whose title is empty after the application ("Tarsimo"), so a
// caption stored empty would not come back as it was kept. While the window's
// title is empty, this filter sets the name the window manager shows
// (_NET_WM_NAME) to empty again after each time Qt sets it: when the window gets
// its native window and whenever its title changes. On other platforms it does
// nothing.

#include <QObject>

class QWidget;

namespace tarsimo::app {

class EmptyTitleFilter : public QObject {
 public:
  explicit EmptyTitleFilter(QWidget& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ClearShownName();

  QWidget& window_;
};

}  // namespace tarsimo::app
