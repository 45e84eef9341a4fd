#pragma once
// Hands the memory of a cleared view's text back to the system a slice at a time:
// freeing a gigabyte of text at once holds the window up for a few hundred
// milliseconds, which the slices spread out. The view is empty at once.

#include <cstddef>
#include <deque>
#include <memory>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {

class TextRelease {
 public:
  static constexpr std::size_t kSliceBytes = std::size_t{16} << 20;

  // Takes the whole text of `view` (left empty, its listener told so).
  void Take(textedit::ByteTextModel& view);
  // Frees up to kSliceBytes of the taken texts and returns the freed pages to the
  // system; true while some text is left to free.
  bool ReleaseSome();
  std::size_t HeldBytes() const;

 private:
  std::deque<std::unique_ptr<textedit::ByteTextModel>> held_;
};

}  // namespace tarsimo::receive
