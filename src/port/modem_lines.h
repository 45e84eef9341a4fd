#pragma once
// The lowest layer of the control lines: the driver's modem-control calls on an
// open descriptor (TIOCMGET, TIOCMBIS, TIOCMBIC, TIOCSBRK, TIOCCBRK). The port goes
// through this interface only, so that a test can stand in for a line that a
// pseudo-terminal cannot carry. Every call returns 0 or the system's error number;
// a pseudo-terminal refuses them all.

#include <memory>

namespace tarsimo::port {

enum ModemLine : int {
  kLineDtr = 1 << 0,
  kLineRts = 1 << 1,
  kLineCts = 1 << 2,
  kLineDsr = 1 << 3,
  kLineDcd = 1 << 4,
  kLineRi = 1 << 5,
};

class ModemLines {
 public:
  virtual ~ModemLines() = default;
  // The lines' states as ModemLine bits.
  virtual int Read(int fd, int* lines) = 0;
  virtual int Raise(int fd, int lines) = 0;
  virtual int Drop(int fd, int lines) = 0;
  virtual int SetBreak(int fd, bool on) = 0;
};

// The system's own calls.
std::shared_ptr<ModemLines> SystemModemLines();

}  // namespace tarsimo::port
