/*
 * Splits a line into atoms, then walks them once, either giving a word the next column or joining
 * it with a mark and the word after it into a named value. ParseNumber decides for each word
 * whether it is a value, and so also whether it may name a pair. Column names are gathered on the
 * way and handed over only if no number or mark turned up.
 */
#include "plot/number_line.h"

#include <charconv>
#include <limits>

namespace tarsimo::plot {
namespace {

enum class AtomKind { Word, Mark, Break };

// The text points into the parsed line, so an atom must not outlive it; marks and breaks carry
// none.
struct Atom {
  AtomKind kind;
  std::string_view text;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

// The line as words, pair marks (= :) and field breaks (, ;).
std::vector<Atom> Atoms(std::string_view line) {
  std::vector<Atom> atoms;
  std::size_t start = std::string_view::npos;
  auto endWord = [&](std::size_t at) {
    if (start != std::string_view::npos)
      atoms.push_back({AtomKind::Word, line.substr(start, at - start)});
    start = std::string_view::npos;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (IsBlank(c)) {
      endWord(i);
    } else if (c == ',' || c == ';') {
      endWord(i);
      atoms.push_back({AtomKind::Break, {}});
    } else if (c == '=' || c == ':') {
      endWord(i);
      atoms.push_back({AtomKind::Mark, {}});
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  endWord(line.size());
  return atoms;
}

// A value too large or too small for a double: its sign and whether it overflows.
double OutOfRange(std::string_view word) {
  const bool negative = word.front() == '-';
  const std::size_t e = word.find_first_of("eE");
  const bool tiny = e != std::string_view::npos && e + 1 < word.size() && word[e + 1] == '-';
  const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -magnitude : magnitude;
}

}  // namespace

bool ParseNumber(std::string_view word, double* value) {
  // std::from_chars takes a leading minus but no plus, so one plus is removed first.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty() || word.front() == '+') return false;
  const char* end = word.data() + word.size();
  const auto [ptr, error] = std::from_chars(word.data(), end, *value);
  // The number must fill the word: "12V" stops at the V and is refused.
  if (ptr != end) return false;
  // std::from_chars leaves the value untouched when it is out of range, so it is set here: "1e999"
  // becomes infinity and "-1e-999" negative zero.
  if (error == std::errc::result_out_of_range) {
    *value = OutOfRange(word);
    return true;
  }
  return error == std::errc();
}

NumberLine ParseNumberLine(std::string_view line) {
  const std::vector<Atom> atoms = Atoms(line);
  NumberLine result;
  std::vector<std::string> words;
  bool onlyWords = true;
  int column = 0;
  bool segmentHasColumn = false;  // since the last break
  std::size_t pairs = 0;
  double number = 0;

  auto positional = [&](std::string_view word) {
    segmentHasColumn = true;
    if (ParseNumber(word, &number)) {
      onlyWords = false;
      if (column < static_cast<int>(kMaxFieldsPerLine))
        result.values.push_back({{}, column, number});
    } else if (onlyWords && column < static_cast<int>(kMaxFieldsPerLine)) {
      // Resizing fills the columns passed over with empty names: in "a,,b" the word b lands at
      // index 2.
      words.resize(static_cast<std::size_t>(column) + 1);
      words.back() = std::string(word);
    }
    // Columns past the limit are still counted, though they store nothing.
    ++column;
  };

  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& atom = atoms[i];
    if (atom.kind == AtomKind::Break) {
      if (!segmentHasColumn) ++column;  // an empty field keeps its column
      segmentHasColumn = false;
      continue;
    }
    if (atom.kind == AtomKind::Mark) {
      onlyWords = false;
      continue;  // a mark with no name before it
    }
    // A number before a mark names nothing, so "12:30" gives 12 in column 0 and 30 in column 1.
    const bool pair = i + 1 < atoms.size() && atoms[i + 1].kind == AtomKind::Mark &&
                      !ParseNumber(atom.text, &number);
    if (!pair) {
      positional(atom.text);
      continue;
    }
    onlyWords = false;
    // A pair uses up its field without taking a column: in "t=5,7" the 7 stands in column 0.
    segmentHasColumn = true;
    ++i;  // the mark
    if (i + 1 < atoms.size() && atoms[i + 1].kind == AtomKind::Word) {
      // The word after the mark is consumed even when it is no number, so "mode=auto" gives
      // neither a value nor a column.
      ++i;
      if (ParseNumber(atoms[i].text, &number) && pairs < kMaxFieldsPerLine) {
        result.values.push_back({std::string(atom.text), -1, number});
        ++pairs;
      }
    }
  }
  if (onlyWords) result.names = std::move(words);
  return result;
}

}  // namespace tarsimo::plot
