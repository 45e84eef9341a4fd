#pragma once
// A second taker of the received bytes beside the receive buffer: the worker hands
// it every chunk it reads from the device, on its own thread, in arrival order and
// before the chunk is staged for the user-interface thread, so that a slow or
// stopped view costs the sink nothing.

#include <cstddef>

namespace tarsimo::port {

class ReceiveSink {
 public:
  virtual ~ReceiveSink() = default;
  // The worker's thread; must not wait for the user-interface thread.
  virtual void Received(const char* data, std::size_t n) = 0;
  // The user-interface thread, when the port has closed (by a close or a vanished
  // device): everything received so far reaches its destination before it returns.
  virtual void PortClosed() = 0;
  // Where a taker added to a running port (receive_fanout.h) comes in: the last byte
  // handed to the takers before it, or -1 when none has been since the port opened.
  virtual void Joined(int lastByte) { static_cast<void>(lastByte); }
};

}  // namespace tarsimo::port
