/*
 * Holds the rules for single lines and names that both the text functions and the in-memory
 * document build on, so that the two agree. A line is classified by its first non-blank character
 * and its first "="; the views returned refer to the caller's text, which must outlive them. Name
 * comparison ignores the case of ASCII letters but leaves the second byte of double-byte
 * characters alone.
 */
#include "ini_line.h"

#include <stdexcept>

#include "settings/ini_text.h"

namespace tarsimo::settings {

namespace {

// LF is left out because lines are already split at it; a stray CR counts as a blank.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsLeadByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

}  // namespace

// The second byte of a double-byte character can have the value of an ASCII letter, so it is
// compared exactly: 0x81 0x61 and 0x81 0x41 are different names, while "a" and "A" are the same.
bool SameIniName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool trailByte = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (trailByte) {
      if (a[i] != b[i]) return false;
      trailByte = false;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    trailByte = IsLeadByte(a[i]);
  }
  return true;
}

// Must skip the same trail bytes as SameIniName, or the two would disagree on which sections
// repeat.
std::string IniNameKey(std::string_view name) {
  std::string key(name);
  bool trailByte = false;
  for (char& c : key) {
    if (trailByte) {
      trailByte = false;
      continue;
    }
    trailByte = IsLeadByte(c);
    c = FoldAscii(c);
  }
  return key;
}

std::string_view TrimIniBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

LineParts ClassifyIniLine(std::string_view content) {
  LineParts line;
  const std::string_view trimmed = TrimIniBlanks(content);
  if (trimmed.empty() || trimmed.front() == ';') return line;
  if (trimmed.front() == '[') {
    // The last bracket closes the name, so "[a]b]" names "a]b"; text after it is ignored.
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string_view::npos) return line;
    line.kind = LineKind::kSection;
    line.name = TrimIniBlanks(trimmed.substr(1, close - 1));
    return line;
  }
  // Searched in `content`, not `trimmed`, so that the offsets fit the line as the caller holds it.
  const std::size_t eq = content.find('=');
  if (eq == std::string_view::npos) return line;
  const std::string_view key = TrimIniBlanks(content.substr(0, eq));
  if (key.empty()) return line;
  line.kind = LineKind::kEntry;
  line.name = key;
  std::size_t vb = eq + 1;
  std::size_t ve = content.size();
  while (vb < ve && IsBlank(content[vb]))
    ++vb;
  while (ve > vb && IsBlank(content[ve - 1]))
    --ve;
  // Without this, a new value would land behind the blanks: "A=   " gives 2 for both offsets, and
  // writing 7 makes "A=7   ".
  if (vb == ve) vb = ve = eq + 1;
  line.valueBegin = vb;
  line.valueEnd = ve;
  return line;
}

std::string_view IniLineEndOf(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return (lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
}

void CheckWritableIniNames(std::string_view section, std::string_view key) {
  if (section.find_first_of("]\r\n") != std::string_view::npos)
    throw std::invalid_argument("section name cannot be written: " + std::string(section));
  // The tests on the first character expect a trimmed key; a leading "[" or ";" would keep the
  // line from being read back as an entry.
  if (key.empty() || key.find_first_of("=\r\n") != std::string_view::npos || key.front() == '[' ||
      key.front() == ';')
    throw std::invalid_argument("key name cannot be written: " + std::string(key));
}

std::string OneLineIniValue(std::string_view value) {
  std::string oneLine(value);
  for (char& c : oneLine) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return oneLine;
}

}  // namespace tarsimo::settings
