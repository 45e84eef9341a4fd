// The telnet framing of network serial ports: whatever a server sends, decoding it
// whole or cut into pieces gives the same data and the same commands, never more
// data than came; escaped data decodes to itself; the COM-PORT-OPTION client takes
// any stream from the server.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "port/com_port_option.h"
#include "port/telnet_codec.h"

namespace {

using tarsimo::port::telnet::Command;
using tarsimo::port::telnet::Decoder;

bool SameCommands(const std::vector<Command>& a, const std::vector<Command>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].subnegotiation != b[i].subnegotiation || a[i].verb != b[i].verb ||
        a[i].option != b[i].option || a[i].payload != b[i].payload)
      return false;
  return true;
}

std::string Decode(std::string_view wire, std::size_t piece, std::vector<Command>* commands) {
  Decoder decoder;
  std::string data;
  for (std::size_t at = 0; at < wire.size(); at += piece) {
    const std::size_t n = std::min(piece, wire.size() - at);
    std::string out(n, '\0');
    const std::size_t k = decoder.Decode(wire.data() + at, n, out.data(), commands);
    if (k > n) std::abort();
    out.resize(k);
    data += out;
  }
  return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarsimo::fuzz::Input input(data, size);
  const std::size_t piece = input.Byte() % 64 + 1;
  const std::string_view wire = input.Rest();

  std::vector<Command> whole, cut;
  const std::string dataWhole = Decode(wire, wire.size() + 1, &whole);
  if (Decode(wire, piece, &cut) != dataWhole || !SameCommands(whole, cut)) std::abort();

  std::string escaped;
  tarsimo::port::telnet::AppendEscaped(escaped, wire.data(), wire.size());
  std::vector<Command> none;
  if (Decode(escaped, piece, &none) != wire || !none.empty()) std::abort();

  tarsimo::port::rfc2217::Client client;
  client.Start({9600, 8, 0, 1});
  std::string out(wire.size(), '\0'), reply;
  if (client.Receive(wire.data(), wire.size(), out.data(), &reply) > wire.size()) std::abort();
  return 0;
}
