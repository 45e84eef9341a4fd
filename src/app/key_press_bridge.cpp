#include "key_press_bridge.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/codec.h"

namespace tarsimo::app {

namespace {

// The byte a key press types, or -1 when it types none or more than one.
int TypedByte(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return -1;
  if (event.key() == Qt::Key_Backspace) return 8;
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return 13;
  const QString text = event.text();
  if (text.isEmpty() || !text.at(0).isPrint()) return -1;
  const std::string bytes = ToCp936(text);
  if (bytes.size() != 1) return -1;
  return static_cast<unsigned char>(bytes[0]);
}

}  // namespace

KeyPressBridge::KeyPressBridge(QLineEdit* edit, Handler handler)
    : QObject(edit), edit_(edit), handler_(std::move(handler)) {
  edit_->installEventFilter(this);
}

bool KeyPressBridge::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return false;
  if (event->type() == QEvent::InputMethod) {
    // An input method's commit is typed too: each of its bytes goes through the
    // handler, and the edit receives the bytes the handler keeps.
    auto* typed = static_cast<QInputMethodEvent*>(event);
    if (typed->commitString().isEmpty()) return false;
    std::string kept;
    for (char byte : ToCp936(typed->commitString())) {
      handler_(byte);
      if (byte != 0) kept.push_back(byte);
    }
    typed->setCommitString(FromCp936(kept), typed->replacementStart(), typed->replacementLength());
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  const int typed = TypedByte(*keyEvent);
  if (typed < 0) return false;
  char key = static_cast<char>(typed);
  handler_(key);
  if (key == 0) return true;
  if (key == static_cast<char>(typed)) return false;
  const unsigned char changed = static_cast<unsigned char>(key);
  if (changed == 8) {
    edit_->backspace();
  } else if (changed >= 32) {
    edit_->insert(FromCp936(std::string_view(&key, 1)));
  }
  return true;
}

}  // namespace tarsimo::app
