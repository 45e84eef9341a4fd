#pragma once
// The byte store of the text model: the bytes and the positions of their CR LF
// breaks. A break is counted at its LF; a break whose CR and LF lie in different
// chunks still counts once.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarsimo::textedit {

class ChunkStore {
 public:
  std::size_t Size() const { return text_.size(); }
  std::size_t BreakCount() const { return lfs_.size(); }
  unsigned char ByteAt(std::size_t p) const { return static_cast<unsigned char>(text_[p]); }
  // The contiguous bytes from p (< Size()) to the end of the piece that holds p.
  std::string_view PieceAt(std::size_t p) const { return std::string_view(text_).substr(p); }
  // Position of the LF of break j (< BreakCount()).
  std::size_t BreakLf(std::size_t j) const { return lfs_[j]; }
  // Number of breaks whose LF lies before p.
  std::size_t BreaksBefore(std::size_t p) const;
  // Replaces [p, p + r) by a followed by b. Strong guarantee.
  void Replace(std::size_t p, std::size_t r, std::string_view a, std::string_view b = {});
  void Swap(ChunkStore& other) noexcept;

 private:
  std::string text_;
  std::vector<std::size_t> lfs_;
};

}  // namespace tarsimo::textedit
