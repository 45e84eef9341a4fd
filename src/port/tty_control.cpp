#include "tty_control.h"

// termios2 (a rate by number through BOTHER) lives in the kernel's headers, which
// clash with <termios.h>; this file uses the kernel's definitions only.
#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace tarsimo::port::tty {
namespace {

constexpr unsigned kUnix98SlaveMajorFirst = 136;
constexpr unsigned kUnix98SlaveMajorLast = 143;
constexpr unsigned kLegacyPtySlaveMajor = 3;

struct StandardRate {
  std::int32_t baud;
  tcflag_t code;
};

// The rates that have a B constant. Programs that read the line through the C
// library (stty, other terminals) see a rate only through these codes.
constexpr StandardRate kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// The output rate's code; the input rate's code stays B0, which makes it follow the
// output rate, as the C library leaves it. A rate without a constant goes by number.
tcflag_t rateFlags(std::int32_t baud) {
  const auto* found = std::find_if(std::begin(kStandardRates), std::end(kStandardRates),
                                   [baud](const StandardRate& r) { return r.baud == baud; });
  if (found != std::end(kStandardRates)) return found->code;
  return BOTHER | (BOTHER << IBSHIFT);
}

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
                 rateFlags(request.baud);
  if (twoStopFlag) tio.c_cflag |= CSTOPB;
  if (request.hardwareFlow) tio.c_cflag |= CRTSCTS;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK);
  // Read only with BOTHER; the kernel fills them in from a B constant.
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

int flushDriverQueues(int fd) {
  return ::ioctl(fd, TCFLSH, TCIOFLUSH) == 0 ? 0 : errno;
}

}  // namespace tarsimo::port::tty
