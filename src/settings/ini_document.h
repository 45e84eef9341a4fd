#pragma once
// A settings text held in memory: read once, its values found and set there with the
// rules of ini_text.h, and given back whole.
//
// Principles of operation
// - Making the document reads the text once and notes where each section and each
//   entry of a section stands; the other lines (comments, blank lines, entries before
//   the first section, sections that repeat an earlier name) are only kept. Finding
//   and setting a value then costs in proportion to its section, whatever the size
//   of the text.
// - Setting values changes nothing in the text itself: changed lines and added
//   entries and sections are held beside it, and Text() puts them in their places in
//   one pass. The text it gives is byte for byte what WithIniValue gives applied to
//   the same values one after the other.
// - Typed values follow ini_file.h: integers in the whole-number syntax of
//   common/int_convert.h and written in decimal, Booleans read as integers and
//   written as "1" and "0".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_text.h"

namespace tarsimo::settings {

class IniDocument {
 public:
  explicit IniDocument(std::string text = {});

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // The entries of a section, in file order, each key once (empty when missing).
  std::vector<IniEntry> SectionValues(std::string_view section) const;

  // Each throws std::invalid_argument for a name that cannot stand in an INI file.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The text with every value set so far.
  std::string Text() const;

 private:
  // A line of the text read: [begin, end) its text, next the start of the line after.
  struct Place {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
  };
  struct Entry {
    Place place;                     // in the text read; unused for an added entry
    std::optional<std::string> now;  // the line's text once changed or added
  };
  struct Section {
    std::string name;
    std::optional<Place> place;  // its line in the text read; none for an added section
    std::vector<Entry> entries;  // those read, in order, then those added
    std::size_t readEntries = 0;
  };

  std::string_view LineOf(const Entry& entry) const;
  std::optional<std::size_t> SectionIndex(std::string_view name) const;
  std::optional<std::size_t> EntryIndex(const Section& section, std::string_view key) const;

  std::string text_;
  std::string eol_;
  std::vector<Section> sections_;  // the first of each name in the text, then those added
};

}  // namespace tarsimo::settings
