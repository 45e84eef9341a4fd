#pragma once
// Drives modal boxes and dialogs in widget tests: a polling timer finds the active
// modal widget, records what it shows and ends it (by default: the message box's
// OK, or the dialog's accept). A test can answer a box its own way.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace tarsimo::testing {

struct SeenModal {
  QString className;
  QString title;
  QString text;  // a message box's text
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
  QRect frame;  // where it stood on the screen
};

class ModalWatcher : public QObject {
 public:
  // Answers the modal widget; the default answers every box with OK / accept.
  using Answer = std::function<void(QWidget* modal)>;

  explicit ModalWatcher(Answer answer = {});

  const std::vector<SeenModal>& Seen() const { return seen_; }
  QStringList Texts() const;
  void Clear() { seen_.clear(); }

  static void AnswerDefault(QWidget* modal);

 private:
  void Poll();

  Answer answer_;
  QTimer timer_;
  QPointer<QWidget> current_;
  std::vector<SeenModal> seen_;
};

}  // namespace tarsimo::testing
