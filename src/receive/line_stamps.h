#pragma once
// Timestamps in the receive view: "[HH:MM:SS.mmm] " before the first byte of every
// row, with the local time of the arrival that wrote that byte.
//
// Principles of operation
// - A row is what the view draws as one: CR LF, a lone LF and a lone CR each end a
//   row (row_layout.h), so every row the user sees starts with its time. Whether a
//   CR is lone is known only from the byte after it, which may come in the next
//   arrival: the stamp of the row after a CR is written with that byte, never
//   between a CR and the LF that completes its break.
// - A stamp goes only before a byte: a row opened at the end of one arrival gets
//   its stamp from the next byte that lands in it, with that arrival's time; an
//   empty row at the end of the view has none.
// - Accumulate mode continues the view's last line, so what stands just before the
//   place it writes decides (StateAtAppend): after a LF or a lone CR the arrival's
//   first byte starts a row; a last line with bytes of its own is continued without
//   a stamp, also when a final break follows it (the arrival joins that line, as it
//   does without stamps).
// - Line-by-line mode adds each arrival as a line, which always starts with a stamp
//   (an empty arrival too); in text form the rows that line breaks inside the
//   arrival start get theirs.
// - Hexadecimal form writes digits, never the received breaks, so accumulate mode
//   would write one endless line: with stamps, a received LF or lone CR ends the
//   line there. The break (CR LF) and the next row's stamp are written together,
//   before the next byte's digits, so a line ended at the end of an arrival is not
//   split from the line it would join. In hexadecimal line-by-line mode each
//   arrival stays one line, with one stamp at its start.
// - Stamps and the breaks they bring are the view's text only: they are saved,
//   searched and copied with it, and never counted as received bytes.
// - Plain C++; the text is built in the caller's buffer, which keeps its capacity.

#include <string>
#include <string_view>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {

// What stands just before the place where the next byte is written.
enum class RowState {
  kRowStart,   // a row begins there, still without bytes
  kLineEnded,  // hexadecimal form: the digits of a received LF
  kAfterCr,    // a received CR (in hexadecimal form its digits): a LF next completes it
  kInRow,      // bytes of the current row
};

// "[HH:MM:SS.mmm] ", each field with its leading zeros.
std::string StampText(int hour, int minute, int second, int millisecond);

// The state at the end of the view's last line, where accumulate mode writes: before
// the final break when the text ends with one.
RowState StateAtAppend(const textedit::ByteTextModel& view, bool hex);

// The text that accumulate mode continues the last line with: `bytes` as characters
// or as hexadecimal digits and a blank each, stamped where rows start; `before` is
// the state at the place it goes.
void StampForAppend(std::string& out, std::string_view bytes, bool hex, RowState before,
                    std::string_view stamp);

// The text that line-by-line mode adds as a line.
void StampForLine(std::string& out, std::string_view bytes, bool hex, std::string_view stamp);

}  // namespace tarsimo::receive
