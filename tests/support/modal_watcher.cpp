/*
 * The timer fires inside the event loop that a modal dialog runs, which lets Poll act while the
 * code that opened the dialog is still blocked. Each new modal is copied into seen_ before it is
 * answered, since the answer may close it.
 */
#include "support/modal_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

namespace tarsimo::testing {

ModalWatcher::ModalWatcher(Answer answer) : answer_(std::move(answer)) {
  timer_.setInterval(20);
  connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
  timer_.start();
}

QStringList ModalWatcher::Texts() const {
  QStringList texts;
  for (const SeenModal& modal : seen_)
    texts << modal.text;
  return texts;
}

void ModalWatcher::AnswerDefault(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
      return;
    }
  }
  // A message box without an OK button ends up here too.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
}

void ModalWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  // A modal still current is not answered twice; the QPointer turns null once its widget is
  // destroyed.
  if (!modal || modal == current_ || !modal->isVisible()) return;
  current_ = modal;
  SeenModal seen;
  seen.className = QString::fromLatin1(modal->metaObject()->className());
  seen.title = modal->windowTitle();
  seen.frame = modal->frameGeometry();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttonCount = static_cast<int>(box->buttons().size());
  }
  seen_.push_back(seen);
  if (answer_)
    answer_(modal);
  else
    AnswerDefault(modal);
}

}  // namespace tarsimo::testing
