/*
 * Holds one table of line ends that gives the bytes, the settings name and the lookup by name, so
 * the three cannot drift apart.
 */
#include "transmit/line_end.h"

#include <QByteArrayView>
#include <array>

namespace tarsimo::transmit {
namespace {

struct Entry {
  LineEnd end;
  std::string_view name;
  std::string_view bytes;
};

constexpr std::array<Entry, 4> kEntries{{
    {LineEnd::None, "None", ""},
    {LineEnd::Cr, "CR", "\r"},
    {LineEnd::Lf, "LF", "\n"},
    {LineEnd::CrLf, "CRLF", "\r\n"},
}};

// Uses the enumerator's value as the index, so the rows of kEntries must stand in the order of
// LineEnd.
const Entry& EntryOf(LineEnd end) {
  return kEntries[static_cast<std::size_t>(end)];
}

}  // namespace

std::string_view LineEndBytes(LineEnd end) {
  return EntryOf(end).bytes;
}

std::string_view LineEndName(LineEnd end) {
  return EntryOf(end).name;
}

std::optional<LineEnd> LineEndFromName(std::string_view name) {
  for (const Entry& e : kEntries) {
    if (QByteArrayView(name).compare(QByteArrayView(e.name), Qt::CaseInsensitive) == 0)
      return e.end;
  }
  return std::nullopt;
}

}  // namespace tarsimo::transmit
