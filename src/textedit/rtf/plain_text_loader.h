#pragma once
// The send box's reading of a file that is no Rich Text Format document: its bytes as
// they stand, every line end (CR, LF, or CR LF) becoming the box's line break, CR LF.
//
// - The send box holds bytes, so nothing else changes: NUL bytes and every other
//   control byte are kept where they stood, and text in any encoding is kept as its
//   bytes, which the box shows in its own encoding.
// - A rich-text document's text is converted to the box's encoding (code page 936
//   unless told otherwise).
// - A file is first offered to the rich-text reader; only when that reports it cannot
//   read the file is it taken as plain text, which never fails.
// - The text can also be handed over in pieces, with a question between them whether
//   to go on, for a caller that must stay responsive or be able to stop; the pieces
//   joined are exactly the text taken whole.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/encoding.h"

namespace tarsimo::textedit {

// `bytes` with every CR, LF or CR LF made CR LF.
std::string PlainTextWithCrLf(std::string_view bytes);

// The text the send box shows for a file holding `bytes`: its rich text when it is a
// Rich Text Format document, its plain text otherwise.
std::string SendBoxTextOfFile(std::string_view bytes, Encoding target = Encoding::kGb18030);

// The pieces are at most about this size.
inline constexpr std::size_t kSendBoxPieceBytes = std::size_t{1} << 20;

// SendBoxTextOfFile(bytes) handed to `sink` in pieces, in order. Before each piece
// and between pieces of the reading `goOn` is asked with a measure of the work done,
// from 0 up to 2 * bytes.size() (the reading and the handing over weigh alike); when
// it says false nothing more comes and the result is false.
bool SendBoxTextOfFile(std::string_view bytes, const std::function<void(std::string_view)>& sink,
                       const std::function<bool(std::size_t done)>& goOn,
                       Encoding target = Encoding::kGb18030);

}  // namespace tarsimo::textedit
