// Network serial ports against a local device, in one run: the same flood through
// the port's triggers, and the same stream sent through the output buffer, once on
// a pseudo-terminal opened directly and once through Debian's ser2net bridging
// another pseudo-terminal on the loopback (telnet with COM-PORT-OPTION, and raw
// TCP), with ser2net's defaults (which wait briefly for more bytes before sending)
// and with that wait off and large buffers. The flood holds every byte value, so
// the telnet path escapes IAC bytes.
// Usage: bench_net_port [--flood-mib N] (default 256) [--rounds N] (default 1):
// rounds repeat every measurement in turn and print the medians. Each figure is
// printed once more on a line "figure: NAME VALUE UNIT TARGET" for scripts/report.sh.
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
#include "support/ser2net_server.h"

using Clock = std::chrono::steady_clock;
using tarsimo::port::TApdComPort;
using tarsimo::testing::Ser2netServer;

namespace {

std::size_t gFloodBytes = std::size_t{256} << 20;

using Pty = tarsimo::bench::RawPty;

std::vector<char> floodChunk() {
  std::vector<char> chunk(1 << 16);
  for (std::size_t i = 0; i < chunk.size(); ++i)
    chunk[i] = static_cast<char>(i * 7);  // every byte value, 255 among them
  return chunk;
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
      pty.writeAll(chunk.data(), chunk.size());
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

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int rounds = 1;
  bool usage = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      usage = true;
    } else if (flag == "--flood-mib") {
      gFloodBytes = std::strtoull(argv[i + 1], nullptr, 10) << 20;
    } else if (flag == "--rounds") {
      rounds = std::max(1, std::atoi(argv[i + 1]));
    } else {
      usage = true;
    }
  }
  if (usage || gFloodBytes == 0) {
    std::fprintf(stderr, "usage: %s [--flood-mib N]  (default 256) [--rounds N]  (default 1)\n",
                 argv[0]);
    return 2;
  }
  if (!Ser2netServer::Installed()) {
    std::fprintf(stderr, "%s is not installed\n", Ser2netServer::kProgram);
    return 1;
  }
  const Ser2netServer::Mode rfc2217 = Ser2netServer::Mode::Rfc2217;
  const Ser2netServer::Mode raw = Ser2netServer::Mode::RawTcp;
  const std::vector<std::string> fast = Ser2netServer::FastOptions();
  struct Kind {
    const char* name;
    const char* figure;
    const Ser2netServer::Mode* mode;
    std::vector<std::string> options;
  };
  const Kind kinds[] = {
      {"local pty", "local_pty", nullptr, {}},
      {"ser2net rfc2217", "rfc2217", &rfc2217, {}},
      {"ser2net tcp", "tcp", &raw, {}},
      {"ser2net rfc2217, no chardelay", "rfc2217_fast", &rfc2217, fast},
      {"ser2net tcp, no chardelay", "tcp_fast", &raw, fast},
  };
  constexpr std::size_t kKinds = std::size(kinds);
  // Every round measures each kind in turn, the local one first, and each ratio is
  // taken within its round, so that a machine busy for a while moves both sides.
  std::vector<double> receive[kKinds], send[kKinds], receiveRatio[kKinds], sendRatio[kKinds];
  for (int round = 0; round < rounds; ++round) {
    Row local{};
    for (std::size_t k = 0; k < kKinds; ++k) {
      const Row r = measure(kinds[k].name, kinds[k].mode, kinds[k].options);
      if (k == 0) local = r;
      receive[k].push_back(r.receive);
      send[k].push_back(r.send);
      receiveRatio[k].push_back(r.receive / local.receive);
      sendRatio[k].push_back(r.send / local.send);
    }
  }
  std::printf("%zu MiB each way, %d round%s, medians, MB/s   receive    send   ratio to local\n",
              gFloodBytes >> 20, rounds, rounds == 1 ? "" : "s");
  for (std::size_t k = 0; k < kKinds; ++k)
    std::printf("  %-30s %7.1f %7.1f   %.2f / %.2f\n", kinds[k].name, median(receive[k]),
                median(send[k]), median(receiveRatio[k]), median(sendRatio[k]));
  for (std::size_t k = 0; k < kKinds; ++k) {
    std::printf("figure: net_%s_receive %.1f MB/s -\n", kinds[k].figure, median(receive[k]));
    std::printf("figure: net_%s_send %.1f MB/s -\n", kinds[k].figure, median(send[k]));
    if (k > 0) {
      std::printf("figure: net_%s_over_local_receive %.2f ratio -\n", kinds[k].figure,
                  median(receiveRatio[k]));
      std::printf("figure: net_%s_over_local_send %.2f ratio -\n", kinds[k].figure,
                  median(sendRatio[k]));
    }
  }
  return 0;
}
