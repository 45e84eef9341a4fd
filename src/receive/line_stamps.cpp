/*
 * Builds the text shown for received bytes, as they are or as hexadecimal cells, with a stamp
 * where a row starts. StateAtAppend works out from the end of the view how the next byte continues
 * it, and StampForAppend carries on from that RowState, so a CR LF split over two appends still
 * ends one row. StampForLine needs no state, as it begins with a stamp of its own.
 */
#include "receive/line_stamps.h"

#include <cstdio>

#include "hex_cells.h"

namespace tarsimo::receive {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

void AppendHex(std::string& out, unsigned char b) {
  out.append(kHexCells[b].data(), kHexCells[b].size());
}

// Writes `bytes` after `state`, stamping each byte that starts a row; in hexadecimal
// form the break before such a byte is written too, unless the row is there already.
void Stamp(std::string& out, std::string_view bytes, bool hex, RowState state,
           std::string_view stamp) {
  for (const char c : bytes) {
    const bool starts = state == RowState::kRowStart || state == RowState::kLineEnded ||
                        (state == RowState::kAfterCr && c != kLf);
    if (starts) {
      // From kRowStart, the bytes 41 0D 0A 42 give the stamp, "41 0D 0A ", a line break, the stamp
      // again and "42 ".
      if (hex && state != RowState::kRowStart) out += "\r\n";
      out += stamp;
    }
    if (hex) {
      AppendHex(out, static_cast<unsigned char>(c));
    } else {
      out += c;
    }
    if (c == kLf) {
      // An LF written as text breaks the row itself; the digits "0A " do not, so kLineEnded puts
      // the break off until another byte comes.
      state = hex ? RowState::kLineEnded : RowState::kRowStart;
    } else if (c == kCr) {
      state = RowState::kAfterCr;
    } else {
      state = RowState::kInRow;
    }
  }
}

}  // namespace

std::string StampText(int hour, int minute, int second, int millisecond) {
  char text[32];
  std::snprintf(text, sizeof text, "[%02d:%02d:%02d.%03d] ", hour, minute, second, millisecond);
  return text;
}

RowState StateAtAppend(const textedit::ByteTextModel& view, bool hex) {
  const std::size_t lines = view.LineCount();
  if (lines == 0) return RowState::kRowStart;
  const std::size_t end = view.LineStart(lines - 1) + view.LineLength(lines - 1);
  if (end == 0) return RowState::kRowStart;
  const char last = static_cast<char>(view.ByteAt(end - 1));
  if (last == kLf) return RowState::kRowStart;
  // A CR in the text before digits stays lone: the digits start a row.
  if (last == kCr) return hex ? RowState::kRowStart : RowState::kAfterCr;
  if (hex && end >= 3) {
    const std::string tail = view.TextRange(end - 3, 3);
    if (tail == "0A ") return RowState::kLineEnded;
    if (tail == "0D ") return RowState::kAfterCr;
  }
  return RowState::kInRow;
}

void StampForAppend(std::string& out, std::string_view bytes, bool hex, RowState before,
                    std::string_view stamp) {
  out.clear();
  Stamp(out, bytes, hex, before, stamp);
}

void StampForLine(std::string& out, std::string_view bytes, bool hex, std::string_view stamp) {
  out.assign(stamp);
  // The stamp is already written, so kInRow keeps the first byte from getting a second one.
  if (!hex) return Stamp(out, bytes, false, RowState::kInRow, stamp);
  // Cells are joined without breaks, so even an LF leaves the following bytes on the same row.
  for (const char c : bytes)
    AppendHex(out, static_cast<unsigned char>(c));
}

}  // namespace tarsimo::receive
