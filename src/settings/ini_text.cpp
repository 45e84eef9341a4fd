#include "settings/ini_text.h"

#include "ini_line.h"

namespace tarsimo::settings {

namespace {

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
  const LineParts parts = ClassifyIniLine(text.substr(line.begin, line.end - line.begin));
  line.kind = parts.kind;
  line.name = parts.name;
  line.valueBegin = line.begin + parts.valueBegin;
  line.valueEnd = line.begin + parts.valueEnd;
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

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  const std::vector<Line> lines = SplitLines(text);
  const Location at = Locate(lines, TrimIniBlanks(section), TrimIniBlanks(key));
  if (!at.entryLine) return std::nullopt;
  const Line& line = lines[*at.entryLine];
  return std::string(text.substr(line.valueBegin, line.valueEnd - line.valueBegin));
}

std::vector<IniEntry> IniSectionEntries(std::string_view text, std::string_view section) {
  std::vector<IniEntry> entries;
  const std::vector<Line> lines = SplitLines(text);
  const Location at = Locate(lines, TrimIniBlanks(section), {});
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
  section = TrimIniBlanks(section);
  key = TrimIniBlanks(key);
  CheckWritableIniNames(section, key);
  const std::string oneLineValue = OneLineIniValue(value);

  const std::vector<Line> lines = SplitLines(text);
  const Location at = Locate(lines, section, key);
  const std::string_view eol = IniLineEndOf(text);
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
