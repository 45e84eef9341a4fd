/*
 * Chooses how many first bytes a full view drops. A line start is looked for first, then a display
 * row start when a row finder is given, otherwise a blank or a character boundary; each stage runs
 * only if the one before found nothing. Every position is a count of bytes to remove, so the byte
 * at p - 1 is the last to go.
 */
#include "receive/view_cut.h"

#include <algorithm>
#include <string_view>

namespace tarsimo::receive {
namespace {

// The first p in [from, to] with a line start there, or 0. `from` > 0.
std::size_t LineStartIn(const textedit::ByteTextModel& view, std::size_t from, std::size_t to) {
  struct Scan {
    std::size_t position;  // of the next byte the sink sees
    std::size_t found = 0;
    int previous = -1;  // the byte before it
  } scan{from - 1};
  // The byte at `to` is read as well: it tells whether a CR just before it belongs to a CR LF.
  const std::size_t end = std::min(to + 1, view.Size());
  view.ReadChunks(from - 1, end - (from - 1), [&scan](std::string_view piece) {
    for (const char c : piece) {
      const std::size_t p = scan.position++;
      if (scan.found != 0) return;
      if (scan.previous == '\n' || (scan.previous == '\r' && c != '\n')) scan.found = p;
      scan.previous = static_cast<unsigned char>(c);
    }
  });
  // A line end that closes the text has no byte after it to trigger the test above. In "ab\ncd\n"
  // with from 4 and to 6, the cut is 6, the whole text.
  if (scan.found == 0 && end == view.Size() && end <= to &&
      (scan.previous == '\n' || scan.previous == '\r'))
    scan.found = end;
  return scan.found;
}

}  // namespace

std::size_t CutForRoom(const textedit::ByteTextModel& view, std::size_t needed,
                       const RowStartFinder& rowStart) {
  const std::size_t size = view.Size();
  if (needed == 0) return 0;
  if (needed >= size) return size;
  const std::size_t limit = std::min(size, needed + kSearchBytes);
  if (const std::size_t p = LineStartIn(view, needed, limit); p != 0) return p;
  if (rowStart) {
    const std::size_t first = rowStart(needed);
    std::size_t p = first;
    for (int i = 0; i < kSearchRows && p < limit; ++i) {
      if (view.ByteAt(p - 1) == ' ') return p;
      p = rowStart(p + 1);
    }
    // The first row start serves when no row follows a blank, but at least `needed` bytes must go.
    return std::max(first, needed);
  }
  for (std::size_t p = needed; p < limit; ++p) {
    if (view.ByteAt(p - 1) == ' ') return p;
  }
  // Moving on to a boundary keeps a multi-byte character from being split.
  return view.IsCharBoundary(needed) ? needed : view.NextCharBoundary(needed);
}

}  // namespace tarsimo::receive
