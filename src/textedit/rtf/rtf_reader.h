#pragma once
// Reads the plain text of a Rich Text Format document, as bytes in code page 936 (or
// in the encoding asked for: the text is converted to it as below, with that
// encoding in the place of code page 936).
//
// Principles of operation
// - One pass over the document, no recursion, linear time: groups live on a stack of
//   their own, control words are read with their parameter (any number of digits; the
//   value saturates) and the space that ends them. Nesting deeper than a million groups
//   is followed but shares the deepest group's state.
// - Text bytes (raw or \'hh) are in the code page of the current font's character set
//   (\fcharsetN, \cpgN), else in the document's code page (\ansicpgN; \mac, \pc and
//   \pca name theirs). A document that declares none is taken as code page 936, the
//   ANSI code page of this system. Code page 936 text is taken byte for byte; text in
//   another code page is converted through Unicode, characters that code page 936
//   lacks becoming "?" (so does every byte above 127 of a code page we cannot decode).
// - \uN is a Unicode character (N below 0 stands for 65536 + N; surrogate pairs are
//   joined), converted to code page 936 or "?"; the \ucN characters after it (default
//   one) are its fallback and are skipped, never across a brace.
// - \par, \sect, \page (and a backslash before a raw line end) end a paragraph: CR LF.
//   The paragraph break that closes the document's last paragraph, with no text after
//   it, gives nothing: word processors close every paragraph, the last one included.
//   \line is CR LF, \tab TAB; table cells are separated by TAB and rows end like
//   paragraphs. \~ is a space, \_ a hyphen, \- nothing; the quote, dash and bullet
//   words give their characters. Raw CR and LF are ignored; every other raw byte,
//   NUL included, is text.
// - Skipped: every {\* ...} group and the destinations that are not body text (font,
//   colour and style tables, info, pictures, objects, headers and footers, footnotes,
//   field instructions, list and revision tables and the like), and \binN data.
// - A document is one that starts with {\rtf (after white space). Anything else cannot
//   be read and gives std::nullopt, so the caller can take the bytes as plain text.
//   A document that is truncated or whose braces do not balance gives what it holds:
//   text up to its end, or up to the brace that closes its outermost group.
//
// Uses the code page 936 codec (Qt Core) for conversions.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo::textedit {

// Whether `bytes` start as a Rich Text Format document ({\rtf after white space).
bool LooksLikeRtf(std::string_view bytes);

// Asked about every kRtfAskEvery bytes of the document with the bytes read so far;
// false stops the reading.
using RtfGoOn = std::function<bool(std::size_t read)>;
inline constexpr std::size_t kRtfAskEvery = std::size_t{1} << 20;

// The plain text of `document`, lines separated by CR LF; std::nullopt when it is no
// Rich Text Format document. When `goOn` stops the reading, the text read up to there.
std::optional<std::string> ReadRtf(std::string_view document, const RtfGoOn& goOn = {},
                                   Encoding target = Encoding::kGb18030);

}  // namespace tarsimo::textedit
