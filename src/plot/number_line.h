#pragma once
// What one received line says to the plot. A line is split into fields at commas,
// semicolons, tabs and blanks (runs of blanks count once; an empty field between two
// commas or semicolons keeps its column); "name=value" and "name:value" pairs (blanks
// allowed around the mark) give a value to the series of that name. Numbers use a
// decimal point; a comma always separates fields, so "23,5" is the two values 23 and
// 5. A number may carry a sign and an exponent; "nan", "inf" and "infinity" (any
// letter case) are numbers too. Any other word is no number: in its column it gives no
// value and stops nothing else. A line of words only may be the header.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarsimo::plot {

// Columns beyond this many, and pairs beyond this many, are left out of a line.
inline constexpr std::size_t kMaxFieldsPerLine = 64;

struct LineValue {
  std::string name;  // of a pair; empty for a value that stands in a column
  int column = -1;   // the column of an unnamed value, counting from 0
  double value = 0;
};

struct NumberLine {
  std::vector<LineValue> values;  // in the line's order
  // Set when the line holds words and no number nor pair: the names of its columns
  // (empty for an empty field).
  std::vector<std::string> names;
};

NumberLine ParseNumberLine(std::string_view line);

// The whole of `word` as a number, or false.
bool ParseNumber(std::string_view word, double* value);

}  // namespace tarsimo::plot
