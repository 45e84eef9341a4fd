#pragma once
// The texts sent by the send button, newest last, for Ctrl+Up / Ctrl+Down in the send
// box.
//
// Principles of operation
// - Add keeps a sent text as the newest; a text already kept moves there, so each
//   text is kept once. Beyond kCapacity texts the oldest goes. Empty texts and texts
//   longer than kMaxTextBytes (a loaded file rather than a typed command) are not
//   kept.
// - Older and Newer step through the texts from the newest; the first step keeps the
//   text the box held (the draft), and stepping past the newest brings it back. A
//   step beyond either end gives nothing. Add ends the stepping.
// - Encode and Decode give the one-line form the settings file keeps: every text
//   percent-encoded, the texts joined by commas, oldest first.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tarsimo::transmit {

class SendHistory {
 public:
  static constexpr std::size_t kCapacity = 50;
  static constexpr std::size_t kMaxTextBytes = 4096;

  void Add(const std::string& text);
  // The text to show instead of `current` (the box's text now), or nothing.
  std::optional<std::string> Older(const std::string& current);
  std::optional<std::string> Newer();

  const std::deque<std::string>& Texts() const { return texts_; }
  // Replaces the texts (oldest first), as Add would keep them.
  void Restore(const std::vector<std::string>& texts);

  static std::string Encode(const std::deque<std::string>& texts);
  static std::vector<std::string> Decode(const std::string& line);

 private:
  std::deque<std::string> texts_;
  std::size_t position_ = 0;  // texts_.size() while not stepping
  bool stepping_ = false;
  std::string draft_;
};

}  // namespace tarsimo::transmit
