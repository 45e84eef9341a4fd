#pragma once
// Collects the plain text that the rich-text reader finds, in code page 936: runs of
// bytes of one code page, Unicode characters, and breaks. A run in another code page
// is converted when it ends. A paragraph or cell break waits for the text after it,
// so that the break closing the last paragraph gives nothing and the separator after
// a row's last cell is dropped.

#include <cstdint>
#include <string>

#include "textedit/rtf/code_page.h"

namespace tarsimo::textedit::rtf {

class TextSink {
 public:
  // The text is collected in `target` (code page 936 unless told otherwise).
  explicit TextSink(Encoding target = Encoding::kGb18030) : target_(target), decoders_(target) {}

  // A text byte in Windows code page `codePage`.
  void Bytes(int codePage, char byte);
  // A byte that means the same in every code page (TAB, ASCII symbols).
  void Ascii(char byte);
  // A UTF-16 code unit; a high surrogate waits for the low one after it, and a lone
  // surrogate gives "?".
  void Utf16(char16_t unit);

  void ParagraphBreak();
  void CellBreak();
  // Ends a table row like a paragraph, dropping the separator after its last cell.
  void RowEnd();
  void LineBreak();

  // The text; a break still pending closes the last paragraph or cell and gives nothing.
  std::string Take();

 private:
  enum class Pending : std::uint8_t { kNone, kParagraph, kCell };

  // Ends the run and a waiting surrogate, and writes a pending break: what comes
  // next is text of its own.
  void Prepare();
  void WritePendingBreak();
  void FlushSurrogate();
  void FlushRun();

  Encoding target_;
  Cp936Appender decoders_;
  std::string out_;
  std::string run_;
  int runCodePage_ = kCodePage936;
  bool runHasHighBytes_ = false;
  char16_t highSurrogate_ = 0;
  Pending pending_ = Pending::kNone;
};

}  // namespace tarsimo::textedit::rtf
