#pragma once
// Writes the text of the receive view as a Rich Text Format document.
//
// Principles of operation
// - The text is a byte string in the view's encoding. In code page 936 (GB18030) the
//   document declares that code page (\ansi\ansicpg936) and a single font with the
//   GB2312 character set (\fcharset134) in the family the view draws with, and
//   carries every byte above 127 as a \'hh escape: a double-byte character as its
//   two escapes, so other readers decode it through the code page.
// - In UTF-8 and Latin-1 the document declares code page 1252 and the ANSI character
//   set (\fcharset0) and carries every character above ASCII as \uN (a character
//   beyond U+FFFF as its two UTF-16 surrogates), each followed by one fallback
//   character for readers without Unicode, as a \'hh escape: the character itself
//   where code page 1252 has it at the same place (U+00A0 to U+00FF), "?"
//   otherwise. A byte that forms no UTF-8 character is written as its \'hh escape,
//   like a control byte.
// - Each CR LF of the text is a paragraph break (\par). The last paragraph is closed by
//   a \par of its own, as word processors write it: "AB" is written as AB\par and
//   "AB" CR LF as AB\par\par. The reader drops that closing \par again, so a document
//   of this writer reads back exactly as the text it was written from. The empty text
//   gives a document with no paragraph and no text.
// - `\`, `{` and `}` are escaped; TAB is \tab. Every other control byte (NUL included)
//   and every byte above 127 that forms no character is written as its \'hh escape, so
//   our reader gives back every byte as it stood. A lone CR or lone LF is no line
//   break of the text and is written as \'0d or \'0a (other readers may show it as a
//   break, or not at all).
// - A raw CR LF (which readers ignore) follows every \par and otherwise ends a line of
//   the document after about 200 characters, between two characters of the text, so
//   the file stays readable with line-oriented tools.
// - The text may come in pieces of any size, split anywhere (inside CR LF or inside a
//   character); the writer keeps no copy of the text, only a small output
//   buffer, so a view of 1 GiB is written without a second copy in memory.
// - Output goes to a callback that reports failure, or to a std::ostream. After the
//   first failed write nothing more is written and Finish() returns false, so the
//   caller can report that the document was not written completely.
//
// Plain C++: no Qt.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo::textedit {

// The font family named in the document's font table: the view's CJK monospace font.
inline constexpr std::string_view kRtfFontFamily = "WenQuanYi Zen Hei Mono";

class RtfWriter {
 public:
  // Receives the document in pieces, in order; returns false when the piece could not
  // be written completely.
  using Output = std::function<bool(std::string_view)>;

  explicit RtfWriter(Output output, Encoding encoding = Encoding::kGb18030);
  // The stream's failure state counts as failure; Finish() also flushes the stream.
  explicit RtfWriter(std::ostream& out, Encoding encoding = Encoding::kGb18030);
  RtfWriter(const RtfWriter&) = delete;
  RtfWriter& operator=(const RtfWriter&) = delete;

  // The next piece of the text.
  void Write(std::string_view bytes);
  // Ends the document and hands out what is still buffered. True when every byte of
  // the document was written. Nothing may be written after it.
  bool Finish();

  bool Failed() const { return failed_; }

 private:
  void WriteByte(unsigned char b);
  void WriteSingle(unsigned char b);
  void WriteEscape(unsigned char b);
  void WriteEscapes(unsigned char lead, unsigned char trail);
  // The encodings other than code page 936: bytes gathered into characters.
  void WriteUnicodeByte(unsigned char b);
  void WriteSequenceByte(unsigned char b);
  void WriteCharacter(char32_t c);
  void WriteUnit(char16_t unit, char fallback);
  void FlushSequence();
  void WritePar();
  void EndOfCharacter();
  void Emit(std::string_view s);
  void Flush();

  Output output_;
  std::ostream* stream_ = nullptr;
  std::string buffer_;
  bool started_ = false;
  bool anyText_ = false;
  bool failed_ = false;
  bool finished_ = false;
  int held_ = -1;  // a CR or a lead byte waiting for the byte that follows it
  Encoding encoding_;
  unsigned char sequence_[4] = {};  // the bytes of a UTF-8 character so far
  std::size_t sequenceSize_ = 0;
  std::size_t column_ = 0;
};

// The whole of `text` as a document on `out`. True when it was written completely.
bool WriteRtf(std::string_view text, std::ostream& out, Encoding encoding = Encoding::kGb18030);

}  // namespace tarsimo::textedit
