#pragma once
// The telnet framing of a network serial port's byte stream. Data bytes of value
// 255 (IAC) travel doubled, both ways; everything else that follows an IAC is a
// command: an option negotiation (WILL/WONT/DO/DONT and the option) or a
// subnegotiation (SB option ... IAC SE, with IAC doubled inside too). Both ends
// agree on binary transmission, so no other byte is altered. Plain C++.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarsimo::port::telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPortOption = 44;

// Appends n data bytes with every IAC doubled.
void AppendEscaped(std::string& out, const char* data, std::size_t n);
// IAC verb option.
std::string Negotiation(std::uint8_t verb, std::uint8_t option);
// IAC SB option payload IAC SE, the payload escaped.
std::string Subnegotiation(std::uint8_t option, std::string_view payload);

struct Command {
  bool subnegotiation = false;
  std::uint8_t verb = 0;  // WILL, WONT, DO or DONT; kSb for a subnegotiation
  std::uint8_t option = 0;
  std::string payload;  // of a subnegotiation, unescaped
};

// Splits the stream that arrives into data and commands, across any cut of it into
// pieces. A subnegotiation longer than kMaxPayload keeps its first kMaxPayload bytes.
class Decoder {
 public:
  static constexpr std::size_t kMaxPayload = 64;

  // Writes the data bytes of in[0..n) to out (room for n bytes; out may be in, for
  // decoding in place) and returns how many; appends the commands completed
  // meanwhile to *commands.
  std::size_t Decode(const char* in, std::size_t n, char* out, std::vector<Command>* commands);

 private:
  enum class State { Data, Iac, Verb, SbOption, SbData, SbIac };
  void afterIac(std::uint8_t byte, char* out, std::size_t* written);

  State state_ = State::Data;
  Command pending_;
};

}  // namespace tarsimo::port::telnet
