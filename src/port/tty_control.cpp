#include "tty_control.h"

// termios2 (any rate through BOTHER) lives in the kernel's headers, which clash
// with <termios.h>; this file uses the kernel's definitions only.
#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <cerrno>
#include <cstdlib>

namespace tarsimo::port::tty {
namespace {

constexpr unsigned kUnix98SlaveMajorFirst = 136;
constexpr unsigned kUnix98SlaveMajorLast = 143;
constexpr unsigned kLegacyPtySlaveMajor = 3;

tcflag_t sizeFlag(int dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t parityFlags(int parity) {
  switch (parity) {
    case 1:  // odd
      return PARENB | PARODD;
    case 2:  // even
      return PARENB;
    case 3:  // mark
      return PARENB | CMSPAR | PARODD;
    case 4:  // space
      return PARENB | CMSPAR;
    default:
      return 0;
  }
}

// Drivers that cannot hit a rate exactly report the nearest one they can; a
// UART copes with a few percent of difference.
bool rateClose(std::int32_t asked, std::uint32_t got) {
  const long long diff = std::llabs(static_cast<long long>(got) - asked);
  return diff * 100 <= static_cast<long long>(asked) * 3;
}

}  // namespace

bool isPseudoTerminal(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned m = major(st.st_rdev);
  return (m >= kUnix98SlaveMajorFirst && m <= kUnix98SlaveMajorLast) || m == kLegacyPtySlaveMajor;
}

int applyLine(int fd, const LineRequest& request, LineResult* result) {
  if (request.baud <= 0) return EINVAL;
  if (request.dataBits < 5 || request.dataBits > 8) return EINVAL;
  if (request.parity < 0 || request.parity > 4) return EINVAL;
  const bool oneAndHalf = request.dataBits == 5;
  if (!oneAndHalf && request.stopBits != 1 && request.stopBits != 2) return EINVAL;
  const bool twoStopFlag = oneAndHalf || request.stopBits == 2;

  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return errno;
  tio.c_cflag &=
      ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
  tio.c_cflag |= sizeFlag(request.dataBits) | parityFlags(request.parity) | CLOCAL | CREAD |
                 BOTHER | (BOTHER << IBSHIFT);
  if (twoStopFlag) tio.c_cflag |= CSTOPB;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK);
  tio.c_ispeed = static_cast<speed_t>(request.baud);
  tio.c_ospeed = static_cast<speed_t>(request.baud);
  if (::ioctl(fd, TCSETS2, &tio) != 0) return errno;

  struct termios2 kept {};
  if (::ioctl(fd, TCGETS2, &kept) != 0) return errno;
  result->stopBits = oneAndHalf ? 1.5 : (request.stopBits == 2 ? 2 : 1);
  result->keptDataBits = (kept.c_cflag & CSIZE) == sizeFlag(request.dataBits);
  result->keptParity = (kept.c_cflag & (PARENB | PARODD | CMSPAR)) == parityFlags(request.parity);
  result->baudKept = static_cast<std::int32_t>(kept.c_ospeed);
  if (!rateClose(request.baud, kept.c_ospeed)) return EINVAL;
  if (((kept.c_cflag & CSTOPB) != 0) != twoStopFlag) return EINVAL;
  return 0;
}

int raiseModemLines(int fd) {
  int lines = TIOCM_DTR | TIOCM_RTS;
  return ::ioctl(fd, TIOCMBIS, &lines) == 0 ? 0 : errno;
}

int flushDriverQueues(int fd) {
  return ::ioctl(fd, TCFLSH, TCIOFLUSH) == 0 ? 0 : errno;
}

}  // namespace tarsimo::port::tty
