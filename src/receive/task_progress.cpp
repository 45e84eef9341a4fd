/*
 * Keeps the window alive during a long task: each Step handles waiting events and, once kQuietMs
 * has passed, shows a dialog whose cancelling makes Step return false.
 */
#include "task_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
#include <cmath>

namespace tarsimo::receive {

namespace {
constexpr int kSteps = 1000;
}

TaskProgress::TaskProgress(QWidget* parent, QString label)
    : parent_(parent), label_(std::move(label)) {
  running_.start();
}

TaskProgress::~TaskProgress() {
  delete dialog_.data();
}

bool TaskProgress::Step(double done) {
  if (!dialog_ && running_.elapsed() < kQuietMs) {
    // No modal dialog blocks the window yet, so clicks and keys stay queued until events are next
    // handled without this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  }
  if (!dialog_) {
    dialog_ = new QProgressDialog(
        label_, QCoreApplication::translate("tarsimo::receive::TaskProgress", "取消"), 0, kSteps,
        parent_);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->show();
  }
  // Kept below the maximum: 0.9996 rounds to 1000 and is shown as 999.
  dialog_->setValue(std::clamp(static_cast<int>(std::lround(done * kSteps)), 0, kSteps - 1));
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

}  // namespace tarsimo::receive
