#pragma once
// A receive step on a real text model, with the window's choices, counter, panel 2
// and clock held by the test.

#include <QDateTime>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "receive/receive_step.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive::test {

struct ReceiveFixture {
  textedit::ByteTextModel view;
  std::int32_t recvCount = 0;
  ReceiveChoices choices;
  std::vector<QString> panelWrites;
  Receiver receiver{view, recvCount, [this] { return choices; },
                    [this](const QString& text) { panelWrites.push_back(text); }};
  QDateTime clockTime{QDate(2026, 12, 21), QTime(10, 0)};  // what the clock reads

  ReceiveFixture() {
    receiver.SetClock([this] { return clockTime; });
  }

  // Announces `bytes` with a data-available trigger; the byte source fails when
  // asked for the byte at `failAt`.
  void Arrive(const std::string& bytes, std::size_t failAt = std::string::npos,
              std::uint16_t msg = port::TriggerAvail) {
    std::size_t next = 0;
    auto source = [&]() -> std::uint8_t {
      if (next == failAt) throw std::runtime_error("no byte waiting");
      return static_cast<std::uint8_t>(bytes.at(next++));
    };
    const auto count = static_cast<std::uint16_t>(bytes.size());
    receiver.ComPort1Trigger(source, msg, count, count);
  }
};

}  // namespace tarsimo::receive::test
