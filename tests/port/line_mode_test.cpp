// Another program changes the line's mode behind the port's back (stty, a terminal
// opened on the same device): the port puts its own mode back, and from then on
// every byte passes unaltered in both directions.
#include <termios.h>

#include "port_fixture.h"

namespace tarsimo::port::testing {
namespace {

using tarsimo::testing::SlaveTermios;

bool sameMode(const SlaveTermios& a, const SlaveTermios& b) {
  return a.iflag == b.iflag && a.oflag == b.oflag && a.cflag == b.cflag && a.lflag == b.lflag &&
         a.ospeed == b.ospeed && a.ispeed == b.ispeed;
}

TEST_F(PortTest, AModeChangedBehindThePortsBackIsPutBack) {
  port.SetBaud(19200);
  port.SetOpen(true);
  const SlaveTermios applied = device->slaveTermios();

  // A cooked line: canonical input with echo and signal characters, CR/LF
  // translation both ways, stripped eighth bits, software flow control, another rate.
  termios cooked{};
  ASSERT_EQ(::tcgetattr(device->slaveFd(), &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN;
  cooked.c_iflag |= ICRNL | INLCR | ISTRIP | IXON;
  cooked.c_oflag |= OPOST | ONLCR | OCRNL;
  ::cfsetispeed(&cooked, B1200);
  ::cfsetospeed(&cooked, B1200);
  ASSERT_EQ(::tcsetattr(device->slaveFd(), TCSANOW, &cooked), 0);

  EXPECT_TRUE(WaitUntil([&] { return sameMode(device->slaveTermios(), applied); }));
  EXPECT_EQ(device->slaveTermios().ospeed, 19200u);

  constexpr char kBytes[] = "\r\n\x03\x7f\x00\x04\x11\x13\x1a\x1c\x15\x17\xff\xe4 x\n\r";
  const QByteArray bytes(kBytes, sizeof kBytes - 1);
  device->write(bytes);
  ASSERT_TRUE(receiveCount(bytes.size()));
  EXPECT_EQ(received, bytes);
  port.PortWriteBlock(bytes.constData(), static_cast<std::uint16_t>(bytes.size()));
  // Nothing echoed comes first.
  EXPECT_EQ(device->read(static_cast<std::size_t>(bytes.size()), 30s), bytes);
}

}  // namespace
}  // namespace tarsimo::port::testing
