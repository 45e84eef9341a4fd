#pragma once
// The send box's reading of a file that is no Rich Text Format document: its bytes as
// they stand, every line end (CR, LF, or CR LF) becoming the box's line break, CR LF.
//
// - The send box holds bytes, so nothing else changes: NUL bytes and every other
//   control byte are kept where they stood, and text in another encoding (UTF-8,
//   UTF-16...) is kept as its bytes, which the box shows as code page 936.
// - A file is first offered to the rich-text reader; only when that reports it cannot
//   read the file is it taken as plain text, which never fails.

#include <string>
#include <string_view>

namespace tarsimo::textedit {

// `bytes` with every CR, LF or CR LF made CR LF.
std::string PlainTextWithCrLf(std::string_view bytes);

// The text the send box shows for a file holding `bytes`: its rich text when it is a
// Rich Text Format document, its plain text otherwise.
std::string SendBoxTextOfFile(std::string_view bytes);

}  // namespace tarsimo::textedit
