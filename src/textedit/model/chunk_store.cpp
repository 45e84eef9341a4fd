#include "textedit/model/chunk_store.h"

#include <algorithm>

namespace tarsimo::textedit {

std::size_t ChunkStore::BreaksBefore(std::size_t p) const {
  return static_cast<std::size_t>(std::lower_bound(lfs_.begin(), lfs_.end(), p) - lfs_.begin());
}

void ChunkStore::Replace(std::size_t p, std::size_t r, std::string_view a, std::string_view b) {
  std::string text = text_.substr(0, p);
  text.append(a).append(b).append(std::string_view(text_).substr(p + r));
  std::vector<std::size_t> lfs;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\n' && text[i - 1] == '\r') lfs.push_back(i);
  }
  text_.swap(text);
  lfs_.swap(lfs);
}

void ChunkStore::Swap(ChunkStore& other) noexcept {
  text_.swap(other.text_);
  lfs_.swap(other.lfs_);
}

}  // namespace tarsimo::textedit
