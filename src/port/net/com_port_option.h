#pragma once
// The client side of telnet's COM-PORT-OPTION: a network serial port whose server
// takes the line settings, the control lines and purges, and tells the state of
// the input lines. Plain C++ over the telnet codec, with no socket: the caller
// hands it what arrives and sends what it returns.
//
// - Start() says what the client wants (COM-PORT-OPTION, binary transmission both
//   ways, suppressed go-ahead); once the server agrees to COM-PORT-OPTION, the line
//   settings follow, then the flow control (none or RTS/CTS), DTR and RTS as
//   chosen, notifications of every input line, and a purge of both directions.
// - The server answers each setting with the value it now uses; the first answer
//   to SET-CONTROL is the one to the flow control, sent first. The opening is
//   settled once all five are answered; a setting answered with another value is
//   refused. A setting the server leaves unanswered counts as refused once the
//   purge, sent last, has been answered and the caller's grace has passed.
// - Option negotiation: the options wanted are agreed to, any other is declined,
//   and nothing is answered twice, so no negotiation loops.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "port/telnet_codec.h"

namespace tarsimo::port::rfc2217 {

// Client commands; the server answers with the same number plus kServerOffset.
enum Command : std::uint8_t {
  kSetBaudRate = 1,
  kSetDataSize = 2,
  kSetParity = 3,
  kSetStopSize = 4,
  kSetControl = 5,
  kNotifyLineState = 6,
  kNotifyModemState = 7,
  kSetLineStateMask = 10,
  kSetModemStateMask = 11,
  kPurgeData = 12,
};
inline constexpr std::uint8_t kServerOffset = 100;

// SET-CONTROL values.
enum Control : std::uint8_t {
  kNoFlowControl = 1,
  kXonXoffFlowControl = 2,
  kHardwareFlowControl = 3,
  kBreakOn = 5,
  kBreakOff = 6,
  kDtrOn = 8,
  kDtrOff = 9,
  kRtsOn = 11,
  kRtsOff = 12,
};

// PURGE-DATA values.
inline constexpr std::uint8_t kPurgeReceive = 1;
inline constexpr std::uint8_t kPurgeTransmit = 2;
inline constexpr std::uint8_t kPurgeBoth = 3;

// Bits of NOTIFY-MODEMSTATE: the input lines and their changes.
inline constexpr std::uint8_t kCts = 0x10;
inline constexpr std::uint8_t kDsr = 0x20;
inline constexpr std::uint8_t kRi = 0x40;
inline constexpr std::uint8_t kDcd = 0x80;

struct LineSettings {
  std::uint32_t baud = 9600;
  std::uint8_t dataBits = 8;
  std::uint8_t parity = 0;    // TParity value
  std::uint8_t stopBits = 1;  // 1 or 2; with 5 data bits the line uses 1.5
  bool hardwareFlow = false;  // RTS/CTS
  bool dtr = true;            // driven so at the opening
  bool rts = true;            // raised under RTS/CTS flow control, which drives it
};

// The wire value of a parity (RFC: none 1, odd 2, even 3, mark 4, space 5) and of
// the stop bits asked for (2 also with 5 data bits, where the line uses 1.5).
std::uint8_t WireParity(std::uint8_t tparity);
std::uint8_t WireStopSize(const LineSettings& settings);

// A client command as sent: IAC SB COM-PORT-OPTION command value IAC SE.
std::string CommandBytes(std::uint8_t command, const std::string& value);
std::string ControlBytes(std::uint8_t control);

// A setting the server did not take.
struct Refusal {
  std::uint8_t command = 0;          // kSetBaudRate .. kSetControl (the flow control)
  std::uint32_t asked = 0;           // as sent (wire values)
  std::optional<std::uint32_t> got;  // what the server answered; nothing if it did not
};

class Client {
 public:
  // What to send first: the options wanted. The settings follow the server's DO.
  std::string Start(const LineSettings& settings);

  // Decodes what arrived: data bytes to out (room for n), anything to send back
  // appended to *reply. Returns the number of data bytes.
  std::size_t Receive(const char* in, std::size_t n, char* out, std::string* reply);

  // The server declined COM-PORT-OPTION: it is no serial port server.
  bool OptionDeclined() const { return declined_; }
  // All five settings answered (refused or not).
  bool SettingsAnswered() const;
  bool PurgeAnswered() const { return purgeAnswered_; }
  // The settings and the purge go out once the server agreed to COM-PORT-OPTION.
  bool SettingsSent() const { return settingsSent_; }
  // The first setting refused (answered with another value, or not yet answered).
  std::optional<Refusal> FirstRefusal() const;

  // The last state of the input lines the server told; nothing before the first.
  std::optional<std::uint8_t> ModemState() const { return modemState_; }
  // Counts every NOTIFY-MODEMSTATE, so a caller can see that another came.
  std::uint64_t ModemNotices() const { return modemNotices_; }

 private:
  void onCommand(const telnet::Command& command, std::string* reply);
  void onAnswer(std::uint8_t command, const std::string& value);
  bool wanted(std::uint8_t verb, std::uint8_t option) const;

  telnet::Decoder decoder_;
  std::vector<telnet::Command> commands_;
  LineSettings settings_;
  std::uint32_t asked_[kSetControl + 1] = {};
  std::optional<std::uint32_t> answered_[kSetControl + 1];
  bool purgeAnswered_ = false;
  bool declined_ = false;
  // Negotiation answered already, per verb (WILL .. DONT) and option.
  bool sent_[4][256] = {};
  bool settingsSent_ = false;
  std::optional<std::uint8_t> modemState_;
  std::uint64_t modemNotices_ = 0;
};

}  // namespace tarsimo::port::rfc2217
