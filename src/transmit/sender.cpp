/*
 * Feeds the send text to the port in small pieces and lets window events run between them, so its
 * own methods can be entered again from inside a send. Clicks and ticks meet in Start, which runs,
 * nests, defers or drops them; RunOutermost sends and then works off the queue. Handlers and
 * running sends communicate through the depth, box, interrupt and stop members, which is why Send
 * looks at them again after each wait.
 */
#include "transmit/sender.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "transmit/hex_encoding.h"

namespace tarsimo::transmit {
namespace {

// Raises a counter by one for the span of one scope.
class ScopedCount {
 public:
  explicit ScopedCount(int& count) : count_(count) { ++count_; }
  // Runs on early returns and exceptions too, so a failed send does not leave depth_ raised.
  ~ScopedCount() { --count_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  int& count_;
};

void AddSaturated(std::int32_t& count, std::size_t n) {
  // The addend is capped first, so the 64-bit sum cannot overflow: 2147483640 + 20 gives
  // 2147483660, stored as 2147483647.
  const std::int64_t sum =
      std::int64_t{count} + static_cast<std::int64_t>(std::min<std::size_t>(n, INT32_MAX));
  count = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
}

}  // namespace

QString SendPanelText(std::int32_t count) {
  return QCoreApplication::translate("tarsimo::transmit::Sender", "发送：") +
         QString::number(count);
}

QString PortNotOpenMessage() {
  return QCoreApplication::translate("tarsimo::transmit::Sender", "串口未打开。");
}

Sender::Sender(port::TApdComPort& port, std::int32_t& sendCount, SendCollaborators collaborators)
    : port_(port), sendCount_(sendCount), c_(std::move(collaborators)) {}

void Sender::Btn_SendClick() {
  Start(Origin::Click);
}

void Sender::Timer_AutoSendTimer() {
  Start(Origin::Tick);
}

void Sender::DropPendingTick() {
  std::erase(deferred_, Origin::Tick);
}

void Sender::Stop() {
  stopped_ = true;
  deferred_.clear();
}

void Sender::Interrupt() {
  // A send compares this with the value it started with. A counter needs no reset: nested sends
  // all notice the change, and a later send starts from the new value.
  ++interrupts_;
  deferred_.clear();
}

void Sender::Start(Origin origin) {
  if (stopped_) return;
  if (origin == Origin::Tick) {
    if (notOpenBoxes_ > 0) {
      // The box says it already: automatic sending waits for the user.
      if (!port_.Open()) c_.autoSendOff();
      // The tick is used up here, not deferred, even if the port was opened while the box stood.
      return;
    }
    if (depth_ > 0) {
      if (std::find(deferred_.begin(), deferred_.end(), Origin::Tick) == deferred_.end()) {
        deferred_.push_back(Origin::Tick);
      }
      return;
    }
  } else if (depth_ >= kMaxSendDepth) {
    deferred_.push_back(Origin::Click);
    return;
  }
  if (depth_ > 0) {
    // The queue is left alone here; it is worked off by RunOutermost once the outer send has
    // returned.
    Send(origin);  // a click between the pieces of another send
  } else {
    RunOutermost(origin);
  }
}

void Sender::RunOutermost(Origin origin) {
  try {
    Send(origin);
    while (!deferred_.empty() && !stopped_) {
      const Origin next = deferred_.front();
      // Taken out before sending, so a tick that falls due during this send can be queued again.
      deferred_.pop_front();
      Send(next);
    }
  } catch (...) {
    deferred_.clear();
    throw;
  }
}

void Sender::Send(Origin origin) {
  const std::string text = c_.sendText();
  if (!port_.Open()) {
    // Switched off first, so that no further tick comes while the box stands.
    if (origin == Origin::Tick) c_.autoSendOff();
    // The box's modal loop can deliver ticks; Start recognises them by this count.
    ScopedCount box(notOpenBoxes_);
    c_.showMessage(PortNotOpenMessage());
    return;
  }
  if (origin == Origin::Click && c_.sentByClick) c_.sentByClick(text);
  ScopedCount sending(depth_);
  const std::uint64_t since = interrupts_;
  const bool hex = c_.hexMode();
  const std::string lineEnd = c_.lineEnd ? c_.lineEnd() : std::string();
  // Filtering comes before cutting, so a full piece holds 16 digits, or 8 bytes, and no pair is
  // split between two pieces.
  const std::string source = hex ? HexDigits(text) : text;
  const std::string_view all(source);
  // 20 characters give pieces of 16 and 4; 16 give a full and an empty one; an empty text gives
  // one empty piece. The start passed to substr is thus at most the size, which it accepts.
  const std::size_t pieces = all.size() / kPieceLength + 1;
  std::size_t queued = 0;
  for (std::size_t k = 0; k < pieces; ++k) {
    if (stopped_) return;
    if (interrupts_ != since) {
      // In hexadecimal mode queued counts digits: after one piece of "01 23 45 67 89 AB CD EF 01"
      // it is 16, which stands for 23 characters with the spaces.
      Count(hex ? TextLengthOfDigits(text, queued) : queued);
      return;
    }
    const std::string_view piece = all.substr(k * kPieceLength, kPieceLength);
    if (hex) {
      SendHex(port_, piece);
    } else {
      port_.PortWriteText(piece);
    }
    queued += piece.size();
    WaitSendRoom(kRoomWanted, since);
  }
  if (stopped_) return;
  // Interrupted during the last wait: the pieces are all queued, so the text counts in full, but
  // the line end is neither sent nor counted.
  if (interrupts_ != since) return Count(text.size());
  // The last wait left room for it; with no line end the port is not touched again.
  if (!lineEnd.empty())
    port_.PortWriteBlock(lineEnd.data(), static_cast<std::uint16_t>(lineEnd.size()));
  Count(text.size() + lineEnd.size());
}

void Sender::Count(std::size_t characters) {
  AddSaturated(sendCount_, characters);
  c_.setPanel1(SendPanelText(sendCount_));
}

void Sender::WaitSendRoom(std::int32_t room, std::uint64_t since) {
  const auto ending = [&] { return stopped_ || interrupts_ != since; };
  c_.processEvents();
  // The ending test comes first and is repeated after each wait, as the handlers run there may
  // call Stop or Interrupt.
  while (!ending() && port_.OutSize() - port_.PortOutputUsed() < room)
    c_.wait(kPollStepMs);
  if (!ending()) c_.wait(kFinalPauseMs);
}

}  // namespace tarsimo::transmit
