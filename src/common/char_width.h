#pragma once
// How many cells a character takes in the views: two for the characters Unicode
// gives the East Asian Width Wide or Fullwidth, one for every other. Plain C++ over
// ICU's character properties.

namespace tarsimo {

bool IsDoubleWidth(char32_t character);

}  // namespace tarsimo
