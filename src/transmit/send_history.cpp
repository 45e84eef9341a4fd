/*
 * Keeps sent texts in a deque, oldest first, and walks an index through it for recall. Older
 * starts a walk and sets the draft aside, Newer leads back to it, and Add ends the walk because it
 * changes the positions the index refers to.
 */
#include "transmit/send_history.h"

#include <QByteArray>
#include <QList>
#include <algorithm>

namespace tarsimo::transmit {

void SendHistory::Add(const std::string& text) {
  stepping_ = false;
  if (text.empty() || text.size() > kMaxTextBytes) return;
  // Removed before the capacity check, so sending a kept text again does not push out the oldest.
  std::erase(texts_, text);
  texts_.push_back(text);
  while (texts_.size() > kCapacity)
    texts_.pop_front();
}

std::optional<std::string> SendHistory::Older(const std::string& current) {
  if (!stepping_) {
    stepping_ = true;
    // One past the newest: with A, B kept, Older gives B, A, nothing; Newer then gives B and the
    // draft.
    position_ = texts_.size();
    draft_ = current;
  }
  if (position_ == 0) return std::nullopt;
  return texts_[--position_];
}

std::optional<std::string> SendHistory::Newer() {
  if (!stepping_ || position_ >= texts_.size()) return std::nullopt;
  ++position_;
  if (position_ == texts_.size()) {
    stepping_ = false;
    return std::move(draft_);
  }
  return texts_[position_];
}

void SendHistory::Restore(const std::vector<std::string>& texts) {
  texts_.clear();
  for (const std::string& text : texts)
    Add(text);
}

std::string SendHistory::Encode(const std::deque<std::string>& texts) {
  QByteArray line;
  for (const std::string& text : texts) {
    if (!line.isEmpty()) line += ',';
    // A comma inside a text becomes %2C, so the joining commas stay unambiguous for Decode.
    line += QByteArray::fromStdString(text).toPercentEncoding();
  }
  return line.toStdString();
}

std::vector<std::string> SendHistory::Decode(const std::string& line) {
  std::vector<std::string> texts;
  // Splitting an empty line would yield one empty text instead of none.
  if (line.empty()) return texts;
  for (const QByteArray& part : QByteArray::fromStdString(line).split(','))
    texts.push_back(QByteArray::fromPercentEncoding(part).toStdString());
  return texts;
}

}  // namespace tarsimo::transmit
