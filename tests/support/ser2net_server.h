#pragma once
// Debian's ser2net, run by a test on 127.0.0.1 with a configuration of the test's
// own: it serves one device (a pseudo-terminal of the test) at a free port, as a
// telnet server with RFC 2217 control or as raw TCP, with ser2net's own defaults
// unless told otherwise (FastOptions(): no waiting for more bytes, large buffers). Stopped (or
// killed) and started again on the same port, so a test can lose the connection and reopen it.

#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

namespace tarsimo::testing {

class Ser2netServer {
 public:
  enum class Mode { Rfc2217, RawTcp };

  static constexpr const char* kProgram = "/usr/sbin/ser2net";
  static bool Installed();
  static std::vector<std::string> FastOptions();

  // `options`: further lines of the connection's options, as "name: value".
  Ser2netServer(std::string devicePath, Mode mode = Mode::Rfc2217,
                std::vector<std::string> options = {});
  ~Ser2netServer();
  Ser2netServer(const Ser2netServer&) = delete;
  Ser2netServer& operator=(const Ser2netServer&) = delete;

  // Starts the server and waits until it listens; false (with the server's output
  // in failure()) if it does not.
  bool start();
  // Ends it with SIGTERM, or at once with SIGKILL, and waits for its end.
  void stop();
  void kill();

  std::uint16_t port() const { return port_; }
  // "rfc2217://127.0.0.1:PORT" or "tcp://127.0.0.1:PORT".
  std::string address() const;
  std::string failure() const { return failure_; }

 private:
  std::string devicePath_;
  Mode mode_;
  std::vector<std::string> options_;
  QTemporaryDir folder_;
  QProcess process_;
  std::uint16_t port_ = 0;
  std::string failure_;
};

// A TCP port of 127.0.0.1 that nothing listens on at the moment of asking.
std::uint16_t FreeLoopbackPort();
// True when something listens on 127.0.0.1 at `port` (the kernel's table of sockets,
// so that looking makes no connection).
bool LoopbackListening(std::uint16_t port);

}  // namespace tarsimo::testing
