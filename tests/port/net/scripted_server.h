#pragma once
// A COM-PORT-OPTION server of the test's own, on a thread of its own (the port's
// opening blocks the test's thread): it accepts one client on 127.0.0.1, asks for
// the option, answers each line setting (with another rate, if told to) and each
// purge, and keeps every command the client sends. The test can send it bytes to
// pass on, such as a notice of the input lines.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarsimo::port::testing {

class ScriptedServer {
 public:
  // answerRate: the rate every SET-BAUDRATE is answered with; 0 answers the one asked.
  // busyClients: how many clients are first told that the device is busy and
  // dropped, as ser2net does while it still releases the device.
  explicit ScriptedServer(std::uint32_t answerRate = 0, int busyClients = 0);
  ~ScriptedServer();

  std::uint16_t port() const { return port_; }
  std::string address() const { return "rfc2217://127.0.0.1:" + std::to_string(port_); }
  // The COM-PORT-OPTION payloads received so far (command byte first).
  std::vector<std::string> commands() const;
  bool clientGone() const { return clientGone_; }
  void send(const std::string& wire);

 private:
  void serve();

  std::uint32_t answerRate_;
  int busyClients_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> clientGone_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
  std::string outgoing_;
  std::thread thread_;
};

}  // namespace tarsimo::port::testing
