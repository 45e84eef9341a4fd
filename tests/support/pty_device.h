#pragma once
// A test "device" on the far end of a pseudo-terminal: the test drives the master
// side, the program under test opens slavePath(). The device keeps one slave
// descriptor of its own in raw mode, so the slave's settings and buffers persist
// while the port under test is closed, and nothing written before the port opens
// is echoed back.

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <string>

namespace tarsimo::testing {

// The slave's line settings as the port under test left them (termios2).
struct SlaveTermios {
  std::uint32_t cflag = 0;
  std::uint32_t iflag = 0;
  std::uint32_t oflag = 0;
  std::uint32_t lflag = 0;
  std::uint32_t ispeed = 0;
  std::uint32_t ospeed = 0;
  // The rate's code in the control flags (CBAUD): a B constant of <termios.h>, which
  // is what the C library and programs such as stty read, or BOTHER when the rate
  // is given by number only.
  std::uint32_t speedCode = 0;
  bool rateByNumber = false;  // speedCode is BOTHER
  bool twoStopBits = false;   // CSTOPB: 2 stop bits, or 1.5 with 5 data bits
  bool parityEnabled = false;
  bool parityOdd = false;
  bool markSpace = false;
  int dataBits = 8;
  bool hardwareFlow = false;
  bool softwareFlow = false;
};

class PtyDevice {
 public:
  PtyDevice();
  ~PtyDevice();
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  const std::string& slavePath() const { return slavePath_; }
  int masterFd() const { return master_; }
  // The device's own slave descriptor: a second opener of the line, as another
  // program on the same device would be.
  int slaveFd() const { return slave_; }
  bool masterOpen() const { return master_ >= 0; }

  // Writes every byte, waiting while the kernel's buffer is full.
  void write(const QByteArray& bytes);
  // Reads until count bytes have come or the time is up.
  QByteArray read(std::size_t count, std::chrono::milliseconds limit);
  // Reads whatever comes until the line has been quiet for quiet (or limit is up).
  QByteArray readUntilQuiet(std::chrono::milliseconds quiet,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));

  SlaveTermios slaveTermios() const;

  // The device vanishes: the master closes (as a USB adapter being pulled).
  void closeMaster();
  // Also drops the device's own slave descriptor.
  void closeSlave();
  // Hangs up the slave the way the kernel does when a USB adapter is pulled: every
  // descriptor of it then reads end-of-file and polls as hung up. Needs
  // CAP_SYS_ADMIN; false without it.
  bool hangUpSlave();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace tarsimo::testing
