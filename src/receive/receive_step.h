#pragma once
// The receive step: from one data-available trigger of the port to the receive view.
//
// Principles of operation
// - One arrival is handled completely within its trigger: the announced bytes are
//   read one by one, formatted into one text (a character per byte, or two upper-case
//   hexadecimal digits and a blank per byte), counted, the received-byte panel is
//   rewritten once, and the text goes to the view in one write, or is dropped while
//   the display is stopped. Nothing is carried over to the next arrival.
// - The arrival text is built in one buffer that keeps its capacity between
//   arrivals, so formatting allocates nothing per byte nor, once warmed up, per
//   arrival.
// - Reading, counting, the panel and the view write sit inside one guard that drops
//   every failure in silence: bytes taken before a failure stay counted; a failed
//   read leaves the panel and the view as they were.
// - The received-byte counter stops at 2147483647 rather than wrapping to negative
//   numbers: past that point the panel keeps showing the largest count it can hold.
// - With timestamps on (line_stamps.h) the bytes are kept as they came and formatted
//   together with the stamps. An arrival's time is the clock's when its text is
//   handed to the view, once per arrival: the port delivers up to 8192 bytes a
//   trigger, so bytes the device sent apart can share a time, and bytes it sent
//   together can come with two. Where rows start is read from the view's text, so
//   here too nothing is carried over, and the choice applies from the next arrival.
//   The counter and panel 2 are the same with stamps or without.
// - The window supplies its four receive choices, read as each arrival comes, the
//   counter, the writer of status panel 2 and the view's text model.
// - Costs per arrival: one panel write and at most one view write, whatever the
//   count. Accumulate mode appends to the last line (AppendToLine), at a cost in
//   proportion to the arrival however long that line has grown; only on an empty
//   view does it set the whole text, which then is the arrival itself.
//
// What the user sees (the receive view, textedit/widget/byte_text_edit.h, decides
// the drawing; the window's end-to-end tests check it)
// - Every byte is kept as it came. NUL and the other control bytes show as their
//   two hexadecimal digits, one above the other, bytes that form no character
//   (0xFF, a lead byte without its trail byte) as a middle dot, one dim cell each;
//   0x80 shows as the euro sign, which the send box sends for "€". A double-byte character
//   whose two bytes came in two arrivals shows as one character once both are
//   there. Only CR LF separates the lines that the display modes count; a lone CR
//   or LF also starts a new row on the screen.
// - The view follows new text while its last row is in sight; scrolled elsewhere,
//   it keeps the user's place.
// - Capacity: the view takes text until memory runs out (about 1.01 bytes of memory
//   per byte of text). An arrival that cannot be stored is dropped whole: it stays
//   counted and panel 2 shows it, the view keeps what it had, nothing crashes, and
//   the next arrival is tried afresh. Clearing the view frees its text.
// - A trigger cannot reach this step after the port has closed: the port drops
//   deliveries made before a close, so an arrival cut off by closing never shows
//   bytes that were not sent.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "port/port_types.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::port {
class TApdComPort;
}

namespace tarsimo::receive {

// The checked states of CB_HexGet, CB_StopShow and CB_Show, and the timestamps
// entry of the view menu.
struct ReceiveChoices {
  bool hexGet = false;      // hexadecimal mode, else text mode
  bool stopShow = false;    // received text is dropped
  bool show = false;        // line-by-line mode, else accumulate mode
  bool timestamps = false;  // rows start with the time of their arrival (line_stamps.h)
};

class Receiver {
 public:
  using ChoicesReader = std::function<ReceiveChoices()>;
  using PanelWriter = std::function<void(const QString&)>;
  using ByteSource = std::function<std::uint8_t()>;
  using Clock = std::function<QDateTime()>;

  Receiver(textedit::ByteTextModel& view, std::int32_t& recvCount, ChoicesReader choices,
           PanelWriter setPanel2);

  // The clock of the timestamps; the system's local time unless replaced. An
  // arrival's time is read once, when its text is handed to the view.
  void SetClock(Clock clock);

  // The receive step for one trigger event. Never throws.
  void ComPort1Trigger(const ByteSource& readByte, std::uint16_t msg, std::uint16_t triggerHandle,
                       std::uint16_t data);
  // The same, reading the bytes with the port's PortReadByte (called directly, with
  // no function object between the loop and the port).
  void ComPort1Trigger(port::TApdComPort& cp, std::uint16_t msg, std::uint16_t triggerHandle,
                       std::uint16_t data);

  // Display routing and the two display modes; they throw what the view throws.
  void diff(std::string_view s);
  void leijia(std::string_view s);
  void AppendToLastLine(std::string_view s);
  void zhuhang(std::string_view s);

 private:
  template <class ReadByte>
  void Step(ReadByte& readByte, std::uint16_t msg, std::uint16_t data);
  template <class ReadByte>
  void TakeBytes(ReadByte& readByte, std::uint16_t count, bool hex);
  // diff for an arrival's bytes as they came, with timestamps.
  void ShowStamped(std::string_view bytes, const ReceiveChoices& choices);

  textedit::ByteTextModel& view_;
  std::int32_t& recvCount_;
  ChoicesReader choices_;
  PanelWriter setPanel2_;
  Clock clock_;
  std::string arrival_;
  std::string stamped_;
};

// "接收：" followed by the count in decimal.
QString RecvPanelText(std::int32_t count);

}  // namespace tarsimo::receive
