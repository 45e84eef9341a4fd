/*
 * Finds, lists and sets values straight in a settings text, scanning it line by line without
 * building an index. A reader yields classified lines, and Locate drives it to the section and the
 * key, noting on the way where a missing entry would go. Lookups cut the value out of the text;
 * setting builds a new text around the located line, or adds the entry or a new section. Lines
 * hold views and offsets into the text passed in, so that text must stay alive and unchanged
 * meanwhile.
 */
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

// Shifts the offsets from the line to the whole text: a value at 2 in a line that begins at 10 is
// at 12. For lines that are no entries, both offsets just equal `begin`.
void Classify(std::string_view text, Line& line) {
  const LineParts parts = ClassifyIniLine(text.substr(line.begin, line.end - line.begin));
  line.kind = parts.kind;
  line.name = parts.name;
  line.valueBegin = line.begin + parts.valueBegin;
  line.valueEnd = line.begin + parts.valueEnd;
}

// The lines of a text one after the other, without holding them.
class LineReader {
 public:
  // A byte order mark left in place would hide a "[" at the start of the first line.
  explicit LineReader(std::string_view text)
      : text_(text), pos_(text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0) {}

  bool Next(Line& line) {
    if (pos_ >= text_.size()) return false;
    line = Line{};
    line.begin = pos_;
    const std::size_t lf = text_.find('\n', pos_);
    if (lf == std::string_view::npos) {
      // Equal `end` and `next` mark a last line without a line end, which WithIniValue tests for.
      line.end = line.next = text_.size();
    } else {
      line.end = (lf > pos_ && text_[lf - 1] == '\r') ? lf - 1 : lf;
      line.next = lf + 1;
    }
    Classify(text_, line);
    pos_ = line.next;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_;
};

// Where section/key stands in the text.
struct Location {
  std::optional<Line> sectionLine;
  std::optional<Line> entryLine;
  Line lastLineOfSection;  // last entry of the section, or its section line
};

// Leaves `reader` after the entry found, or at the end of the section.
Location Locate(LineReader& reader, std::string_view section, std::string_view key) {
  Location at;
  Line line;
  while (reader.Next(line)) {
    if (!at.sectionLine) {
      if (line.kind == LineKind::kSection && SameIniName(line.name, section)) {
        at.sectionLine = line;
        at.lastLineOfSection = line;
        // An empty key asks for the section alone; the reader then stands just after the section
        // line, where IniSectionEntries goes on reading.
        if (key.empty()) break;
      }
      continue;
    }
    // The search ends at the next section line, even one with the same name, so only the first
    // section of a name is used.
    if (line.kind == LineKind::kSection) break;
    if (line.kind != LineKind::kEntry) continue;
    // Moves on entries only, so blank lines and comments at the end stay below an added entry:
    // adding y=2 to A in "[A]\nx=1\n\n[B]" puts it right after the line "x=1".
    at.lastLineOfSection = line;
    if (SameIniName(line.name, key)) {
      at.entryLine = line;
      break;
    }
  }
  return at;
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
  LineReader reader(text);
  const Location at = Locate(reader, TrimIniBlanks(section), TrimIniBlanks(key));
  if (!at.entryLine) return std::nullopt;
  const Line& line = *at.entryLine;
  return std::string(text.substr(line.valueBegin, line.valueEnd - line.valueBegin));
}

std::vector<IniEntry> IniSectionEntries(std::string_view text, std::string_view section) {
  std::vector<IniEntry> entries;
  LineReader reader(text);
  const Location at = Locate(reader, TrimIniBlanks(section), {});
  if (!at.sectionLine) return entries;
  Line line;
  while (reader.Next(line)) {
    if (line.kind == LineKind::kSection) break;
    if (line.kind != LineKind::kEntry) continue;
    bool seen = false;
    for (const IniEntry& e : entries)
      seen = seen || SameIniName(e.first, line.name);
    // The first of several equal keys counts, as in FindIniValue, and its spelling is the one
    // returned.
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

  LineReader reader(text);
  const Location at = Locate(reader, section, key);
  const std::string_view eol = IniLineEndOf(text);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + oneLineValue.size() + 8);

  if (at.entryLine) {
    const Line& line = *at.entryLine;
    // Only the value bytes are replaced; the key's spelling, the blanks around the value and the
    // line end are copied as they were.
    out.append(text.substr(0, line.valueBegin));
    out.append(oneLineValue);
    out.append(text.substr(line.valueEnd));
    return out;
  }

  auto appendEntry = [&] {
    out.append(key);
    out.push_back('=');
    out.append(oneLineValue);
    // The added entry gets a line end even where the text ended without one.
    out.append(eol);
  };

  if (at.sectionLine) {
    const Line& after = at.lastLineOfSection;
    out.append(text.substr(0, after.next));
    if (after.next == after.end) out.append(eol);  // an unterminated last line
    appendEntry();
    out.append(text.substr(after.next));
    return out;
  }

  out.append(text);
  // A new section must start on its own line; an empty text or a lone byte order mark needs no
  // line end first.
  if (!out.empty() && out.back() != '\n' && out != kUtf8Bom) out.append(eol);
  out.push_back('[');
  out.append(section);
  out.push_back(']');
  out.append(eol);
  appendEntry();
  return out;
}

}  // namespace tarsimo::settings
