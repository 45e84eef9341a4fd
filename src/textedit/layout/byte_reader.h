#pragma once
// Reads the text of a ByteTextModel byte by byte through a window of up to 20
// kilobytes, so that scanning code can look at single bytes cheaply whatever the
// model's storage. A reader is short-lived: it takes the model's size when it is made.
// It allocates nothing (its window is part of it), so the rows can be found again
// when memory has run out.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {

class ByteReader {
 public:
  explicit ByteReader(const ByteTextModel& model) : model_(model), size_(model.Size()) {}

  std::size_t Size() const { return size_; }
  const ByteTextModel& Model() const { return model_; }

  // Up to `length` bytes from `position` in one piece (fewer at the end of the text);
  // `length` must not exceed the window.
  std::string_view Contiguous(std::size_t position, std::size_t length) {
    if (position >= size_) return {};
    length = std::min(length, size_ - position);
    if (position < windowStart_ || position + length > windowStart_ + windowSize_)
      Fill(position, length);
    return std::string_view(window_.data() + (position - windowStart_), length);
  }

  // Room for the widest row (4096 cells of up to four bytes) and its look-ahead.
  static constexpr std::size_t kWindow = 20 * 1024;

  // The byte at `position`, or -1 at and after the end of the text.
  int At(std::size_t position) {
    if (position - windowStart_ < windowSize_)
      return static_cast<unsigned char>(window_[position - windowStart_]);
    if (position >= size_) return -1;
    Fill(position, 1);
    return static_cast<unsigned char>(window_[0]);
  }

 private:
  // Windows start small and grow, so that a short look costs little and a long scan
  // reads big pieces.
  void Fill(std::size_t position, std::size_t minimum) {
    windowSize_ = 0;
    windowStart_ = position;
    const std::size_t length = std::min(std::max(minimum, nextWindow_), size_ - position);
    nextWindow_ = std::min(nextWindow_ * 2, kWindow);
    model_.ReadChunks(position, length, [this](std::string_view piece) {
      std::memcpy(window_.data() + windowSize_, piece.data(), piece.size());
      windowSize_ += piece.size();
    });
  }

  const ByteTextModel& model_;
  std::size_t size_;
  std::array<char, kWindow> window_;
  std::size_t windowSize_ = 0;
  std::size_t windowStart_ = 0;
  std::size_t nextWindow_ = 256;
};

}  // namespace tarsimo::textedit
