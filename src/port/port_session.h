#pragma once
// One opening of the port, from a successful open to its close: the state the
// user-interface thread and the worker share. Each opening gets a new session with
// a new id; a delivery or notice that names an older id is dropped, which is how a
// close discards triggers that were already posted.

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "output_buffer.h"
#include "staging_queue.h"

namespace tarsimo::port {

class PortWorker;

struct PortSession {
  explicit PortSession(std::uint64_t sessionId) : id(sessionId) {}

  const std::uint64_t id;
  StagingQueue staging;
  OutputBuffer output;
  // False once the device has vanished (set by the worker) or the port closes.
  std::atomic<bool> deviceOpen{true};

  // Runs f(worker) on the worker's thread unless the worker has already ended.
  template <class F>
  void postToWorker(F f) {
    std::lock_guard lock(workerMutex_);
    if (worker_ == nullptr) return;
    QMetaObject::invokeMethod(
        workerObject_, [w = worker_, f = std::move(f)] { f(*w); }, Qt::QueuedConnection);
  }
  void attachWorker(PortWorker* worker, QObject* asObject) {
    std::lock_guard lock(workerMutex_);
    worker_ = worker;
    workerObject_ = asObject;
  }
  void detachWorker() {
    std::lock_guard lock(workerMutex_);
    worker_ = nullptr;
    workerObject_ = nullptr;
  }

 private:
  std::mutex workerMutex_;
  PortWorker* worker_ = nullptr;
  QObject* workerObject_ = nullptr;
};

}  // namespace tarsimo::port
