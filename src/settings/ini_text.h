#pragma once
// The text of a settings file, read and edited as bytes (code page 936 text is just
// bytes here), with the rules of the Windows private-profile functions.
//
// Principles of operation
// - Lines end in LF; a CR right before the LF belongs to the line end. Files with
//   LF-only ends read the same. A UTF-8 byte order mark at the very start is skipped
//   when looking for names and kept when writing.
// - "Blanks" are space, tab, CR, VT and FF. A line whose text, without surrounding
//   blanks, starts with "[" and holds a "]" starts a section; the name is the text
//   between the "[" and the last "]", without surrounding blanks. A line starting
//   with "[" but holding no "]" is neither a section start nor an entry.
// - Any other line holding an "=" is an entry: the key is the text before the first
//   "=", the value the text after it, both without surrounding blanks. A line without
//   "=", with an empty key, or starting with ";" (a comment) is no entry. Entries
//   before the first section belong to no section and are never found.
// - Names match without regard to ASCII letter case. In a name holding double-byte
//   characters, a byte following a lead byte (0x81..0xFE) is compared exactly, so two
//   different Chinese names never match.
// - Duplicates: only the first section of a name counts, and in it only the first
//   entry of a key, for reading and for writing, as the Windows functions do.
// - Writing a value replaces the old value's bytes where it stands (the key as
//   written, the blanks around "=" and after the value, and the line end are kept);
//   a missing key is added after the last entry of its section (so before trailing
//   blank lines and comments), or right after the section line when the section has
//   no entry; a missing section is added, with its key, at the end of the text. Every
//   other byte of the text is kept. Lines added take the line end of the text's first
//   line (CR LF when the text has no line end yet); an unterminated last line gets
//   that line end before a line is added after it.
// - A CR or LF inside a value to be written is replaced by a space, so one entry
//   always stays one line.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarsimo::settings {

using IniEntry = std::pair<std::string, std::string>;  // key, value

// Whether two section or key names are the same name.
bool SameIniName(std::string_view a, std::string_view b);

// The value of section/key in `text`, or nothing when the key is missing.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// The entries of the first section named `section`, in file order, each key once
// (its first entry); empty when the section is missing.
std::vector<IniEntry> IniSectionEntries(std::string_view text, std::string_view section);

// `text` with section/key set to `value` by the rules above. Throws
// std::invalid_argument for a name that cannot be written as one (a section name
// holding "]" or a line break, a key that is empty or holds "=" or a line break or
// starts with "[" or ";").
std::string WithIniValue(std::string_view text, std::string_view section, std::string_view key,
                         std::string_view value);

}  // namespace tarsimo::settings
