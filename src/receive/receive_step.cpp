#include "receive/receive_step.h"

#include <array>
#include <limits>
#include <utility>

#include "port/com_port.h"

namespace tarsimo::receive {
namespace {

// Two upper-case digits and a blank for every byte value.
constexpr std::array<std::array<char, 3>, 256> MakeHexTable() {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 3>, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = {digits[b >> 4], digits[b & 15], ' '};
  return table;
}
constexpr auto kHexTable = MakeHexTable();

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
      setPanel2_(std::move(setPanel2)) {}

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
    TakeBytes(readByte, data, choices_().hexGet);
    setPanel2_(RecvPanelText(recvCount_));
    diff(arrival_);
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
      const auto& cells = kHexTable[b];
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
