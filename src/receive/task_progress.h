#pragma once
// The progress of a long operation on the receive view (search, save), run in
// slices on the user-interface thread. Between slices, Step handles the window's
// events: for the first half second all but the user's input (so the view goes on
// receiving and painting, and nothing the user does runs in the middle); after that
// a modal progress dialog with a cancel button shows how far the operation is, and
// every event is handled, the dialog keeping the user's input to itself.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace tarsimo::receive {

class TaskProgress {
 public:
  static constexpr int kQuietMs = 500;

  TaskProgress(QWidget* parent, QString label);
  ~TaskProgress();
  TaskProgress(const TaskProgress&) = delete;
  TaskProgress& operator=(const TaskProgress&) = delete;

  // `done` from 0 to 1; false once the user has cancelled.
  bool Step(double done);

 private:
  QWidget* parent_;
  QString label_;
  QElapsedTimer running_;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace tarsimo::receive
