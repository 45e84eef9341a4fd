#pragma once
// Hands each character typed into a line edit to a key-press handler as one byte,
// which the handler may change; a character set to 0 is discarded, a changed one
// is typed in its place. Backspace reaches the handler as byte 8, Enter as 13.
// Text committed by an input method goes through the handler byte by byte (a
// Chinese character as its two bytes in code page 936); the edit gets what is kept.

#include <QObject>
#include <functional>

class QLineEdit;

namespace tarsimo::app {

class KeyPressBridge : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(char& key)>;

  KeyPressBridge(QLineEdit* edit, Handler handler);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  Handler handler_;
};

}  // namespace tarsimo::app
