#include "receive/receive_step.h"

#include <limits>
#include <utility>

#include "hex_cells.h"
#include "port/com_port.h"
#include "receive/line_stamps.h"

namespace tarsimo::receive {
namespace {

void RaiseSaturated(std::int32_t& count) {
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

}  // namespace

QString RecvPanelText(std::int32_t count) {
  return QStringLiteral("接收：") + QString::number(count);
}

Receiver::Receiver(textedit::ByteTextModel& view, std::int32_t& recvCount, ChoicesReader choices,
                   PanelWriter setPanel2)
    : view_(view),
      recvCount_(recvCount),
      choices_(std::move(choices)),
      setPanel2_(std::move(setPanel2)),
      clock_([] { return QDateTime::currentDateTime(); }) {}

void Receiver::SetClock(Clock clock) {
  clock_ = std::move(clock);
}

void Receiver::ComPort1Trigger(const ByteSource& readByte, std::uint16_t msg,
                               std::uint16_t /*triggerHandle*/, std::uint16_t data) {
  Step(readByte, msg, data);
}

void Receiver::ComPort1Trigger(port::TApdComPort& cp, std::uint16_t msg,
                               std::uint16_t /*triggerHandle*/, std::uint16_t data) {
  auto readByte = [&cp] { return cp.PortReadByte(); };
  Step(readByte, msg, data);
}

template <class ReadByte>
void Receiver::Step(ReadByte& readByte, std::uint16_t msg, std::uint16_t data) {
  if (msg != port::TriggerAvail) return;
  try {
    const ReceiveChoices choices = choices_();
    // With stamps the bytes are kept as they came, and formatted with the stamps.
    TakeBytes(readByte, data, choices.hexGet && !choices.timestamps);
    setPanel2_(RecvPanelText(recvCount_));
    if (choices.timestamps) {
      ShowStamped(arrival_, choices);
    } else {
      diff(arrival_);
    }
  } catch (...) {
    // A failed read or a view that does not take the text ends the arrival silently.
  }
}

template <class ReadByte>
void Receiver::TakeBytes(ReadByte& readByte, std::uint16_t count, bool hex) {
  arrival_.clear();
  const std::size_t size = hex ? std::size_t{count} * 3 : count;
  arrival_.resize(size);
  char* out = arrival_.data();
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint8_t b = readByte();
    if (hex) {
      const auto& cells = kHexCells[b];
      out[0] = cells[0];
      out[1] = cells[1];
      out[2] = cells[2];
      out += 3;
    } else {
      *out++ = static_cast<char>(b);
    }
    RaiseSaturated(recvCount_);
  }
}

void Receiver::diff(std::string_view s) {
  const ReceiveChoices choices = choices_();
  if (choices.stopShow) return;
  if (choices.show) {
    zhuhang(s);
  } else {
    leijia(s);
  }
}

void Receiver::ShowStamped(std::string_view bytes, const ReceiveChoices& choices) {
  if (choices.stopShow) return;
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
  const std::size_t lines = view_.LineCount();
  if (lines == 0) {
    if (s.empty()) return;
    view_.SetText(s);
    view_.SetSelStart(view_.Size());
  } else {
    view_.AppendToLine(lines - 1, s);
  }
}

void Receiver::zhuhang(std::string_view s) {
  view_.AddLine(s);
}

}  // namespace tarsimo::receive
