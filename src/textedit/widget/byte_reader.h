#pragma once
// Reads the text of a ByteTextModel byte by byte through a window of a few
// kilobytes, so that scanning code can look at single bytes cheaply whatever the
// model's storage. A reader is short-lived: it takes the model's size when it is made.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {

class ByteReader {
 public:
  explicit ByteReader(const ByteTextModel& model) : model_(model), size_(model.Size()) {}

  std::size_t Size() const { return size_; }

  // The byte at `position`, or -1 at and after the end of the text.
  int At(std::size_t position) {
    if (position - windowStart_ < window_.size())
      return static_cast<unsigned char>(window_[position - windowStart_]);
    if (position >= size_) return -1;
    Fill(position);
    return static_cast<unsigned char>(window_[0]);
  }

 private:
  static constexpr std::size_t kWindow = 16 * 1024;

  void Fill(std::size_t position) {
    window_.clear();
    windowStart_ = position;
    const std::size_t length = std::min(kWindow, size_ - position);
    model_.ReadChunks(position, length, [this](std::string_view piece) { window_.append(piece); });
  }

  const ByteTextModel& model_;
  std::size_t size_;
  std::string window_;
  std::size_t windowStart_ = 0;
};

}  // namespace tarsimo::textedit
