#pragma once
// Bytes the worker has read from the device and the user-interface thread has not
// yet taken into the receive buffer. Bounded: at the bound the worker stops
// reading, and the kernel (and the device, through its own flow) holds the rest.
// It also carries the one flag that keeps a single delivery on its way to the
// user-interface thread at a time.

#include <QByteArray>
#include <cstddef>
#include <deque>
#include <mutex>

namespace tarsimo::port {

class StagingQueue {
 public:
  static constexpr std::size_t kCapacity = std::size_t{64} << 20;
  // Reading resumes once this much room is free again, so that a full queue does
  // not wake the worker for every few bytes.
  static constexpr std::size_t kResumeRoom = std::size_t{1} << 20;

  // Worker: room left; zero marks the reader as paused.
  std::size_t roomOrPause();
  // Worker: appends; true when a delivery must be posted (none is on its way).
  bool append(QByteArray chunk);

  // User-interface thread: moves up to max bytes to dst. *resumeReader is set when
  // the reader was paused and has room again.
  std::size_t takeInto(char* dst, std::size_t max, bool* resumeReader);
  // User-interface thread, after a handler returned: true when bytes still wait and
  // the delivery stays on its way (the caller posts it); otherwise the flag drops.
  bool continueDelivery(bool receiveBufferHasRoom);
  // The same, but with nothing waiting the delivery stays on its way too, held: the
  // worker posts none while the caller looks again a little later (continueDelivery),
  // so that arrivals close together wake the user-interface thread once.
  enum class Next { Now, Held, None };
  Next nextDelivery(bool receiveBufferHasRoom);

  std::size_t size() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::deque<QByteArray> chunks_;
  std::size_t frontOffset_ = 0;
  std::size_t size_ = 0;
  bool deliveryPosted_ = false;
  bool readerPaused_ = false;
};

}  // namespace tarsimo::port
