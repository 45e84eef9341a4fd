#pragma once
// A naive model of the text, for checking the real one: the text as one string,
// everything recomputed from it.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/cp936.h"

namespace tarsimo::textedit {

// boundary[p] for p in [0, text.size()], found by walking characters from the start.
inline std::vector<bool> ReferenceBoundaries(const std::string& text) {
  std::vector<bool> boundary(text.size() + 1, false);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t p = 0;
  while (p < text.size()) {
    boundary[p] = true;
    p += cp936::CharLengthAt(data, text.size(), p);
  }
  boundary[text.size()] = true;
  return boundary;
}

// Immutable: the lines are worked out once, when it is made.
class Reference {
 public:
  explicit Reference(std::string text = {}) : text_(std::move(text)) {
    for (std::size_t i = 1; i < text_.size(); ++i) {
      if (text_[i] == '\n' && text_[i - 1] == '\r') lfs_.push_back(i);
    }
  }
  const std::string& Text() const { return text_; }
  // Positions of the LF of each break.
  const std::vector<std::size_t>& Breaks() const { return lfs_; }
  bool EndsWithBreak() const { return text_.ends_with("\r\n"); }
  std::size_t LineCount() const {
    return lfs_.size() + (!text_.empty() && !EndsWithBreak() ? 1 : 0);
  }
  std::size_t LineStart(std::size_t i) const {
    if (i >= LineCount()) return text_.size();
    return i == 0 ? 0 : lfs_[i - 1] + 1;
  }
  std::size_t LineEnd(std::size_t i) const {
    if (i >= LineCount()) return text_.size();
    return i < lfs_.size() ? lfs_[i] - 1 : text_.size();
  }
  std::string Line(std::size_t i) const {
    return text_.substr(LineStart(i), LineEnd(i) - LineStart(i));
  }
  std::size_t LineOfPosition(std::size_t p) const {
    return static_cast<std::size_t>(std::lower_bound(lfs_.begin(), lfs_.end(), p) - lfs_.begin());
  }
  std::optional<std::size_t> Find(const std::string& needle, std::size_t from) const {
    if (needle.empty()) return std::nullopt;
    const std::vector<bool> boundary = ReferenceBoundaries(text_);
    for (std::size_t p = from; p + needle.size() <= text_.size(); ++p) {
      if (boundary[p] && boundary[p + needle.size()] &&
          text_.compare(p, needle.size(), needle) == 0) {
        return p;
      }
    }
    return std::nullopt;
  }

 private:
  std::string text_;
  std::vector<std::size_t> lfs_;
};

}  // namespace tarsimo::textedit
