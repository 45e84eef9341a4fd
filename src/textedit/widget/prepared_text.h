#pragma once
// A whole text made ready for a byte text edit away from it: the costly part of the
// edit's SetText (storing the bytes and finding their display rows) done ahead, on
// any thread and in pieces, so that the edit takes the result at once.
//
// - It is built for a number of columns and an encoding, the Columns() and
//   GetEncoding() of the edit that will take it; an edit whose width or encoding has
//   changed meanwhile finds its rows again after taking it.
// - Appending costs in proportion to the bytes appended, whatever has come before,
//   so a caller can stop between pieces.
// - Plain C++ on the edit's model and rows: no widget, no Qt.

#include <cstddef>
#include <memory>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo::textedit {

class ByteTextEdit;

class PreparedText {
 public:
  explicit PreparedText(int columns, Encoding encoding = Encoding::kGb18030);
  ~PreparedText();
  PreparedText(PreparedText&&) noexcept;
  PreparedText& operator=(PreparedText&&) noexcept;

  void Append(std::string_view bytes);
  std::size_t Size() const;

 private:
  friend class ByteTextEdit;
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tarsimo::textedit
