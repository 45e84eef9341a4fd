/*
 * Runs one link on its own thread while the opener waits for the result. startAndOpen blocks until
 * run has stored the outcome; after a success run stays in the event loop until it is told to
 * quit, then shuts the link down on that same thread.
 */
#include "port_thread.h"

#include <cerrno>

namespace tarsimo::port {

PortThread::PortThread(std::shared_ptr<PortSession> session, WorkerNotices notices,
                       LinkFactory makeLink)
    : session_(std::move(session)), notices_(std::move(notices)), makeLink_(std::move(makeLink)) {}

OpenOutcome PortThread::startAndOpen() {
  start();
  if (!isRunning() && !isFinished())  // the system gave no thread
    return OpenOutcome::failure(OpenOutcome::Kind::SystemError, systemMessage(EAGAIN));
  std::unique_lock lock(openedMutex_);
  // The predicate also covers an opening that finished before this wait began, whose notification
  // has already passed.
  openedSignal_.wait(lock, [this] { return opened_; });
  const OpenOutcome outcome = outcome_;
  lock.unlock();
  if (outcome.kind != OpenOutcome::Kind::Opened) wait();
  return outcome;
}

void PortThread::run() {
  const std::unique_ptr<PortLink> link = makeLink_(session_, notices_);
  OpenOutcome outcome = link->open();
  const bool ok = outcome.kind == OpenOutcome::Kind::Opened;
  // Attached before the opening is reported, so that no early wake-up is lost.
  if (ok) session_->attachWorker(link.get());
  {
    std::lock_guard lock(openedMutex_);
    outcome_ = std::move(outcome);
    opened_ = true;
  }
  openedSignal_.notify_all();
  if (!ok) return;
  exec();
  // Detached first, so that nothing more is posted to a link about to be destroyed.
  session_->detachWorker();
  link->shutDown();
}

}  // namespace tarsimo::port
