#pragma once
// The text's line break is CR LF. Text that comes from outside (a plain file, the
// clipboard) may end its lines with CR, LF or CR LF; every one of them becomes CR LF.

#include <string>
#include <string_view>

namespace tarsimo::textedit {

std::string WithCrLfBreaks(std::string_view bytes);

}  // namespace tarsimo::textedit
