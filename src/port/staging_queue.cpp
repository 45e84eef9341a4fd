#include "staging_queue.h"

#include <algorithm>
#include <cstring>

namespace tarsimo::port {

std::size_t StagingQueue::roomOrPause() {
  std::lock_guard lock(mutex_);
  const std::size_t room = size_ < kCapacity ? kCapacity - size_ : 0;
  if (room == 0) readerPaused_ = true;
  return room;
}

bool StagingQueue::append(QByteArray chunk) {
  if (chunk.isEmpty()) return false;
  std::lock_guard lock(mutex_);
  size_ += static_cast<std::size_t>(chunk.size());
  chunks_.push_back(std::move(chunk));
  if (deliveryPosted_) return false;
  deliveryPosted_ = true;
  return true;
}

std::size_t StagingQueue::takeInto(char* dst, std::size_t max, bool* resumeReader) {
  std::lock_guard lock(mutex_);
  std::size_t taken = 0;
  while (taken < max && !chunks_.empty()) {
    const QByteArray& front = chunks_.front();
    const std::size_t left = static_cast<std::size_t>(front.size()) - frontOffset_;
    const std::size_t n = std::min(left, max - taken);
    std::memcpy(dst + taken, front.constData() + frontOffset_, n);
    taken += n;
    frontOffset_ += n;
    if (frontOffset_ == static_cast<std::size_t>(front.size())) {
      chunks_.pop_front();
      frontOffset_ = 0;
    }
  }
  size_ -= taken;
  *resumeReader = readerPaused_ && kCapacity - size_ >= kResumeRoom;
  if (*resumeReader) readerPaused_ = false;
  return taken;
}

bool StagingQueue::continueDelivery(bool receiveBufferHasRoom) {
  std::lock_guard lock(mutex_);
  deliveryPosted_ = size_ > 0 && receiveBufferHasRoom;
  return deliveryPosted_;
}

StagingQueue::Next StagingQueue::nextDelivery(bool receiveBufferHasRoom) {
  std::lock_guard lock(mutex_);
  deliveryPosted_ = receiveBufferHasRoom;
  if (!receiveBufferHasRoom) return Next::None;
  return size_ > 0 ? Next::Now : Next::Held;
}

std::size_t StagingQueue::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

void StagingQueue::clear() {
  std::lock_guard lock(mutex_);
  chunks_.clear();
  frontOffset_ = 0;
  size_ = 0;
  readerPaused_ = false;
}

}  // namespace tarsimo::port
