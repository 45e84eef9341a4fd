/*
 * Normalizes line ends in one forward pass, looking at most one byte ahead.
 */
#include "textedit/model/line_breaks.h"

namespace tarsimo::textedit {

std::string WithCrLfBreaks(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // Skips the LF paired with this CR, so CR LF LF gives two breaks, not three.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace tarsimo::textedit
