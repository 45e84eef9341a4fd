#include "line_mode_keeper.h"

// termios2 carries rates of any value; its kernel header clashes with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace tarsimo::port::tty {
namespace {

// What decides how bytes pass: the flags, the rates, and the timing of reads.
// The special characters count only while the flags that give them a meaning
// are set, and those are compared.
bool sameMode(const termios2& a, const termios2& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_ispeed == b.c_ispeed && a.c_ospeed == b.c_ospeed &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace

struct LineModeKeeper::Mode {
  termios2 kept{};
};

LineModeKeeper::LineModeKeeper() = default;
LineModeKeeper::~LineModeKeeper() = default;

int LineModeKeeper::remember(int fd) {
  auto mode = std::make_unique<Mode>();
  if (::ioctl(fd, TCGETS2, &mode->kept) != 0) return errno;
  mode_ = std::move(mode);
  return 0;
}

int LineModeKeeper::restoreIfChanged(int fd) {
  if (!mode_) return 0;
  termios2 now{};
  if (::ioctl(fd, TCGETS2, &now) != 0) return errno;
  if (sameMode(now, mode_->kept)) return 0;
  return ::ioctl(fd, TCSETS2, &mode_->kept) == 0 ? 0 : errno;
}

}  // namespace tarsimo::port::tty
