/*
 * Parses a settings text once into sections and entries that remember their byte positions, then
 * answers lookups and collects edits beside the untouched text. Lookups and writes find a section
 * and then an entry by linear search, and both see an edited line in place of the one read. Writes
 * replace only the value bytes of a line or append to the lists; the text is merged with the edits
 * when it is asked for. That merge relies on the sections and entries read standing in text order,
 * ahead of the added ones.
 */
#include "settings/ini_document.h"

#include <unordered_set>
#include <utility>

#include "common/int_convert.h"
#include "ini_line.h"

namespace tarsimo::settings {

// `text_` is declared before `eol_`, so it is filled by the time the line end is taken from it.
IniDocument::IniDocument(std::string text) : text_(std::move(text)), eol_(IniLineEndOf(text_)) {
  std::unordered_set<std::string> seen;  // section names read
  constexpr std::size_t kNoSection = static_cast<std::size_t>(-1);
  // While this is kNoSection, entries are passed over: those before the first section line and
  // those under a repeated section name.
  std::size_t reading = kNoSection;  // the section whose entries these are
  std::size_t pos = std::string_view(text_).starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  while (pos < text_.size()) {
    Place place;
    place.begin = pos;
    const std::size_t lf = text_.find('\n', pos);
    if (lf == std::string::npos) {
      place.end = place.next = text_.size();
    } else {
      // The CR belongs to the line end only if it lies in this line. For "A=1\r\n" at 0, lf is 4,
      // end is 3 and next is 5.
      place.end = (lf > pos && text_[lf - 1] == '\r') ? lf - 1 : lf;
      place.next = lf + 1;
    }
    pos = place.next;
    const LineParts parts =
        ClassifyIniLine(std::string_view(text_).substr(place.begin, place.end - place.begin));
    if (parts.kind == LineKind::kSection) {
      // Only the first section of a name counts; a later one only ends the one before.
      reading = kNoSection;
      if (seen.insert(IniNameKey(parts.name)).second) {
        reading = sections_.size();
        sections_.push_back({std::string(parts.name), place, {}, 0});
      }
    } else if (parts.kind == LineKind::kEntry && reading != kNoSection) {
      Section& section = sections_[reading];
      section.entries.push_back({place, std::nullopt});
      // Counts only what came from the text; later writes append to `entries` without raising it,
      // which is how Text() tells the two apart.
      section.readEntries = section.entries.size();
    }
  }
}

// The view points into `text_` or into `entry.now`, so it must not be used after that entry is
// given a new line.
std::string_view IniDocument::LineOf(const Entry& entry) const {
  if (entry.now) return *entry.now;
  return std::string_view(text_).substr(entry.place.begin, entry.place.end - entry.place.begin);
}

std::optional<std::size_t> IniDocument::SectionIndex(std::string_view name) const {
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (SameIniName(sections_[i].name, name)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> IniDocument::EntryIndex(const Section& section,
                                                   std::string_view key) const {
  // The first match wins, so of duplicate keys only the first is read or changed.
  for (std::size_t i = 0; i < section.entries.size(); ++i) {
    if (SameIniName(ClassifyIniLine(LineOf(section.entries[i])).name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  const std::optional<std::size_t> s = SectionIndex(TrimIniBlanks(section));
  if (!s) return std::nullopt;
  const Section& in = sections_[*s];
  const std::optional<std::size_t> entry = EntryIndex(in, TrimIniBlanks(key));
  if (!entry) return std::nullopt;
  const std::string_view line = LineOf(in.entries[*entry]);
  const LineParts parts = ClassifyIniLine(line);
  return std::string(line.substr(parts.valueBegin, parts.valueEnd - parts.valueBegin));
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  return Find(section, key).value_or(std::string(defaultValue));
}

std::int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t defaultValue) const {
  const std::optional<std::string> value = Find(section, key);
  // A value that is present but is no whole number gives the default as well.
  return value ? TryStrToInt(*value).value_or(defaultValue) : defaultValue;
}

bool IniDocument::ReadBool(std::string_view section, std::string_view key,
                           bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<IniEntry> IniDocument::SectionValues(std::string_view section) const {
  std::vector<IniEntry> values;
  const std::optional<std::size_t> s = SectionIndex(TrimIniBlanks(section));
  if (!s) return values;
  for (const Entry& entry : sections_[*s].entries) {
    const std::string_view line = LineOf(entry);
    const LineParts parts = ClassifyIniLine(line);
    bool seen = false;
    for (const IniEntry& e : values)
      seen = seen || SameIniName(e.first, parts.name);
    if (!seen) {
      values.emplace_back(
          std::string(parts.name),
          std::string(line.substr(parts.valueBegin, parts.valueEnd - parts.valueBegin)));
    }
  }
  return values;
}

void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  section = TrimIniBlanks(section);
  key = TrimIniBlanks(key);
  // Checked before the lookup, so a rejected name leaves no empty section behind.
  CheckWritableIniNames(section, key);
  const std::string oneLine = OneLineIniValue(value);
  const std::optional<std::size_t> found = SectionIndex(section);
  Section& s = found ? sections_[*found]
                     : sections_.emplace_back(Section{std::string(section), std::nullopt, {}, 0});
  if (const std::optional<std::size_t> i = EntryIndex(s, key)) {
    Entry& entry = s.entries[*i];
    const std::string_view line = LineOf(entry);
    const LineParts parts = ClassifyIniLine(line);
    // Built as a separate string because `line` may view `entry.now`, which is replaced below.
    // Blanks around the value stay: in "Baud = 6 " the value is [7, 8), so writing 4 gives "Baud =
    // 4 ".
    std::string changed(line.substr(0, parts.valueBegin));
    changed.append(oneLine);
    changed.append(line.substr(parts.valueEnd));
    entry.now = std::move(changed);
    return;
  }
  // An added entry has no place in the text, and its `now` is set from the start; addLines depends
  // on that.
  s.entries.push_back({{}, std::string(key) + "=" + oneLine});
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniDocument::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string IniDocument::Text() const {
  std::string out;
  out.reserve(text_.size() + 1024);
  std::size_t copied = 0;  // the text read is in `out` up to here
  // Positions must not go backwards, or the length pos - copied would wrap around; walking
  // sections and entries in text order ensures this.
  auto copyTo = [&](std::size_t pos) {
    out.append(text_, copied, pos - copied);
    copied = pos;
  };
  auto addLines = [&](const std::vector<Entry>& entries, std::size_t from) {
    for (std::size_t i = from; i < entries.size(); ++i)
      out.append(*entries[i].now).append(eol_);
  };
  // Sections read stand in the order of the text, before those added.
  for (const Section& section : sections_) {
    if (!section.place) continue;
    for (std::size_t i = 0; i < section.readEntries; ++i) {
      const Entry& entry = section.entries[i];
      // Unchanged lines need no work here: the next copyTo carries them over with everything
      // between.
      if (!entry.now) continue;
      copyTo(entry.place.begin);
      out.append(*entry.now);
      // Skips the old line's text but not its line end, which the next copy brings.
      copied = entry.place.end;
    }
    if (section.entries.size() == section.readEntries) continue;
    // Added entries follow the last entry of the section, or its section line.
    const Place& after =
        section.readEntries ? section.entries[section.readEntries - 1].place : *section.place;
    // Stopping at the last entry keeps comments and blank lines that trail the section below the
    // added entries.
    copyTo(after.next);
    if (after.next == after.end) out.append(eol_);  // an unterminated last line
    addLines(section.entries, section.readEntries);
  }
  copyTo(text_.size());
  bool first = true;
  for (const Section& section : sections_) {
    if (section.place) continue;
    // Only the first added section can meet an unfinished line, as the others follow output that
    // ends in `eol_`. An empty text or a lone byte order mark gets no blank line in front.
    if (first && !out.empty() && out.back() != '\n' && out != kUtf8Bom) out.append(eol_);
    first = false;
    out.append("[").append(section.name).append("]").append(eol_);
    addLines(section.entries, 0);
  }
  return out;
}

}  // namespace tarsimo::settings
