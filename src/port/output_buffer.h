#pragma once
// The output buffer of OutSize bytes. The user-interface thread queues whole
// blocks; the worker hands them to the serial port object and reports back what
// reached the device. Used counts every byte not yet written to the device: bytes
// queued here and bytes the serial port object still holds.

#include <QByteArray>
#include <cstddef>
#include <mutex>

namespace tarsimo::port {

class OutputBuffer {
 public:
  static constexpr int kSize = 4096;

  // All n bytes, or nothing when they exceed the free room. *wakeWorker is set when
  // the worker must be told (no wake-up is on its way yet).
  bool tryQueue(const char* data, std::size_t n, bool* wakeWorker);
  // Worker: everything queued so far, still counted as used until written().
  QByteArray takeQueued();
  // Worker: n bytes reached the device.
  void written(qint64 n);

  int used() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  QByteArray queued_;
  int used_ = 0;
  bool wakePosted_ = false;
};

}  // namespace tarsimo::port
