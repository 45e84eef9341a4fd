/*
 * Plays the far end of a connection on one thread, which alone touches the client socket. Bytes
 * queued by send(), whether by the test or by serve() itself, leave at the top of the next loop
 * round. Commands decoded from the client collect under the same mutex until commands() copies
 * them. The destructor must join the thread before it closes the listener that serve() may still
 * be polling.
 */
#include "scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "port/com_port_option.h"
#include "port/telnet_codec.h"

namespace tarsimo::port::testing {

ScriptedServer::ScriptedServer(std::uint32_t answerRate, int busyClients)
    : answerRate_(answerRate), busyClients_(busyClients) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port is left at 0, so the system picks a free one and getsockname reads it back below.
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener_, 1);
  socklen_t len = sizeof a;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::vector<std::string> ScriptedServer::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void ScriptedServer::send(const std::string& wire) {
  std::lock_guard lock(mutex_);
  outgoing_ += wire;
}

void ScriptedServer::serve() {
  int client = -1;
  while (!stop_ && client < 0) {
    pollfd p{listener_, POLLIN, 0};
    // The 20 ms limit lets the loop notice stop_ even when nobody connects.
    if (::poll(&p, 1, 20) > 0) client = ::accept(listener_, nullptr, nullptr);
    if (client >= 0 && busyClients_ > 0) {
      --busyClients_;
      const std::string busy =
          telnet::Negotiation(telnet::kDo, telnet::kComPortOption) + "Port already in use\r\n";
      ::send(client, busy.data(), busy.size(), MSG_NOSIGNAL);
      ::close(client);
      // Back to -1 keeps the loop accepting: with busyClients 2, the third client is the one
      // served.
      client = -1;
    }
  }
  if (client < 0) return;
  send(telnet::Negotiation(telnet::kDo, telnet::kComPortOption));
  telnet::Decoder decoder;
  char buffer[4096];
  while (!stop_) {
    std::string out;
    {
      std::lock_guard lock(mutex_);
      out.swap(outgoing_);
    }
    if (!out.empty()) ::send(client, out.data(), out.size(), MSG_NOSIGNAL);
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) {
      clientGone_ = true;
      break;
    }
    std::vector<telnet::Command> received;
    decoder.Decode(buffer, static_cast<std::size_t>(n), buffer, &received);
    for (const telnet::Command& c : received) {
      if (!c.subnegotiation || c.option != telnet::kComPortOption || c.payload.empty()) continue;
      std::string value = c.payload.substr(1);
      const auto code = static_cast<std::uint8_t>(c.payload[0]);
      // The rate goes out highest byte first: 115200 (0x0001C200) becomes 00 01 C2 00.
      if (code == rfc2217::kSetBaudRate && answerRate_ != 0)
        value = {static_cast<char>(answerRate_ >> 24), static_cast<char>(answerRate_ >> 16),
                 static_cast<char>(answerRate_ >> 8), static_cast<char>(answerRate_)};
      if (code <= rfc2217::kSetControl || code == rfc2217::kPurgeData)
        send(telnet::Subnegotiation(telnet::kComPortOption,
                                    static_cast<char>(code + rfc2217::kServerOffset) + value));
      // Locked only after send(), which takes the same non-recursive mutex and would deadlock
      // under it.
      std::lock_guard lock(mutex_);
      commands_.push_back(c.payload);
    }
  }
  ::close(client);
}

}  // namespace tarsimo::port::testing
