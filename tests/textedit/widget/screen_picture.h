#pragma once
// What the window system holds of a part of a window, and what a full repaint of
// that part draws, both as 32-bit RGB for comparing.

#include <QImage>
#include <QScreen>
#include <QWidget>

namespace tarsimo::textedit {

inline QImage ScreenPicture(QWidget& window, QWidget* part) {
  const QPoint at = part->mapTo(&window, QPoint(0, 0));
  return window.screen()
      ->grabWindow(window.winId(), at.x(), at.y(), part->width(), part->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

inline QImage GrabPicture(QWidget* part) {
  return part->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace tarsimo::textedit
