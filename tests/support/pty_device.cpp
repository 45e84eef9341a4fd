/*
 * Holds both ends of a pseudo-terminal pair. The master is non-blocking, so write and read loop
 * over partial transfers and wait in poll between them; read has a deadline, while write goes on
 * until the last byte is taken. Unexpected errors of these calls are thrown as runtime_error.
 */
#include "support/pty_device.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "support/termios2_reader.h"

namespace tarsimo::testing {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as no limit. Less than a whole millisecond
// counts as 0.
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

PtyDevice::PtyDevice() {
  termios raw{};
  ::cfmakeraw(&raw);
  // CLOCAL ignores the modem control lines, so an open does not wait for a carrier; CREAD enables
  // receiving.
  raw.c_cflag |= CLOCAL | CREAD;
  char name[128] = {};
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) fail("openpty");
  slavePath_ = name;
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
}

PtyDevice::~PtyDevice() {
  closeMaster();
  closeSlave();
}

void PtyDevice::write(const QByteArray& bytes) {
  const char* p = bytes.constData();
  std::size_t left = static_cast<std::size_t>(bytes.size());
  while (left > 0) {
    const ssize_t n = ::write(master_, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
      continue;
    }
    // EAGAIN means the kernel's buffer is full, which the poll below waits out before the next
    // try.
    if (n < 0 && errno != EAGAIN && errno != EINTR) fail("write to pty master");
    pollfd pfd{master_, POLLOUT, 0};
    ::poll(&pfd, 1, 100);
  }
}

QByteArray PtyDevice::read(std::size_t count, std::chrono::milliseconds limit) {
  QByteArray out;
  const auto deadline = Clock::now() + limit;
  char buffer[65536];
  while (static_cast<std::size_t>(out.size()) < count) {
    // Asks for no more than is missing, so bytes past count stay in the kernel for the next read.
    const std::size_t want = std::min(sizeof buffer, count - static_cast<std::size_t>(out.size()));
    const ssize_t n = ::read(master_, buffer, want);
    if (n > 0) {
      out.append(buffer, n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) fail("read from pty master");
    const int wait = msLeft(deadline);
    // Checked after the read, so even a limit of 0 takes what is already waiting.
    if (wait == 0) break;
    pollfd pfd{master_, POLLIN, 0};
    // EIO/POLLHUP while no slave is open: wait a little instead of spinning.
    if (::poll(&pfd, 1, std::min(wait, 20)) > 0 && (pfd.revents & POLLHUP) &&
        !(pfd.revents & POLLIN))
      ::usleep(2000);
  }
  return out;
}

QByteArray PtyDevice::readUntilQuiet(std::chrono::milliseconds quiet,
                                     std::chrono::milliseconds limit) {
  QByteArray out;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    // Each read is a window of fixed length, and the first empty one ends the loop. With quiet at
    // 50 ms and a last byte at 40 ms, the second window ends it at 100 ms. The limit is checked
    // between windows only.
    const QByteArray more = read(1 << 20, quiet);
    if (more.isEmpty()) break;
    out += more;
  }
  return out;
}

SlaveTermios PtyDevice::slaveTermios() const {
  // TCGETS2 on the master reports the slave's settings.
  return readTermios2(master_ >= 0 ? master_ : slave_);
}

void PtyDevice::closeMaster() {
  if (master_ >= 0) ::close(master_);
  // The -1 makes a second close do nothing.
  master_ = -1;
}

bool PtyDevice::hangUpSlave() {
  return ::ioctl(slave_, TIOCVHANGUP) == 0;
}

void PtyDevice::closeSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

}  // namespace tarsimo::testing
