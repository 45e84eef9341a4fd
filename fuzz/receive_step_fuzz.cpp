// The receive step: arrivals of any bytes in any mode, with the receive choices
// changed between them, give the counter and the view text that an independent
// model of the display modes predicts.
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "receive/receive_step.h"
#include "textedit/model/byte_text_model.h"

namespace {

// The display modes worked out on a plain string.
struct ModelView {
  std::string text;

  void Accumulate(const std::string& s) {
    if (text.ends_with("\r\n")) {
      text.insert(text.size() - 2, s);
    } else {
      text += s;
    }
  }
  void AddLine(const std::string& s) {
    if (text.empty() || text.ends_with("\r\n")) {
      text += s + "\r\n";
    } else {
      text += "\r\n" + s;
    }
  }
};

std::string Format(std::string_view bytes, bool hex) {
  if (!hex) return std::string(bytes);
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (unsigned char b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
    s += ' ';
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarsimo;
  fuzz::Input input(data, size);
  textedit::ByteTextModel view;
  std::int32_t recvCount = 0;
  receive::ReceiveChoices choices;
  std::string panel;
  receive::Receiver receiver(
      view, recvCount, [&] { return choices; },
      [&](const QString& text) { panel = text.toStdString(); });
  ModelView expected;
  std::int32_t expectedCount = 0;

  while (!input.Empty()) {
    const std::uint8_t control = input.Byte();
    choices = {
        .hexGet = (control & 1) != 0, .stopShow = (control & 2) != 0, .show = (control & 4) != 0};
    const std::uint16_t msg = (control & 8) ? 1 : port::TriggerAvail;
    const std::string_view arrival = input.Piece('\xA5');
    std::size_t next = 0;
    receiver.ComPort1Trigger(
        [&]() -> std::uint8_t { return static_cast<std::uint8_t>(arrival.at(next++)); }, msg,
        static_cast<std::uint16_t>(arrival.size()), static_cast<std::uint16_t>(arrival.size()));
    view.Check();  // a broken invariant throws, and so aborts
    if (msg != port::TriggerAvail) continue;
    expectedCount += static_cast<std::int32_t>(arrival.size());
    if (!choices.stopShow) {
      const std::string s = Format(arrival, choices.hexGet);
      choices.show ? expected.AddLine(s) : expected.Accumulate(s);
    }
  }
  if (recvCount != expectedCount || view.Text() != expected.text) std::abort();
  if (view.SelLength() != 0) std::abort();
  return 0;
}
