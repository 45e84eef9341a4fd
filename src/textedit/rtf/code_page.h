#pragma once
// Text in the Windows code pages that Rich Text Format documents declare, converted to
// code page 936, the program's own. Characters that code page 936 lacks become "?";
// so do bytes that form no character (a lead byte cut off at the end included), and
// every byte above 127 of a code page this system cannot decode.

#include <memory>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo::textedit::rtf {

inline constexpr int kCodePage936 = 936;

// The code page of a font's character set (\fcharsetN); 0 for the default character
// set (1), whose text follows the document's code page.
int CodePageOfCharset(int charset);

// Appends `bytes`, text in Windows code page `codePage`, to `out` in code page 936.
void AppendAsCp936(int codePage, std::string_view bytes, std::string& out);

// The same, keeping the decoders it has made for the next calls; text may also be
// converted to another encoding than code page 936 (`target`).
class Cp936Appender {
 public:
  explicit Cp936Appender(Encoding target = Encoding::kGb18030);
  ~Cp936Appender();
  Cp936Appender(const Cp936Appender&) = delete;
  Cp936Appender& operator=(const Cp936Appender&) = delete;

  void Append(int codePage, std::string_view bytes, std::string& out);

 private:
  struct Decoders;
  Encoding target_;
  std::unique_ptr<Decoders> decoders_;
};

// Appends the UTF-16 code units `units` to `out` in code page 936.
void AppendUtf16AsCp936(std::u16string_view units, std::string& out);
// The same in `target`.
void AppendUtf16As(Encoding target, std::u16string_view units, std::string& out);

}  // namespace tarsimo::textedit::rtf
