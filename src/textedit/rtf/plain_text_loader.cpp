#include "textedit/rtf/plain_text_loader.h"

#include "textedit/rtf/rtf_reader.h"

namespace tarsimo::textedit {

std::string PlainTextWithCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string SendBoxTextOfFile(std::string_view bytes) {
  if (std::optional<std::string> text = ReadRtf(bytes)) return std::move(*text);
  return PlainTextWithCrLf(bytes);
}

}  // namespace tarsimo::textedit
