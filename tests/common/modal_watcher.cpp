/*
 * Lets a test go on past modal windows that would otherwise wait for a user. A timer polls for the
 * active modal widget, records what it shows and then answers it, by the caller's function or by a
 * default. This works because a modal window runs an event loop of its own, in which the timer
 * keeps firing.
 */
#include "modal_watcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>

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
  // Also reached by a message box without an OK button, as QMessageBox is a QDialog.
  if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
}

void ModalWatcher::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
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
  // Recorded before the answer, which may close the window.
  seen_.push_back(seen);
  if (answer_)
    answer_(modal);
  else
    AnswerDefault(modal);
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  // Asked once more, so a condition met during the last round still counts.
  return done();
}

void RunEventsFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  // Runs at least one round of events, even for 0 ms.
  do {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  } while (timer.elapsed() < ms);
}

}  // namespace tarsimo::testing
