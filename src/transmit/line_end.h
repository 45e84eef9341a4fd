#pragma once
// The line end that every send appends once after the send box's bytes (发送 → 行尾):
// none (the box's bytes as they are), CR, LF or CR LF. The same bytes go out in text
// and hexadecimal mode, and they are counted as sent.

#include <optional>
#include <string>
#include <string_view>

namespace tarsimo::transmit {

enum class LineEnd { None, Cr, Lf, CrLf };

// The bytes appended: "", "\r", "\n" or "\r\n".
std::string_view LineEndBytes(LineEnd end);

// The name the settings file keeps: "None", "CR", "LF", "CRLF"; a name that is none
// of them (in any letter case) gives nothing.
std::string_view LineEndName(LineEnd end);
std::optional<LineEnd> LineEndFromName(std::string_view name);

}  // namespace tarsimo::transmit
