/*
 * Drives the modem lines of an open descriptor through ioctl, translating between the program's
 * line bits and the system's through one table used in both directions. The object has no state,
 * so one instance serves every caller.
 */
#include <sys/ioctl.h>

#include <cerrno>
#include <utility>

#include "port/modem_lines.h"

namespace tarsimo::port {
namespace {

constexpr std::pair<int, int> kBits[] = {
    {kLineDtr, TIOCM_DTR}, {kLineRts, TIOCM_RTS}, {kLineCts, TIOCM_CTS},
    {kLineDsr, TIOCM_DSR}, {kLineDcd, TIOCM_CAR}, {kLineRi, TIOCM_RNG},
};

int ToSystem(int lines) {
  int bits = 0;
  for (const auto& [ours, system] : kBits)
    if ((lines & ours) != 0) bits |= system;
  return bits;
}

int FromSystem(int bits) {
  int lines = 0;
  for (const auto& [ours, system] : kBits)
    if ((bits & system) != 0) lines |= ours;
  return lines;
}

// errno means something only after a failure, as a successful call does not reset it.
int Result(int r) {
  return r == 0 ? 0 : errno;
}

class System final : public ModemLines {
 public:
  int Read(int fd, int* lines) override {
    int bits = 0;
    // Returns before *lines is written, so the caller's value survives a failure.
    if (::ioctl(fd, TIOCMGET, &bits) != 0) return errno;
    *lines = FromSystem(bits);
    return 0;
  }
  int Raise(int fd, int lines) override {
    const int bits = ToSystem(lines);
    // TIOCMBIS sets just the bits given, and TIOCMBIC below clears just those, so the other lines
    // keep their state without being read first.
    return Result(::ioctl(fd, TIOCMBIS, &bits));
  }
  int Drop(int fd, int lines) override {
    const int bits = ToSystem(lines);
    return Result(::ioctl(fd, TIOCMBIC, &bits));
  }
  int SetBreak(int fd, bool on) override { return Result(::ioctl(fd, on ? TIOCSBRK : TIOCCBRK)); }
};

}  // namespace

std::shared_ptr<ModemLines> SystemModemLines() {
  static const std::shared_ptr<ModemLines> system = std::make_shared<System>();
  return system;
}

}  // namespace tarsimo::port
