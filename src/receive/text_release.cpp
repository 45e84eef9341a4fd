#include "receive/text_release.h"

#include <malloc.h>

namespace tarsimo::receive {

void TextRelease::Take(textedit::ByteTextModel& view) {
  if (view.Size() == 0) return view.Clear();
  auto taken = std::make_unique<textedit::ByteTextModel>();
  taken->SetText(std::move(view));
  held_.push_back(std::move(taken));
}

bool TextRelease::ReleaseSome() {
  if (held_.empty()) return false;
  held_.front()->RemovePrefix(kSliceBytes);
  if (held_.front()->Size() == 0) held_.pop_front();
  // The chunks came from the heap in small pieces: hand the freed pages back.
  malloc_trim(0);
  return !held_.empty();
}

std::size_t TextRelease::HeldBytes() const {
  std::size_t bytes = 0;
  for (const auto& text : held_)
    bytes += text->Size();
  return bytes;
}

}  // namespace tarsimo::receive
