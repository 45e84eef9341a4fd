/*
 * Bounds the bytes waiting for the device under one mutex: tryQueue reserves room, takeQueued
 * moves the bytes out without freeing it, and written frees it.
 */
#include "output_buffer.h"

namespace tarsimo::port {

bool OutputBuffer::tryQueue(const char* data, std::size_t n, bool* wakeWorker) {
  std::lock_guard lock(mutex_);
  *wakeWorker = false;
  // With 4000 bytes used, 96 still fit and 97 are refused whole.
  if (n > static_cast<std::size_t>(kSize - used_)) return false;
  if (n == 0) return true;
  queued_.append(data, static_cast<qsizetype>(n));
  used_ += static_cast<int>(n);
  if (!wakePosted_) {
    wakePosted_ = true;
    *wakeWorker = true;
  }
  return true;
}

QByteArray OutputBuffer::takeQueued() {
  std::lock_guard lock(mutex_);
  wakePosted_ = false;
  QByteArray out;
  out.swap(queued_);
  return out;
}

void OutputBuffer::written(qint64 n) {
  std::lock_guard lock(mutex_);
  used_ -= static_cast<int>(n);
  // Bytes still queued here cannot have reached the device, so the count never drops below them.
  if (used_ < static_cast<int>(queued_.size())) used_ = static_cast<int>(queued_.size());
}

int OutputBuffer::used() const {
  std::lock_guard lock(mutex_);
  return used_;
}

void OutputBuffer::clear() {
  std::lock_guard lock(mutex_);
  queued_.clear();
  used_ = 0;
}

}  // namespace tarsimo::port
