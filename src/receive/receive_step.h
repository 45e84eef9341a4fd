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
// - Capacity: the view holds at most Capacity() bytes (view_capacity.h: by default
//   half the physical memory, at most 4 GiB). An arrival that would pass it first
//   drops the oldest whole lines from the top of the view (view_cut.h says where the
//   cut falls; in hex accumulate mode, one endless line, at a display row that
//   starts with a whole byte), so the view stays a suffix of what arrived and
//   nothing is spliced. It drops a sixty-fourth of the capacity more than needed,
//   so that the view is cut now and then rather than at every arrival: the text
//   model frees the cut bytes at a cost in proportion to them, and the view's rows
//   (whose checkpoints after the cut are renumbered, about 16 bytes per 4 KiB of
//   text) then cost a small share of what was cut. The notice
//   writer says so once per filling: again only after the view held less than half
//   the capacity.
// - Memory running out anyway (std::bad_alloc anywhere in the step, or, while the
//   view grows past the largest size it has had, less than kHeadroom left to map,
//   which keeps the port's thread and the window from running out first): the arrival is
//   dropped whole (the view's writes leave it as it was), it stays counted and panel 2
//   shows it, a line "[已丢弃 N 字节：内存不足]" in the view says how many received
//   bytes were lost, and the notice writer says so. The next arrival starts on the
//   line after that marker, in either mode. When the view then held more than
//   kShrinkAbove bytes, its capacity falls to seven eighths of what it held and the
//   oldest lines go at once, so that memory is freed and later arrivals find room;
//   SetCapacity lifts that limit again. A marker that cannot be written either
//   waits for the next shown arrival, counting the bytes lost meanwhile.
//   Clearing the view frees its text.
// - A trigger cannot reach this step after the port has closed: the port drops
//   deliveries made before a close, so an arrival cut off by closing never shows
//   bytes that were not sent.

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "port/port_types.h"
#include "receive/view_cut.h"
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

// Whether arrivals may be gathered for as long as a screen's frame before their
// trigger. Only a shown view in line-by-line mode (each trigger a line of its own) or
// with timestamps (each row the time of its arrival) tells arrivals a few
// milliseconds apart from one; otherwise the view shows the same text however the
// bytes were cut, and shows it no oftener than a frame.
bool MayGatherForAFrame(const ReceiveChoices& choices);

class Receiver {
 public:
  using ChoicesReader = std::function<ReceiveChoices()>;
  using PanelWriter = std::function<void(const QString&)>;
  using ByteSource = std::function<std::uint8_t()>;
  using NoticeWriter = std::function<void(const QString&)>;

  static constexpr std::size_t kShrinkAbove = std::size_t{16} << 20;
  // Memory the view leaves to the rest of the program when it grows, looked for
  // again after every kProbeStep of growth past the largest size seen.
  static constexpr std::size_t kHeadroom = std::size_t{128} << 20;
  static constexpr std::size_t kProbeStep = std::size_t{4} << 20;
  using Clock = std::function<QDateTime()>;

  Receiver(textedit::ByteTextModel& view, std::int32_t& recvCount, ChoicesReader choices,
           PanelWriter setPanel2);

  // The clock of the timestamps; the system's local time unless replaced. An
  // arrival's time is read once, when its text is handed to the view.
  void SetClock(Clock clock);

  // The receive step for one trigger event. Never throws.
  void ComPort1Trigger(const ByteSource& readByte, std::uint16_t msg, std::uint16_t triggerHandle,
                       std::uint16_t data);
  // The same, reading the bytes from the port: those that wait in one copy, any
  // more with PortReadByte.
  void ComPort1Trigger(port::TApdComPort& cp, std::uint16_t msg, std::uint16_t triggerHandle,
                       std::uint16_t data);

  // The view's capacity in bytes, raised to kMinCapacity. A view that holds more is
  // cut at once; a memory limit found earlier no longer applies.
  void SetCapacity(std::uint64_t bytes);
  std::uint64_t Capacity() const { return capacity_; }
  // Where notices for the user go (none by default).
  void SetNoticeWriter(NoticeWriter writer) { notice_ = std::move(writer); }
  // Where the view's display rows start, for cutting one endless line.
  void SetRowStartFinder(RowStartFinder finder) { rowStart_ = std::move(finder); }

  // Display routing and the two display modes; they throw what the view throws.
  void diff(std::string_view s);
  void leijia(std::string_view s);
  void AppendToLastLine(std::string_view s);
  void zhuhang(std::string_view s);

 private:
  // `Source` gives the bytes: Next() one byte, Waiting(out, max) those that wait.
  template <class Source>
  void Step(const Source& source, std::uint16_t msg, std::uint16_t data);
  template <class Source>
  void TakeBytes(const Source& source, std::uint16_t count, bool hex);
  // Drops the oldest lines so that `added` more bytes fit.
  void MakeRoom(std::size_t added);
  void WritePendingMarker();
  void MemoryRanOut(std::size_t dropped) noexcept;
  void Notice(const char* text, std::uint64_t number = 0) noexcept;
  // diff for an arrival's bytes as they came, with timestamps.
  void ShowStamped(std::string_view bytes, const ReceiveChoices& choices);

  textedit::ByteTextModel& view_;
  std::int32_t& recvCount_;
  ChoicesReader choices_;
  PanelWriter setPanel2_;
  NoticeWriter notice_;
  RowStartFinder rowStart_;
  std::string arrival_;
  std::size_t taken_ = 0;  // bytes of this arrival taken from the port
  std::uint64_t capacity_;
  std::size_t memoryLimit_;       // what the view held when memory ran out, less an eighth
  std::size_t roomSeenUpTo_ = 0;  // the view may grow to here before looking again
  bool fullNoticeShown_ = false;
  std::uint64_t pendingDropped_ = 0;  // lost bytes that no marker tells of yet
  bool afterMarker_ = false;
  Clock clock_;
  std::string stamped_;
};

// "接收：" followed by the count in decimal.
QString RecvPanelText(std::int32_t count);

}  // namespace tarsimo::receive
