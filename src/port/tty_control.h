#pragma once
// Direct control of a terminal device's line: the parts Qt Serial Port cannot do
// the way this layer needs (any rate: a standard one through its B constant, any
// other by number; 1.5 stop bits; verifying what the driver kept; telling a
// pseudo-terminal from a real line).
// Every function returns 0 or the system's error number.

#include <cstdint>

namespace tarsimo::port::tty {

struct LineRequest {
  std::int32_t baud = 9600;
  int parity = 0;  // TParity value
  int dataBits = 8;
  int stopBits = 1;
  bool hardwareFlow = false;  // RTS/CTS
};

// What a line with the request gets: 5 data bits use 1.5 stop bits.
struct LineResult {
  double stopBits = 1;
  bool keptDataBits = true;  // the driver kept data bits and parity
  bool keptParity = true;
  std::int32_t baudKept = 0;  // the rate the driver reports back
};

// True for the slave side of a pseudo-terminal.
bool isPseudoTerminal(int fd);

// Applies rate, data bits, parity and stop bits, with RTS/CTS flow control when
// asked and no other, then reads back what the driver kept. EINVAL for values no
// line can have.
int applyLine(int fd, const LineRequest& request, LineResult* result);

// Discards output and input held by the driver.
int flushDriverQueues(int fd);

}  // namespace tarsimo::port::tty
