#pragma once
// Several takers of the received bytes on one port: the port's single receive sink
// hands every chunk and every close to each taker added, in the order added.
// Removing a taker returns once no chunk is being handed to it any more. A taker
// added is told the last byte handed before it (ReceiveSink::Joined), so that one
// that reads lines knows whether it comes in within a line.

#include <memory>
#include <mutex>
#include <vector>

#include "port/receive_sink.h"

namespace tarsimo::port {

class ReceiveFanout : public ReceiveSink {
 public:
  void Add(std::shared_ptr<ReceiveSink> sink);
  void Remove(const ReceiveSink* sink);

  void Received(const char* data, std::size_t n) override;
  void PortClosed() override;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<ReceiveSink>> sinks_;
  int lastByte_ = -1;  // since the port opened
};

}  // namespace tarsimo::port
