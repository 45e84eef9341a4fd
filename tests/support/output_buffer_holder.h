#pragma once
// Holds a port's output buffer nearly full, so that a send waits for room.

#include <cstddef>

namespace tarsimo::port {
class TApdComPort;
}

namespace tarsimo::testing {

// Fills the device's kernel buffer (nobody may read the device meanwhile) and the
// port's output buffer until `free` bytes of the output buffer stay free; returns
// the bytes queued. Staying means a second with no byte taken, far longer than a
// loaded machine keeps the worker waiting. Runs no event of this thread.
std::size_t HoldOutputBuffer(port::TApdComPort& port, int free);

}  // namespace tarsimo::testing
