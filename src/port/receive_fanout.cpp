/*
 * Hands each chunk to the sinks in turn under one mutex, which also guards the last byte seen, so
 * sinks join and leave between chunks.
 */
#include "port/receive_fanout.h"

#include <algorithm>

namespace tarsimo::port {

void ReceiveFanout::Add(std::shared_ptr<ReceiveSink> sink) {
  std::lock_guard lock(mutex_);
  // Told under the lock that also adds it, so no chunk can fall between the byte named here and
  // the first one it receives.
  sink->Joined(lastByte_);
  sinks_.push_back(std::move(sink));
}

void ReceiveFanout::Remove(const ReceiveSink* sink) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [sink](const auto& s) { return s.get() == sink; });
}

void ReceiveFanout::Received(const char* data, std::size_t n) {
  std::lock_guard lock(mutex_);
  if (n > 0) lastByte_ = static_cast<unsigned char>(data[n - 1]);
  for (const auto& sink : sinks_)
    sink->Received(data, n);
}

void ReceiveFanout::PortClosed() {
  // A copy, so that a taker's close may add or remove takers.
  std::vector<std::shared_ptr<ReceiveSink>> sinks;
  {
    std::lock_guard lock(mutex_);
    sinks = sinks_;
    lastByte_ = -1;
  }
  for (const auto& sink : sinks)
    sink->PortClosed();
}

}  // namespace tarsimo::port
