/*
 * Copies a terminal's kernel settings into a SlaveTermios: the raw flag words and speeds as they
 * are, and the line settings decoded from single bits.
 */
#include "support/termios2_reader.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tarsimo::testing {

SlaveTermios readTermios2(int fd) {
  struct termios2 t {};
  if (::ioctl(fd, TCGETS2, &t) != 0)
    throw std::runtime_error(std::string("TCGETS2: ") + std::strerror(errno));
  SlaveTermios s;
  s.cflag = t.c_cflag;
  s.iflag = t.c_iflag;
  s.oflag = t.c_oflag;
  s.lflag = t.c_lflag;
  s.ispeed = t.c_ispeed;
  s.ospeed = t.c_ospeed;
  s.speedCode = t.c_cflag & CBAUD;
  // With BOTHER in the speed bits the rate is the plain number in the speed fields, so 250000 baud
  // gives ospeed 250000.
  s.rateByNumber = s.speedCode == BOTHER;
  s.twoStopBits = (t.c_cflag & CSTOPB) != 0;
  s.parityEnabled = (t.c_cflag & PARENB) != 0;
  s.parityOdd = (t.c_cflag & PARODD) != 0;
  s.markSpace = (t.c_cflag & CMSPAR) != 0;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      s.dataBits = 5;
      break;
    case CS6:
      s.dataBits = 6;
      break;
    case CS7:
      s.dataBits = 7;
      break;
    // CSIZE is a two-bit field, so CS8 is all that is left.
    default:
      s.dataBits = 8;
  }
  s.hardwareFlow = (t.c_cflag & CRTSCTS) != 0;
  s.softwareFlow = (t.c_iflag & (IXON | IXOFF)) != 0;
  return s;
}

}  // namespace tarsimo::testing
