#pragma once
// The control lines of a connection, as values, and the operations on them that every
// kind of connection offers: a serial device drives them through the modem-control
// calls of its driver (modem_lines.h), a network port through its own protocol.
// Plain C++.

#include <chrono>

namespace tarsimo::port {

// The lines this end drives.
struct OutputLines {
  bool dtr = true;
  bool rts = true;
  friend bool operator==(const OutputLines&, const OutputLines&) = default;
};

// The lines the far end drives, as last read. `known` is false where the connection
// cannot report them (a pseudo-terminal, a closed port); the four are false then.
struct InputLines {
  bool known = false;
  bool cts = false;
  bool dsr = false;
  bool dcd = false;
  bool ri = false;
  friend bool operator==(const InputLines&, const InputLines&) = default;
};

// What a connection's own thread does with its lines. Each operation is called on
// that thread, returns at once and never fails: a line the device cannot drive
// stays as it is. A change of the input lines goes back as a notice of the
// connection (WorkerNotices::inputLines for a serial device).
class LineControl {
 public:
  virtual ~LineControl() = default;
  // Drives DTR and RTS as given (at once, or once a pulse under way has ended).
  virtual void SetOutputLines(OutputLines lines) = 0;
  // Drops DTR and RTS for `length`, then drives them as last given.
  virtual void PulseOutputLines(std::chrono::milliseconds length) = 0;
  // Holds the line in the break state for `length`.
  virtual void SendBreak(std::chrono::milliseconds length) = 0;
};

}  // namespace tarsimo::port
