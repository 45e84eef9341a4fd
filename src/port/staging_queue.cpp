/*
 * Bytes enter behind the last block's tail and leave from the first block's head, with one mutex
 * over blocks, counts and flags. append reports when a delivery has to be posted and raises the
 * flag; after takeInto, continueDelivery or nextDelivery decides whether it stays up. While it is
 * up, append asks for no further delivery.
 */
#include "staging_queue.h"

#include <algorithm>
#include <cstring>

namespace tarsimo::port {

std::size_t StagingQueue::roomOrPause() {
  std::lock_guard lock(mutex_);
  const std::size_t room = size_ < kCapacity ? kCapacity - size_ : 0;
  // Marked under the same lock that found no room, so takeInto cannot free space in between and
  // miss the paused reader.
  if (room == 0) readerPaused_ = true;
  return room;
}

bool StagingQueue::append(const char* data, std::size_t n) {
  if (n == 0) return false;
  std::lock_guard lock(mutex_);
  // The blocks it needs beyond the room of the last one, taken before anything changes.
  const std::size_t roomInLast = blocks_.empty() ? 0 : kBlockSize - tail_;
  // Rounded up to whole blocks: with 100 bytes left in the last block, 70000 bytes leave 69900
  // over, which takes 2 blocks of 65536.
  const std::size_t more = n > roomInLast ? (n - roomInLast + kBlockSize - 1) / kBlockSize : 0;
  std::vector<Block> fresh;
  fresh.reserve(more);
  for (std::size_t i = 0; i < more; ++i) {
    if (spares_.empty()) {
      fresh.emplace_back(new char[kBlockSize]);
    } else {
      fresh.push_back(std::move(spares_.back()));
      spares_.pop_back();
    }
  }
  std::size_t next = 0;
  while (n > 0) {
    if (blocks_.empty() || tail_ == kBlockSize) {
      blocks_.push_back(std::move(fresh[next++]));
      tail_ = 0;
    }
    const std::size_t part = std::min(n, kBlockSize - tail_);
    std::memcpy(blocks_.back().get() + tail_, data, part);
    tail_ += part;
    size_ += part;
    data += part;
    n -= part;
  }
  if (deliveryPosted_) return false;
  deliveryPosted_ = true;
  return true;
}

// The caller holds mutex_, since spares_ is changed here.
void StagingQueue::recycle(Block block, std::vector<Block>* freed) {
  if (spares_.size() < kSpareBlocks)
    spares_.push_back(std::move(block));
  else
    freed->push_back(std::move(block));
}

std::size_t StagingQueue::takeInto(char* dst, std::size_t max, bool* resumeReader) {
  std::vector<Block> freed;  // let go after the lock, should the spares be full
  std::lock_guard lock(mutex_);
  std::size_t taken = 0;
  while (taken < max && size_ > 0) {
    // Only the last block can be partly filled, so it ends at tail_.
    const std::size_t end = blocks_.size() == 1 ? tail_ : kBlockSize;
    const std::size_t n = std::min(end - head_, max - taken);
    std::memcpy(dst + taken, blocks_.front().get() + head_, n);
    taken += n;
    head_ += n;
    size_ -= n;
    if (head_ == end) {
      recycle(std::move(blocks_.front()), &freed);
      blocks_.pop_front();
      head_ = 0;
      if (blocks_.empty()) tail_ = 0;
    }
  }
  *resumeReader = readerPaused_ && kCapacity - size_ >= kResumeRoom;
  // Dropped as it is reported, so one pause asks for one resume.
  if (*resumeReader) readerPaused_ = false;
  return taken;
}

bool StagingQueue::continueDelivery(bool receiveBufferHasRoom) {
  std::lock_guard lock(mutex_);
  deliveryPosted_ = size_ > 0 && receiveBufferHasRoom;
  return deliveryPosted_;
}

StagingQueue::Next StagingQueue::nextDelivery(bool receiveBufferHasRoom, bool mayHold) {
  std::lock_guard lock(mutex_);
  const bool waiting = receiveBufferHasRoom && size_ > 0;
  // Held keeps the flag up with nothing waiting, so append stays silent until the caller looks
  // again. Without room in the receive buffer the flag drops even if bytes wait.
  deliveryPosted_ = waiting || (receiveBufferHasRoom && mayHold);
  if (waiting) return Next::Now;
  return deliveryPosted_ ? Next::Held : Next::None;
}

std::size_t StagingQueue::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

std::size_t StagingQueue::heldBlocks() const {
  std::lock_guard lock(mutex_);
  return blocks_.size() + spares_.size();
}

void StagingQueue::clear() {
  // Declared before the lock and so destroyed after it: surplus blocks are freed with the mutex
  // released.
  std::vector<Block> freed;
  std::lock_guard lock(mutex_);
  while (!blocks_.empty()) {
    recycle(std::move(blocks_.front()), &freed);
    blocks_.pop_front();
  }
  head_ = 0;
  tail_ = 0;
  size_ = 0;
  readerPaused_ = false;
}

}  // namespace tarsimo::port
