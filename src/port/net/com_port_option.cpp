/*
 * Carries the client through the option negotiation and compares the settings asked for with those
 * the server reports. Start stores the wanted values and returns the opening offers, so it must
 * come before Receive. Receive decodes the input and hands each command to onCommand, which
 * answers negotiations, sends the settings on the first DO for COM-PORT-OPTION and passes the
 * server's answers to onAnswer. asked_ and answered_ are both indexed by command number, which
 * lets FirstRefusal compare them slot by slot.
 */
#include "port/com_port_option.h"

namespace tarsimo::port::rfc2217 {
namespace {

using telnet::kBinary;
using telnet::kComPortOption;
using telnet::kDo;
using telnet::kDont;
using telnet::kSuppressGoAhead;
using telnet::kWill;
using telnet::kWont;

std::string byteValue(std::uint32_t v) {
  return std::string(1, static_cast<char>(v));
}

// Most significant byte first: 9600 goes out as 00 00 25 80.
std::string baudValue(std::uint32_t baud) {
  return {static_cast<char>(baud >> 24), static_cast<char>(baud >> 16),
          static_cast<char>(baud >> 8), static_cast<char>(baud)};
}

// Reads a big-endian number of four bytes for the baud rate and one for the rest. Extra bytes are
// ignored, and an empty value reads as 0.
std::uint32_t valueOf(std::uint8_t command, const std::string& value) {
  std::uint32_t v = 0;
  const std::size_t width = command == kSetBaudRate ? 4 : 1;
  for (std::size_t i = 0; i < width && i < value.size(); ++i)
    v = (v << 8) | static_cast<std::uint8_t>(value[i]);
  return v;
}

}  // namespace

// Shifts 0..4 to 1..5; anything above falls back to 1, no parity.
std::uint8_t WireParity(std::uint8_t tparity) {
  return static_cast<std::uint8_t>(tparity <= 4 ? tparity + 1 : 1);
}

std::uint8_t WireStopSize(const LineSettings& settings) {
  return settings.dataBits == 5 ? 2 : settings.stopBits;
}

// Subnegotiation doubles any 0xFF in the value, so the modem-state mask 0xFF travels as two bytes.
std::string CommandBytes(std::uint8_t command, const std::string& value) {
  return telnet::Subnegotiation(kComPortOption, static_cast<char>(command) + value);
}

std::string ControlBytes(std::uint8_t control) {
  return CommandBytes(kSetControl, byteValue(control));
}

std::string Client::Start(const LineSettings& settings) {
  settings_ = settings;
  asked_[kSetBaudRate] = settings.baud;
  asked_[kSetDataSize] = settings.dataBits;
  asked_[kSetParity] = WireParity(settings.parity);
  asked_[kSetStopSize] = WireStopSize(settings);
  asked_[kSetControl] = settings.hardwareFlow ? kHardwareFlowControl : kNoFlowControl;
  std::string out;
  for (const auto& [verb, option] : {std::pair{kWill, kComPortOption},
                                     {kWill, kBinary},
                                     {kDo, kBinary},
                                     {kWill, kSuppressGoAhead},
                                     {kDo, kSuppressGoAhead}}) {
    // Marked as sent, so the server's agreement to an offer draws no second reply from onCommand.
    sent_[verb - kWill][option] = true;
    out += telnet::Negotiation(verb, option);
  }
  return out;
}

std::size_t Client::Receive(const char* in, std::size_t n, char* out, std::string* reply) {
  // The decoder appends to the list, so commands already handled must be removed first.
  commands_.clear();
  const std::size_t written = decoder_.Decode(in, n, out, &commands_);
  for (const telnet::Command& command : commands_)
    onCommand(command, reply);
  return written;
}

// `verb` is what the server sent: its DO for COM-PORT-OPTION is accepted, its WILL is declined.
bool Client::wanted(std::uint8_t verb, std::uint8_t option) const {
  if (option == kBinary || option == kSuppressGoAhead) return true;
  return option == kComPortOption && verb == kDo;  // only this side is the client
}

void Client::onCommand(const telnet::Command& command, std::string* reply) {
  if (command.subnegotiation) {
    if (command.option != kComPortOption || command.payload.empty()) return;
    const auto code = static_cast<std::uint8_t>(command.payload[0]);
    // An answer to command 1 arrives as 101; codes up to 100 are not answers and are ignored.
    if (code > kServerOffset) onAnswer(code - kServerOffset, command.payload.substr(1));
    return;
  }
  // Replies at most once per verb and option; a repeated request is met with silence.
  const auto answer = [&](std::uint8_t verb) {
    if (sent_[verb - kWill][command.option]) return;
    sent_[verb - kWill][command.option] = true;
    *reply += telnet::Negotiation(verb, command.option);
  };
  switch (command.verb) {
    case kDo:
      answer(wanted(kDo, command.option) ? kWill : kWont);
      // Runs even when answer() stayed silent, which is the usual case as Start has already sent
      // the WILL. The flag keeps a repeated DO from sending the settings and the purge again.
      if (command.option == kComPortOption && !settingsSent_) {
        settingsSent_ = true;
        *reply += CommandBytes(kSetBaudRate, baudValue(settings_.baud));
        for (std::uint8_t c : {kSetDataSize, kSetParity, kSetStopSize})
          *reply += CommandBytes(c, byteValue(asked_[c]));
        *reply += ControlBytes(static_cast<std::uint8_t>(asked_[kSetControl]));
        *reply += ControlBytes(settings_.dtr ? kDtrOn : kDtrOff);
        *reply += ControlBytes(settings_.rts || settings_.hardwareFlow ? kRtsOn : kRtsOff);
        *reply += CommandBytes(kSetModemStateMask, byteValue(0xFF));
        *reply += CommandBytes(kPurgeData, byteValue(kPurgeBoth));
      }
      break;
    case kWill:
      answer(wanted(kWill, command.option) ? kDo : kDont);
      break;
    case kDont:
      if (command.option == kComPortOption) declined_ = true;
      break;
    default:
      break;
  }
}

void Client::onAnswer(std::uint8_t command, const std::string& value) {
  if (command >= kSetBaudRate && command <= kSetControl) {
    // Only the first answer counts. DTR, RTS and flow control share SET-CONTROL, so a later answer
    // for DTR would otherwise replace the one for flow control.
    if (!answered_[command]) answered_[command] = valueOf(command, value);
  } else if (command == kNotifyModemState && !value.empty()) {
    modemState_ = static_cast<std::uint8_t>(value[0]);
    ++modemNotices_;
  } else if (command == kPurgeData) {
    purgeAnswered_ = true;
  }
}

bool Client::SettingsAnswered() const {
  for (std::uint8_t c = kSetBaudRate; c <= kSetControl; ++c)
    if (!answered_[c]) return false;
  return true;
}

// An empty answer differs from every asked value, so an unanswered setting is reported too, with
// `got` empty. Asked 115200 and answered 9600 gives a refusal carrying both numbers.
std::optional<Refusal> Client::FirstRefusal() const {
  for (std::uint8_t c = kSetBaudRate; c <= kSetControl; ++c)
    if (answered_[c] != asked_[c]) return Refusal{c, asked_[c], answered_[c]};
  return std::nullopt;
}

}  // namespace tarsimo::port::rfc2217
