// Network serial ports against a local device, in one run: the same flood through
// the port's triggers, and the same stream sent through the output buffer, once on
// a pseudo-terminal opened directly and once through Debian's ser2net bridging
// another pseudo-terminal on the loopback (telnet with COM-PORT-OPTION, and raw
// TCP), with ser2net's defaults (which wait briefly for more bytes before sending)
// and with that wait off and large buffers. The flood holds every byte value, so
// the telnet path escapes IAC bytes.
// Usage: bench_net_port [--flood-mib N] (default 256). Each figure is printed once
// more on a line "figure: NAME VALUE UNIT TARGET" for scripts/report.sh.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "port/com_port.h"
#include "support/ser2net_server.h"

using Clock = std::chrono::steady_clock;
using tarsimo::port::TApdComPort;
using tarsimo::testing::Ser2netServer;

namespace {

std::size_t gFloodBytes = std::size_t{256} << 20;

struct Pty {
  int master = -1;
  int slave = -1;
  std::string path;
  Pty() {
    termios raw{};
    cfmakeraw(&raw);
    char name[128] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    path = name;
  }
  ~Pty() {
    close(master);
    close(slave);
  }
};

std::vector<char> floodChunk() {
  std::vector<char> chunk(1 << 16);
  for (std::size_t i = 0; i < chunk.size(); ++i)
    chunk[i] = static_cast<char>(i * 7);  // every byte value, 255 among them
  return chunk;
}

void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
    } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
      std::perror("write");
      std::exit(1);
    }
  }
}

void openOn(TApdComPort& port, const std::string& device) {
  port.SetComNumber(1);
  port.SetBaud(115200);
  port.SetDeviceResolver([device](std::uint16_t) { return std::optional(device); });
  port.SetOpen(true);
  if (!port.Open()) {
    std::fprintf(stderr, "could not open %s\n", device.c_str());
    std::exit(1);
  }
}

// MB/s of the flood written at the pty's master, through the port's triggers.
double receiveFlood(const Pty& pty, const std::string& device) {
  TApdComPort port;
  QEventLoop loop;
  std::size_t got = 0;
  unsigned sum = 0;
  port.SetOnTrigger([&](TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    for (int i = 0; i < data; ++i)
      sum += cp.PortReadByte();
    got += data;
    if (got >= gFloodBytes) loop.quit();
  });
  openOn(port, device);
  const auto start = Clock::now();
  std::thread writer([&] {
    const std::vector<char> chunk = floodChunk();
    for (std::size_t sent = 0; sent < gFloodBytes; sent += chunk.size())
      writeAll(pty.master, chunk.data(), chunk.size());
  });
  loop.exec();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  writer.join();
  if (sum == 1) std::printf(" ");  // the bytes are used
  return static_cast<double>(gFloodBytes) / seconds / 1e6;
}

// MB/s of the flood queued on the port's output buffer as room allows, until all
// of it has come out at the pty's master.
double sendFlood(const Pty& pty, const std::string& device) {
  TApdComPort port;
  openOn(port, device);
  std::atomic<bool> done{false};
  const auto start = Clock::now();
  std::thread reader([&] {
    std::vector<char> buffer(1 << 16);
    for (std::size_t got = 0; got < gFloodBytes;) {
      const ssize_t n = ::read(pty.master, buffer.data(), buffer.size());
      if (n > 0) got += static_cast<std::size_t>(n);
    }
    done = true;
  });
  const std::vector<char> chunk = floodChunk();
  std::size_t queued = 0;
  QEventLoop loop;
  QTimer feeder;
  QObject::connect(&feeder, &QTimer::timeout, [&] {
    if (done) {
      loop.quit();
      return;
    }
    const std::size_t room =
        static_cast<std::size_t>(TApdComPort::OutSize() - port.PortOutputUsed());
    const std::size_t at = queued % chunk.size();
    const std::size_t n = std::min({room, gFloodBytes - queued, chunk.size() - at});
    if (n == 0) return;
    port.PortWriteBlock(chunk.data() + at, static_cast<std::uint16_t>(n));
    queued += n;
  });
  feeder.start(0);
  loop.exec();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  reader.join();
  return static_cast<double>(gFloodBytes) / seconds / 1e6;
}

struct Row {
  const char* name;
  double receive;
  double send;
};

Row measure(const char* name, const Ser2netServer::Mode* mode,
            std::vector<std::string> options = {}) {
  Pty pty;
  if (mode == nullptr) {
    const double receive = receiveFlood(pty, pty.path);
    return {name, receive, sendFlood(pty, pty.path)};
  }
  Ser2netServer server(pty.path, *mode, std::move(options));
  if (!server.start()) {
    std::fprintf(stderr, "ser2net did not start: %s\n", server.failure().c_str());
    std::exit(1);
  }
  const double receive = receiveFlood(pty, server.address());
  return {name, receive, sendFlood(pty, server.address())};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::string_view(argv[1]) == "--flood-mib") {
    gFloodBytes = std::strtoull(argv[2], nullptr, 10) << 20;
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--flood-mib N]  (default 256)\n", argv[0]);
    return 2;
  }
  if (!Ser2netServer::Installed()) {
    std::fprintf(stderr, "%s is not installed\n", Ser2netServer::kProgram);
    return 1;
  }
  const Ser2netServer::Mode rfc2217 = Ser2netServer::Mode::Rfc2217;
  const Ser2netServer::Mode raw = Ser2netServer::Mode::RawTcp;
  const std::vector<std::string> fast = Ser2netServer::FastOptions();
  const Row local = measure("local pty", nullptr);
  const Row rows[] = {
      local,
      measure("ser2net rfc2217", &rfc2217),
      measure("ser2net tcp", &raw),
      measure("ser2net rfc2217, no chardelay", &rfc2217, fast),
      measure("ser2net tcp, no chardelay", &raw, fast),
  };
  const char* const figures[] = {"local_pty", "rfc2217", "tcp", "rfc2217_fast", "tcp_fast"};
  std::printf("%zu MiB each way, MB/s            receive    send   ratio to local\n",
              gFloodBytes >> 20);
  for (const Row& r : rows)
    std::printf("  %-30s %7.1f %7.1f   %.2f / %.2f\n", r.name, r.receive, r.send,
                r.receive / local.receive, r.send / local.send);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    std::printf("figure: net_%s_receive %.1f MB/s -\n", figures[i], rows[i].receive);
    std::printf("figure: net_%s_send %.1f MB/s -\n", figures[i], rows[i].send);
    if (i > 0) {
      std::printf("figure: net_%s_over_local_receive %.2f ratio -\n", figures[i],
                  rows[i].receive / local.receive);
      std::printf("figure: net_%s_over_local_send %.2f ratio -\n", figures[i],
                  rows[i].send / local.send);
    }
  }
  return 0;
}
