#pragma once
// The control words of Rich Text Format that the reader acts on, and what each does:
// the document's and the fonts' code pages, Unicode characters and their fallback,
// breaks, the characters that some words stand for, and the destinations whose text
// is skipped. Every other control word is read and ignored.

#include <cstdint>
#include <string_view>

namespace tarsimo::textedit::rtf {

enum class Word : std::uint8_t {
  kRtf,
  kAnsi,
  kMac,
  kPc,
  kPca,
  kAnsiCpg,
  kDeff,
  kUc,
  kU,
  kF,
  kPlain,
  kBin,
  kFCharset,
  kCpg,
  kFontTable,
  kSkipDestination,  // a destination that is not body text
  kPar,              // also \sect and \page
  kLine,
  kTab,
  kCell,   // also \nestcell
  kRow,    // also \nestrow
  kChar,   // a word that stands for one character
  kSpace,  // \emspace, \enspace, \qmspace
};

struct WordAction {
  Word word;
  char16_t character = 0;  // for kChar
};

// What control word `name` (its letters, without parameter) does; nullptr for a word
// the reader ignores.
const WordAction* FindControlWord(std::string_view name);

}  // namespace tarsimo::textedit::rtf
