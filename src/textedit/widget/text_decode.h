#pragma once
// Decoding of the view's bytes for drawing, the input method and accessibility:
// one QChar per character of code page 936 (a double-byte character is one QChar,
// every other byte one), so character offsets and cells stay in step. 0x80 is the
// euro sign, as the codec has it; bytes that form no character become U+FFFD;
// control bytes stay as they are.

#include <QString>
#include <cstddef>
#include <string_view>

namespace tarsimo::textedit {

QString DecodeOnePerCharacter(std::string_view bytes);

// The number of characters of code page 936 in `bytes` (read from a boundary).
std::size_t CountCharacters(std::string_view bytes);

}  // namespace tarsimo::textedit
