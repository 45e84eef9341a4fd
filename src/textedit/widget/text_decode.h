#pragma once
// Decoding of the view's bytes for drawing, the input method and accessibility:
// one QChar per character of the view's encoding (a double-byte character is one
// QChar, every other byte one), so character offsets and cells stay in step. In code
// page 936 0x80 is the euro sign, as the codec has it; bytes that form no character,
// and characters outside the Basic Multilingual Plane (which would take two QChars),
// become U+FFFD; control bytes stay as they are.

#include <QString>
#include <cstddef>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo::textedit {

QString DecodeOnePerCharacter(Encoding encoding, std::string_view bytes);

// The number of characters in `bytes` (read from a boundary).
std::size_t CountCharacters(Encoding encoding, std::string_view bytes);

}  // namespace tarsimo::textedit
