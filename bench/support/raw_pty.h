#pragma once
// A raw pseudo-terminal pair for the port benchmarks: the port opens the slave by
// its path, the benchmark writes and reads the master. A failure to make one ends
// the benchmark.

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarsimo::bench {

struct RawPty {
  int master = -1;
  int slave = -1;
  std::string path;
  RawPty() {
    termios raw{};
    cfmakeraw(&raw);
    char name[128] = {};
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
      std::perror("openpty");
      std::exit(1);
    }
    path = name;
  }
  ~RawPty() {
    close(master);
    close(slave);
  }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;
  void writeAll(const char* p, std::size_t n) const {
    while (n > 0) {
      const ssize_t w = ::write(master, p, n);
      if (w > 0) {
        p += w;
        n -= static_cast<std::size_t>(w);
      } else if (w < 0 && errno != EINTR && errno != EAGAIN) {
        std::perror("write");
        std::exit(1);
      }
    }
  }
};

}  // namespace tarsimo::bench
