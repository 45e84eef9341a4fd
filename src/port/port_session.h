#pragma once
// One opening of the port, from a successful open to its close: the state the
// user-interface thread and the worker share. Each opening gets a new session with
// a new id; a delivery or notice that names an older id is dropped, which is how a
// close discards triggers that were already posted.

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "output_buffer.h"
#include "port/receive_sink.h"
#include "port_link.h"
#include "staging_queue.h"

namespace tarsimo::port {

class PortLink;

// Where the worker hands the received bytes besides the staging queue; one for the
// port's life, shared by its sessions, so that a sink follows the port through
// closes and reopens.
class SinkSlot {
 public:
  void set(std::shared_ptr<ReceiveSink> sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
  }
  std::shared_ptr<ReceiveSink> get() const {
    std::lock_guard lock(mutex_);
    return sink_;
  }
  void received(const char* data, std::size_t n) const {
    std::lock_guard lock(mutex_);
    if (sink_) sink_->Received(data, n);
  }

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<ReceiveSink> sink_;
};

struct PortSession {
  PortSession(std::uint64_t sessionId, std::shared_ptr<const SinkSlot> sinkSlot)
      : id(sessionId), sink(std::move(sinkSlot)) {}

  const std::uint64_t id;
  const std::shared_ptr<const SinkSlot> sink;
  StagingQueue staging;
  OutputBuffer output;
  // False once the device has vanished (set by the worker) or the port closes.
  std::atomic<bool> deviceOpen{true};
  // How long small arrivals may be gathered (TApdComPort::SetGathering), and whether
  // the worker's reads gather them for that long themselves (read_pacer.h): then the
  // user-interface thread delivers each at once, else it holds its deliveries.
  std::atomic<int> gatheringMs{0};
  std::atomic<bool> workerGathers{false};

  // Runs f(link) on the link's thread unless the link has already ended.
  template <class F>
  void postToWorker(F f) {
    std::lock_guard lock(workerMutex_);
    if (worker_ == nullptr) return;
    QMetaObject::invokeMethod(
        worker_, [w = worker_, f = std::move(f)] { f(*w); }, Qt::QueuedConnection);
  }
  void attachWorker(PortLink* worker) {
    std::lock_guard lock(workerMutex_);
    worker_ = worker;
  }
  void detachWorker() {
    std::lock_guard lock(workerMutex_);
    worker_ = nullptr;
  }

 private:
  std::mutex workerMutex_;
  PortLink* worker_ = nullptr;
};

}  // namespace tarsimo::port
