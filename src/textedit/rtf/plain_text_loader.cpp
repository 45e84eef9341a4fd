#include "textedit/rtf/plain_text_loader.h"

#include "textedit/model/line_breaks.h"
#include "textedit/rtf/rtf_reader.h"

namespace tarsimo::textedit {

std::string PlainTextWithCrLf(std::string_view bytes) {
  return WithCrLfBreaks(bytes);
}

std::string SendBoxTextOfFile(std::string_view bytes) {
  if (std::optional<std::string> text = ReadRtf(bytes)) return std::move(*text);
  return PlainTextWithCrLf(bytes);
}

}  // namespace tarsimo::textedit
