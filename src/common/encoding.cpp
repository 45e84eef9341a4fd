/*
 * Maps each encoding to its settings name and back through one table, comparing names without
 * regard to letter case.
 */
#include "common/encoding.h"

#include <array>
#include <cctype>

namespace tarsimo {

namespace {

// The order must follow the enumerators of Encoding, since both directions use the enumerator's
// value as the index into this table.
constexpr std::array<std::string_view, 3> kNames = {"GB18030", "UTF-8", "Latin-1"};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string_view EncodingName(Encoding encoding) {
  return kNames[static_cast<std::size_t>(encoding)];
}

std::optional<Encoding> ParseEncodingName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (SameName(name, kNames[i])) return static_cast<Encoding>(i);
  return std::nullopt;
}

}  // namespace tarsimo
