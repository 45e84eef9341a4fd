/*
 * Translates between plain bytes and a telnet stream, where IAC introduces commands and a literal
 * IAC byte is doubled. Decode is a state machine that separates data from commands. Its state_ and
 * pending_ last between calls, so a command split over two reads is completed by the second.
 */
#include "port/telnet_codec.h"

#include <cstring>

namespace tarsimo::port::telnet {

void AppendEscaped(std::string& out, const char* data, std::size_t n) {
  const char* end = data + n;
  while (data < end) {
    const void* found = std::memchr(data, kIac, static_cast<std::size_t>(end - data));
    const char* stop = found ? static_cast<const char*>(found) + 1 : end;
    // The piece copied ends with the IAC found, and the push after it adds the second: 41 FF 42
    // becomes 41 FF FF 42.
    out.append(data, static_cast<std::size_t>(stop - data));
    if (found) out.push_back(static_cast<char>(kIac));
    data = stop;
  }
}

std::string Negotiation(std::uint8_t verb, std::uint8_t option) {
  return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

// Only the payload is escaped; the framing bytes must stay single to be read as commands.
std::string Subnegotiation(std::uint8_t option, std::string_view payload) {
  std::string out{static_cast<char>(kIac), static_cast<char>(kSb), static_cast<char>(option)};
  AppendEscaped(out, payload.data(), payload.size());
  out.push_back(static_cast<char>(kIac));
  out.push_back(static_cast<char>(kSe));
  return out;
}

// Handles the byte after an IAC, both in plain data and where an IAC inside a subnegotiation is
// followed by neither IAC nor SE. Starting a new command replaces whatever pending_ held.
void Decoder::afterIac(std::uint8_t byte, char* out, std::size_t* written) {
  switch (byte) {
    case kIac:
      out[(*written)++] = static_cast<char>(kIac);
      state_ = State::Data;
      return;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
      pending_ = Command{};
      pending_.verb = byte;
      state_ = State::Verb;
      return;
    case kSb:
      pending_ = Command{};
      pending_.subnegotiation = true;
      pending_.verb = kSb;
      state_ = State::SbOption;
      return;
    default:  // go-ahead, no-operation, data mark and the like carry nothing here
      state_ = State::Data;
      return;
  }
}

std::size_t Decoder::Decode(const char* in, std::size_t n, char* out,
                            std::vector<Command>* commands) {
  std::size_t written = 0;
  const char* end = in + n;
  while (in < end) {
    if (state_ == State::Data) {
      const void* found = std::memchr(in, kIac, static_cast<std::size_t>(end - in));
      const char* stop = found ? static_cast<const char*>(found) : end;
      // Output never gets ahead of the input consumed, so room for n bytes is enough, and memmove
      // allows both to be the same buffer.
      std::memmove(out + written, in, static_cast<std::size_t>(stop - in));
      written += static_cast<std::size_t>(stop - in);
      in = stop;
      if (found) {
        state_ = State::Iac;
        ++in;
      }
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(*in++);
    switch (state_) {
      case State::Iac:
        afterIac(byte, out, &written);
        break;
      case State::Verb:
        pending_.option = byte;
        commands->push_back(std::move(pending_));
        state_ = State::Data;
        break;
      case State::SbOption:
        pending_.option = byte;
        state_ = State::SbData;
        break;
      // Bytes beyond kMaxPayload are dropped, but the subnegotiation is still followed to its end
      // and delivered with the shortened payload.
      case State::SbData:
        if (byte == kIac)
          state_ = State::SbIac;
        else if (pending_.payload.size() < kMaxPayload)
          pending_.payload.push_back(static_cast<char>(byte));
        break;
      case State::SbIac:
        // A doubled IAC is one payload byte and the subnegotiation goes on; IAC SE completes it.
        if (byte == kIac) {
          if (pending_.payload.size() < kMaxPayload)
            pending_.payload.push_back(static_cast<char>(kIac));
          state_ = State::SbData;
        } else if (byte == kSe) {
          commands->push_back(std::move(pending_));
          state_ = State::Data;
        } else {
          // An unterminated subnegotiation: dropped, and the byte read as a command.
          afterIac(byte, out, &written);
        }
        break;
      case State::Data:
        break;
    }
  }
  return written;
}

}  // namespace tarsimo::port::telnet
