#include "receive/receive_step.h"

#include <sys/mman.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "common/codec.h"
#include "hex_cells.h"
#include "port/com_port.h"
#include "receive/line_stamps.h"
#include "receive/view_capacity.h"

namespace tarsimo::receive {
namespace {

void AddSaturated(std::int32_t& count, std::size_t added) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  const auto room = static_cast<std::size_t>(kMost - count);
  count = added >= room ? kMost : count + static_cast<std::int32_t>(added);
}

constexpr std::size_t kLargestArrival = std::size_t{8192} * 3;

// Whether `bytes` more could be mapped now, without touching them.
bool MemoryHasRoom(std::size_t bytes) {
  void* probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  munmap(probe, bytes);
  return true;
}

QString Translated(const char* text) {
  return QCoreApplication::translate("tarsimo::receive::Receiver", text);
}

constexpr const char* kFullNotice =
    QT_TRANSLATE_NOOP("tarsimo::receive::Receiver", "接收区已满，最早的数据已丢弃");
constexpr const char* kMemoryNotice =
    QT_TRANSLATE_NOOP("tarsimo::receive::Receiver", "内存不足，已丢弃 %1 字节");
constexpr const char* kMarker =
    QT_TRANSLATE_NOOP("tarsimo::receive::Receiver", "[已丢弃 %1 字节：内存不足]");

}  // namespace

QString RecvPanelText(std::int32_t count) {
  return Translated(QT_TRANSLATE_NOOP("tarsimo::receive::Receiver", "接收：")) +
         QString::number(count);
}

bool MayGatherForAFrame(const ReceiveChoices& choices) {
  return choices.stopShow || (!choices.show && !choices.timestamps);
}

Receiver::Receiver(textedit::ByteTextModel& view, std::int32_t& recvCount, ChoicesReader choices,
                   PanelWriter setPanel2)
    : view_(view),
      recvCount_(recvCount),
      choices_(std::move(choices)),
      setPanel2_(std::move(setPanel2)),
      capacity_(DefaultReceiveCapacity()),
      memoryLimit_(std::numeric_limits<std::size_t>::max()),
      clock_([] { return QDateTime::currentDateTime(); }) {
  // Formatting an arrival never needs memory once the step runs.
  arrival_.reserve(kLargestArrival);
}

void Receiver::SetCapacity(std::uint64_t bytes) {
  capacity_ = std::max(bytes, kMinCapacity);
  memoryLimit_ = std::numeric_limits<std::size_t>::max();
  roomSeenUpTo_ = 0;
  fullNoticeShown_ = false;
  // A view above the new capacity is cut at once (this allocates nothing).
  if (view_.Size() > capacity_) MakeRoom(0);
}

void Receiver::SetClock(Clock clock) {
  clock_ = std::move(clock);
}

namespace {

// A byte source that only gives bytes one at a time.
struct OneByOne {
  const Receiver::ByteSource& readByte;
  std::uint8_t Next() const { return readByte(); }
  std::size_t Waiting(void*, std::size_t) const { return 0; }
};

// The port: what waits is copied at once, the rest (a handler told of more than
// waits) read byte by byte as PortReadByte gives it, failures included.
struct PortBytes {
  port::TApdComPort& cp;
  std::uint8_t Next() const { return cp.PortReadByte(); }
  std::size_t Waiting(void* out, std::size_t max) const { return cp.PortReadWaiting(out, max); }
};

}  // namespace

void Receiver::ComPort1Trigger(const ByteSource& readByte, std::uint16_t msg,
                               std::uint16_t /*triggerHandle*/, std::uint16_t data) {
  const OneByOne source{readByte};
  Step(source, msg, data);
}

void Receiver::ComPort1Trigger(port::TApdComPort& cp, std::uint16_t msg,
                               std::uint16_t /*triggerHandle*/, std::uint16_t data) {
  const PortBytes source{cp};
  Step(source, msg, data);
}

template <class Source>
void Receiver::Step(const Source& source, std::uint16_t msg, std::uint16_t data) {
  if (msg != port::TriggerAvail) return;
  taken_ = 0;
  try {
    const ReceiveChoices choices = choices_();
    // With stamps the bytes are kept as they came, and formatted with the stamps.
    TakeBytes(source, data, choices.hexGet && !choices.timestamps);
    setPanel2_(RecvPanelText(recvCount_));
    if (choices.timestamps) {
      ShowStamped(arrival_, choices);
    } else {
      diff(arrival_);
    }
  } catch (const std::bad_alloc&) {
    MemoryRanOut(taken_);
  } catch (...) {
    // A failed read or a view that does not take the text ends the arrival silently.
  }
}

template <class Source>
void Receiver::TakeBytes(const Source& source, std::uint16_t count, bool hex) {
  arrival_.clear();
  const std::size_t size = hex ? std::size_t{count} * 3 : count;
  arrival_.resize(size);
  char* out = arrival_.data();
  const auto put = [&out, hex](std::uint8_t b) {
    if (!hex) {
      *out++ = static_cast<char>(b);
      return;
    }
    const auto& cells = kHexCells[b];
    out[0] = cells[0];
    out[1] = cells[1];
    out[2] = cells[2];
    out += 3;
  };
  // The waiting bytes: in text they are the arrival as they land; in hex they land in
  // the last third, each expanded to its three cells ahead of those still to expand.
  char* waiting = hex ? out + 2 * std::size_t{count} : out;
  const std::size_t n = source.Waiting(waiting, count);
  if (!hex) {
    out += n;
  } else if (n > 0) {
    // A cell's four-byte copy ends right before the next waiting byte (3i + 4 is at
    // most 2 count + i + 1 for every i but the last), so all but the last are copied
    // whole.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      std::memcpy(out, kWideHexCells[static_cast<std::uint8_t>(waiting[i])].data(), 4);
      out += 3;
    }
    put(static_cast<std::uint8_t>(waiting[n - 1]));
  }
  taken_ += n;
  AddSaturated(recvCount_, n);
  for (std::size_t i = n; i < count; ++i) {
    put(source.Next());
    ++taken_;
    AddSaturated(recvCount_, 1);
  }
}

void Receiver::diff(std::string_view s) {
  const ReceiveChoices choices = choices_();
  if (choices.stopShow) return;
  WritePendingMarker();
  if (choices.show) {
    zhuhang(s);
  } else {
    leijia(s);
  }
}

void Receiver::ShowStamped(std::string_view bytes, const ReceiveChoices& choices) {
  if (choices.stopShow) return;
  WritePendingMarker();
  const QTime now = clock_().toLocalTime().time();
  const std::string stamp = StampText(now.hour(), now.minute(), now.second(), now.msec());
  if (choices.show) {
    StampForLine(stamped_, bytes, choices.hexGet, stamp);
    zhuhang(stamped_);
  } else {
    StampForAppend(stamped_, bytes, choices.hexGet, StateAtAppend(view_, choices.hexGet), stamp);
    leijia(stamped_);
  }
}

void Receiver::leijia(std::string_view s) {
  AppendToLastLine(s);
}

void Receiver::AppendToLastLine(std::string_view s) {
  if (s.empty() && view_.Empty()) return;
  MakeRoom(s.size());
  const std::size_t lines = view_.LineCount();
  if (lines == 0) {
    view_.SetText(s);
    view_.SetSelStart(view_.Size());
  } else {
    // After a marker the text goes on the line after it, not onto the marker.
    view_.AppendToLine(afterMarker_ ? lines : lines - 1, s);
  }
  if (!s.empty()) afterMarker_ = false;
}

void Receiver::zhuhang(std::string_view s) {
  MakeRoom(s.size() + 2);
  view_.AddLine(s);
  afterMarker_ = false;
}

void Receiver::MakeRoom(std::size_t added) {
  const std::size_t limit =
      static_cast<std::size_t>(std::min<std::uint64_t>(capacity_, memoryLimit_));
  const std::size_t size = view_.Size();
  if (size + added <= limit) {
    if (size + added <= limit / 2) fullNoticeShown_ = false;
    // Growing past the largest size seen with room to spare: is there still room?
    if (size + added > roomSeenUpTo_) {
      roomSeenUpTo_ = size + added + kProbeStep;
      if (!MemoryHasRoom(kHeadroom)) throw std::bad_alloc();
    }
    return;
  }
  const std::size_t needed = size + added + limit / 64 - limit;
  view_.RemovePrefix(CutForRoom(view_, needed, rowStart_));
  if (!fullNoticeShown_) {
    fullNoticeShown_ = true;
    Notice(kFullNotice);
  }
}

void Receiver::WritePendingMarker() {
  if (pendingDropped_ == 0) return;
  const std::string marker = ToBytes(view_.GetEncoding(), Translated(kMarker).arg(pendingDropped_));
  MakeRoom(marker.size() + 4);
  // On a line of its own, whatever the text ends with.
  if (view_.Empty() || view_.EndsWithBreak())
    view_.AddLine(marker);
  else
    view_.AddLine(marker + "\r\n");
  const std::uint64_t dropped = pendingDropped_;
  pendingDropped_ = 0;
  afterMarker_ = true;
  Notice(kMemoryNotice, dropped);
}

void Receiver::MemoryRanOut(std::size_t dropped) noexcept {
  try {
    const bool shown = !choices_().stopShow;
    if (shown) pendingDropped_ += dropped;  // a stopped display loses nothing to memory
    const std::size_t size = view_.Size();
    if (size > kShrinkAbove) {
      memoryLimit_ = std::max<std::size_t>(size - size / 8, kMinCapacity);
      MakeRoom(0);
    }
    if (shown) WritePendingMarker();
  } catch (...) {
    // Still no memory: the marker waits for the next arrival.
  }
}

void Receiver::Notice(const char* text, std::uint64_t number) noexcept {
  if (!notice_) return;
  try {
    QString shown = Translated(text);
    if (shown.contains(QLatin1String("%1"))) shown = shown.arg(number);
    notice_(shown);
  } catch (...) {
    // A notice is not worth an arrival.
  }
}

}  // namespace tarsimo::receive
