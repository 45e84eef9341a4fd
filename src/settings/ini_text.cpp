#include "settings/ini_text.h"

#include <stdexcept>

namespace tarsimo::settings {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsLeadByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x81 && b <= 0xFE;
}

enum class LineKind { kOther, kSection, kEntry };

// One line of the text; offsets are into the whole text.
struct Line {
  std::size_t begin = 0;  // first byte of the line's text
  std::size_t end = 0;    // one past its text (before CR LF or LF)
  std::size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::kOther;
  std::string_view name;  // section name or key
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;
};

void Classify(std::string_view text, Line& line) {
  const std::string_view content = text.substr(line.begin, line.end - line.begin);
  const std::string_view trimmed = Trim(content);
  if (trimmed.empty() || trimmed.front() == ';') return;
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string_view::npos) return;
    line.kind = LineKind::kSection;
    line.name = Trim(trimmed.substr(1, close - 1));
    return;
  }
  const std::size_t eq = content.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view key = Trim(content.substr(0, eq));
  if (key.empty()) return;
  line.kind = LineKind::kEntry;
  line.name = key;
  std::size_t vb = line.begin + eq + 1;
  std::size_t ve = line.end;
  while (vb < ve && IsBlank(text[vb]))
    ++vb;
  while (ve > vb && IsBlank(text[ve - 1]))
    --ve;
  if (vb == ve) vb = ve = line.begin + eq + 1;
  line.valueBegin = vb;
  line.valueEnd = ve;
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (pos < text.size()) {
    Line line;
    line.begin = pos;
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) {
      line.end = line.next = text.size();
    } else {
      line.end = (lf > pos && text[lf - 1] == '\r') ? lf - 1 : lf;
      line.next = lf + 1;
    }
    Classify(text, line);
    lines.push_back(line);
    pos = line.next;
  }
  return lines;
}

// Where section/key stands in the lines.
struct Location {
  std::optional<std::size_t> sectionLine;
  std::optional<std::size_t> entryLine;
  std::size_t lastLineOfSection = 0;  // last entry of the section, or its section line
};

Location Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Location at;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (!at.sectionLine) {
      if (line.kind == LineKind::kSection && SameIniName(line.name, section)) {
        at.sectionLine = i;
        at.lastLineOfSection = i;
      }
      continue;
    }
    if (line.kind == LineKind::kSection) break;
    if (line.kind != LineKind::kEntry) continue;
    at.lastLineOfSection = i;
    if (SameIniName(line.name, key)) {
      at.entryLine = i;
      break;
    }
  }
  return at;
}

std::string_view LineEndOf(std::string_view text) {
  const std::size_t lf = text.find('\n');
  if (lf == std::string_view::npos) return "\r\n";
  return (lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
}

void CheckWritableNames(std::string_view section, std::string_view key) {
  if (section.find_first_of("]\r\n") != std::string_view::npos)
    throw std::invalid_argument("section name cannot be written: " + std::string(section));
  if (key.empty() || key.find_first_of("=\r\n") != std::string_view::npos || key.front() == '[' ||
      key.front() == ';')
    throw std::invalid_argument("key name cannot be written: " + std::string(key));
}

}  // namespace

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

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const std::vector<Line> lines = SplitLines(text);
  const Location at = Locate(lines, Trim(section), Trim(key));
  if (!at.entryLine) return std::nullopt;
  const Line& line = lines[*at.entryLine];
  return std::string(text.substr(line.valueBegin, line.valueEnd - line.valueBegin));
}

std::vector<IniEntry> IniSectionEntries(std::string_view text, std::string_view section) {
  std::vector<IniEntry> entries;
  const std::vector<Line> lines = SplitLines(text);
  const Location at = Locate(lines, Trim(section), {});
  if (!at.sectionLine) return entries;
  for (std::size_t i = *at.sectionLine + 1; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.kind == LineKind::kSection) break;
    if (line.kind != LineKind::kEntry) continue;
    bool seen = false;
    for (const IniEntry& e : entries)
      seen = seen || SameIniName(e.first, line.name);
    if (seen) continue;
    entries.emplace_back(
        std::string(line.name),
        std::string(text.substr(line.valueBegin, line.valueEnd - line.valueBegin)));
  }
  return entries;
}

std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  CheckWritableNames(section, key);
  std::string oneLineValue(value);
  for (char& c : oneLineValue) {
    if (c == '\r' || c == '\n') c = ' ';
  }

  const std::vector<Line> lines = SplitLines(text);
  const Location at = Locate(lines, section, key);
  const std::string_view eol = LineEndOf(text);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + oneLineValue.size() + 8);

  if (at.entryLine) {
    const Line& line = lines[*at.entryLine];
    out.append(text.substr(0, line.valueBegin));
    out.append(oneLineValue);
    out.append(text.substr(line.valueEnd));
    return out;
  }

  auto appendEntry = [&] {
    out.append(key);
    out.push_back('=');
    out.append(oneLineValue);
    out.append(eol);
  };

  if (at.sectionLine) {
    const Line& after = lines[at.lastLineOfSection];
    out.append(text.substr(0, after.next));
    if (after.next == after.end) out.append(eol);  // an unterminated last line
    appendEntry();
    out.append(text.substr(after.next));
    return out;
  }

  out.append(text);
  if (!out.empty() && out.back() != '\n' && out != kUtf8Bom) out.append(eol);
  out.push_back('[');
  out.append(section);
  out.push_back(']');
  out.append(eol);
  appendEntry();
  return out;
}

}  // namespace tarsimo::settings
