// Port-layer benchmark over a pseudo-terminal:
// - throughput of a flood delivered through triggers to a handler that takes every
//   byte with PortReadByte;
// - trigger latency of a 16-byte packet sent every 10 ms (median and p99), from
//   the write on the far end to the handler having read the packet.
// Each figure is printed beside the same measurement with a bare blocking read()
// loop on the slave, which is the kernel's own ceiling on this machine.
// Usage: bench_port [--flood-mib N] (the flood's size, default 512 MiB). Besides the
// text, each figure is printed once more on a line "figure: NAME VALUE UNIT TARGET"
// for scripts/report.sh.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "port/com_port.h"
#include "raw_pty.h"

using Clock = std::chrono::steady_clock;
using tarsimo::port::TApdComPort;

namespace {

using Pty = tarsimo::bench::RawPty;

// The resolver maps whatever COM number is asked for to the pty's path, so the number 1 only has
// to be set, not to exist. It captures `pty` by reference, so the pty must outlive the port; both
// callers declare the pty first, which destroys it last.
void openOn(TApdComPort& port, const Pty& pty) {
  port.SetComNumber(1);
  port.SetBaud(115200);
  port.SetDeviceResolver([&pty](std::uint16_t) { return std::optional(pty.path); });
  port.SetOpen(true);
}

// Filled only by the bare loop, as the port's measurements print their results directly. MB here
// means 10^6 bytes, unlike the MiB of the flood size.
struct Figures {
  double mbPerSecond = 0;
  double medianUs = 0;
  double p99Us = 0;
  double maxUs = 0;
};

// Changed only in main before a writer thread exists, so the threads read it without
// synchronization.
std::size_t gFloodBytes = std::size_t{512} << 20;  // --flood-mib N
constexpr int kPackets = 1000;
constexpr int kPacketSize = 16;

// Sends exactly gFloodBytes, because the size is a whole number of MiB and each MiB is 16 chunks
// of 64 KiB.
void floodFrom(const Pty& pty) {
  std::vector<char> chunk(1 << 16);
  // Since 7 is odd, 256 consecutive steps produce every byte value, control characters included.
  // The readers' counts therefore rely on the pty passing bytes through unaltered.
  for (std::size_t i = 0; i < chunk.size(); ++i)
    chunk[i] = static_cast<char>(i * 7);
  for (std::size_t sent = 0; sent < gFloodBytes; sent += chunk.size())
    pty.writeAll(chunk.data(), chunk.size());
}

// Fills `sentAt` by index, so the caller must size it to kPackets first and read it only after
// joining the thread.
void packetsFrom(const Pty& pty, std::vector<Clock::time_point>& sentAt) {
  // The 15 characters and the terminating NUL make up the 16 bytes.
  const char packet[kPacketSize] = "0123456789abcde";
  auto next = Clock::now();
  for (int i = 0; i < kPackets; ++i) {
    // Advancing from the previous deadline rather than from the current time keeps a late wake-up
    // from shifting all later packets.
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
    // Stamped before the write, so the write's own duration counts towards the latency.
    sentAt[static_cast<std::size_t>(i)] = Clock::now();
    pty.writeAll(packet, kPacketSize);
  }
}

// Pairs the vectors by packet index; they must be equally long and not empty.
void latencyFigures(const std::vector<Clock::time_point>& sentAt,
                    const std::vector<Clock::time_point>& readAt, Figures& f) {
  std::vector<double> us(sentAt.size());
  for (std::size_t i = 0; i < us.size(); ++i)
    us[i] = std::chrono::duration<double, std::micro>(readAt[i] - sentAt[i]).count();
  std::sort(us.begin(), us.end());
  // With 1000 samples this is index 500, the upper of the two middle values; the p99 below is
  // index 990, with nine samples ranked after it.
  f.medianUs = us[us.size() / 2];
  f.p99Us = us[us.size() * 99 / 100];
  f.maxUs = us.back();
}

Figures bareReadLoop() {
  Figures f;
  {
    Pty pty;
    const auto start = Clock::now();
    // The flood is far larger than a pty buffers, so writing and reading must go on at the same
    // time.
    std::thread writer([&] { floodFrom(pty); });
    std::vector<char> buffer(1 << 16);
    for (std::size_t got = 0; got < gFloodBytes;) {
      const ssize_t n = ::read(pty.slave, buffer.data(), buffer.size());
      if (n > 0) got += static_cast<std::size_t>(n);
    }
    f.mbPerSecond = static_cast<double>(gFloodBytes) /
                    std::chrono::duration<double>(Clock::now() - start).count() / 1e6;
    // The writer uses `pty` by reference and must finish before the block closes it.
    writer.join();
  }
  Pty pty;
  std::vector<Clock::time_point> sentAt(kPackets), readAt(kPackets);
  std::thread writer([&] { packetsFrom(pty, sentAt); });
  char buffer[4096];
  for (std::size_t got = 0; got < std::size_t{kPackets} * kPacketSize;) {
    const ssize_t n = ::read(pty.slave, buffer, sizeof buffer);
    // A read may return part of a packet or several, so packets are told apart by byte count
    // alone: byte 16 stamps readAt[0], byte 32 stamps readAt[1].
    for (ssize_t k = 0; k < n; ++k)
      if (++got % kPacketSize == 0) readAt[got / kPacketSize - 1] = Clock::now();
  }
  writer.join();
  latencyFigures(sentAt, readAt, f);
  return f;
}

void throughput() {
  const std::size_t kTotal = gFloodBytes;
  Pty pty;
  TApdComPort port;
  QEventLoop loop;
  std::size_t got = 0;
  unsigned sum = 0;
  std::size_t triggers = 0;
  // `data` is the number of bytes to take in this trigger. Printing `sum` later keeps the reads'
  // results in use, and its unsigned overflow merely wraps.
  port.SetOnTrigger([&](TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    ++triggers;
    for (int i = 0; i < data; ++i)
      sum += cp.PortReadByte();
    got += data;
    if (got >= kTotal) loop.quit();
  });
  // The handler is installed before the port opens and the writer starts only afterwards, so no
  // flood byte can arrive without a handler.
  openOn(port, pty);
  const auto start = Clock::now();
  std::thread writer([&] {
    std::vector<char> chunk(1 << 16);
    for (std::size_t i = 0; i < chunk.size(); ++i)
      chunk[i] = static_cast<char>(i * 7);
    for (std::size_t sent = 0; sent < kTotal; sent += chunk.size())
      pty.writeAll(chunk.data(), chunk.size());
  });
  loop.exec();
  // Taken before the join, so the thread's shutdown is not counted.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  writer.join();
  std::printf("throughput: %zu MiB in %.2f s = %.0f MB/s (%zu triggers, %.0f bytes each; sum %u)\n",
              kTotal >> 20, seconds, static_cast<double>(kTotal) / seconds / 1e6, triggers,
              static_cast<double>(kTotal) / static_cast<double>(triggers), sum);
  std::printf("figure: port_throughput %.0f MB/s -\n", static_cast<double>(kTotal) / seconds / 1e6);
}

void latency() {
  Pty pty;
  TApdComPort port;
  QEventLoop loop;
  std::vector<Clock::time_point> sentAt(kPackets);
  std::vector<Clock::time_point> readAt(kPackets);
  std::size_t got = 0;
  port.SetOnTrigger([&](TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    for (int i = 0; i < data; ++i) {
      cp.PortReadByte();
      // Stamped once PortReadByte has returned the packet's 16th byte, with the same indexing as
      // the bare loop, which keeps the two latencies comparable.
      if (++got % kPacketSize == 0) readAt[got / kPacketSize - 1] = Clock::now();
    }
    if (got >= std::size_t{kPackets} * kPacketSize) loop.quit();
  });
  openOn(port, pty);
  std::thread writer([&] { packetsFrom(pty, sentAt); });
  loop.exec();
  // The join makes the writer's `sentAt` entries visible to this thread before they are
  // subtracted.
  writer.join();
  std::vector<double> us(kPackets);
  for (int i = 0; i < kPackets; ++i)
    us[i] = std::chrono::duration<double, std::micro>(readAt[i] - sentAt[i]).count();
  std::sort(us.begin(), us.end());
  std::printf(
      "trigger latency of a 16-byte packet every 10 ms (%d packets): median %.0f us, "
      "p99 %.0f us, max %.0f us\n",
      kPackets, us[kPackets / 2], us[kPackets * 99 / 100], us.back());
  std::printf("figure: port_trigger_latency_median %.0f us -\n", us[kPackets / 2]);
  std::printf("figure: port_trigger_latency_p99 %.0f us -\n", us[kPackets * 99 / 100]);
}

}  // namespace

int main(int argc, char** argv) {
  // The event loops that the port measurements run need an application object first.
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::string_view(argv[1]) == "--flood-mib") {
    // The shift turns MiB into bytes: 64 becomes 67108864.
    gFloodBytes = std::strtoull(argv[2], nullptr, 10) << 20;
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--flood-mib N]  (default 512)\n", argv[0]);
    return 2;
  }
  throughput();
  latency();
  const Figures bare = bareReadLoop();
  std::printf(
      "bare read() loop on the same kind of pty: %.0f MB/s; latency median %.0f us, "
      "p99 %.0f us, max %.0f us\n",
      bare.mbPerSecond, bare.medianUs, bare.p99Us, bare.maxUs);
  std::printf("figure: bare_read_throughput %.0f MB/s -\n", bare.mbPerSecond);
  std::printf("figure: bare_read_latency_median %.0f us -\n", bare.medianUs);
  return 0;
}
