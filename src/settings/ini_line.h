#pragma once
// One line of a settings text, classified by the rules of ini_text.h, and the few
// rules on names and values that every writer of the text shares.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarsimo::settings {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view TrimIniBlanks(std::string_view s);

// A name in one form for every way of writing it: two names are the same name
// (SameIniName) exactly when their keys are equal.
std::string IniNameKey(std::string_view name);

enum class LineKind { kOther, kSection, kEntry };

// What a line's text (without its line end) is. For an entry, the value is
// content.substr(valueBegin, valueEnd - valueBegin); an empty value stands right after
// the "=".
struct LineParts {
  LineKind kind = LineKind::kOther;
  std::string_view name;  // section name or key
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
};
LineParts ClassifyIniLine(std::string_view content);

// The line end of added lines: that of the text's first line, CR LF without one.
std::string_view IniLineEndOf(std::string_view text);

// Throws std::invalid_argument for names that cannot be written (ini_text.h).
void CheckWritableIniNames(std::string_view section, std::string_view key);

// `value` with each CR and LF made a space, so that one entry stays one line.
std::string OneLineIniValue(std::string_view value);

}  // namespace tarsimo::settings
