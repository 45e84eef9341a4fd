#pragma once
// Where the receive view is cut when it is full: how many of its first bytes go.
//
// The view stays a suffix of what it held, cut where a line starts as the view
// draws it, so that its first line is a whole line and nothing is spliced:
// - at the first line start at or after the bytes that must go: right after an LF
//   (so after CR LF, or a lone LF) or after a CR that no LF follows;
// - a text without such a line start near there (hex accumulate mode writes one
//   endless line "41 42 0D ..."; a device may send no line ends at all) is cut at the
//   start of a display row that follows a blank, so that in hex text the view starts
//   with a whole byte's two digits; failing that, at the first display row start.
//   Rows start the same after such a cut, so the view does not rewrap. Without a
//   view to ask for rows, after a blank, else at the first character boundary.
// The search looks at most kSearchBytes past the bytes that must go, so a cut costs
// the same however long the lines.

#include <cstddef>
#include <functional>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {

// The first display row start at or after a position (the text's size at its end).
using RowStartFinder = std::function<std::size_t(std::size_t)>;

inline constexpr std::size_t kSearchBytes = 64 * 1024;
inline constexpr int kSearchRows = 8;

// The number of first bytes to remove so that at least `needed` go; the whole text
// when `needed` reaches its end.
std::size_t CutForRoom(const textedit::ByteTextModel& view, std::size_t needed,
                       const RowStartFinder& rowStart);

}  // namespace tarsimo::receive
