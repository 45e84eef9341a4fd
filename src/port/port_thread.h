#pragma once
// The port's thread: makes the link there, opens it, reports the outcome, runs the
// link's event loop until quit() (a close or the device vanishing), then shuts the
// link down.

#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "open_outcome.h"
#include "port_link.h"
#include "port_session.h"

namespace tarsimo::port {

class PortThread : public QThread {
 public:
  PortThread(std::shared_ptr<PortSession> session, WorkerNotices notices, LinkFactory makeLink);
  // Starts the thread and waits for the opening; after a failure the thread has ended.
  OpenOutcome startAndOpen();

 protected:
  void run() override;

 private:
  std::shared_ptr<PortSession> session_;
  WorkerNotices notices_;
  LinkFactory makeLink_;
  OpenOutcome outcome_;
  std::mutex openedMutex_;
  std::condition_variable openedSignal_;
  bool opened_ = false;
};

}  // namespace tarsimo::port
