#include "textedit/rtf/plain_text_loader.h"

#include <algorithm>
#include <optional>

#include "textedit/model/line_breaks.h"
#include "textedit/rtf/rtf_reader.h"

namespace tarsimo::textedit {

namespace {

using Sink = std::function<void(std::string_view)>;
using GoOn = std::function<bool(std::size_t)>;

// Hands `text` on in pieces; `done(i)` is the work done with i bytes of it handed on.
bool HandOn(std::string_view text, const Sink& sink, const GoOn& goOn,
            const std::function<std::size_t(std::size_t)>& done) {
  for (std::size_t at = 0; at < text.size(); at += kSendBoxPieceBytes) {
    if (!goOn(done(at))) return false;
    sink(text.substr(at, kSendBoxPieceBytes));
  }
  return true;
}

bool RichTextInPieces(std::string_view bytes, const Sink& sink, const GoOn& goOn, Encoding target) {
  bool stopped = false;
  const std::optional<std::string> text = ReadRtf(
      bytes,
      [&](std::size_t read) {
        stopped = !goOn(read);
        return !stopped;
      },
      target);
  if (stopped) return false;
  const std::size_t size = text->size();
  return HandOn(*text, sink, goOn, [&](std::size_t handed) {
    return bytes.size() +
           static_cast<std::size_t>(static_cast<double>(handed) / static_cast<double>(size) *
                                    static_cast<double>(bytes.size()));
  });
}

// Plain text piece by piece: a piece never ends in a CR that an LF may follow, so
// that each line end is taken whole.
bool PlainTextInPieces(std::string_view bytes, const Sink& sink, const GoOn& goOn) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (!goOn(2 * at)) return false;
    std::size_t end = std::min(bytes.size(), at + kSendBoxPieceBytes);
    if (end < bytes.size() && bytes[end - 1] == '\r') --end;
    sink(PlainTextWithCrLf(bytes.substr(at, end - at)));
    at = end;
  }
  return true;
}

}  // namespace

std::string PlainTextWithCrLf(std::string_view bytes) {
  return WithCrLfBreaks(bytes);
}

std::string SendBoxTextOfFile(std::string_view bytes, Encoding target) {
  if (std::optional<std::string> text = ReadRtf(bytes, {}, target)) return std::move(*text);
  return PlainTextWithCrLf(bytes);
}

bool SendBoxTextOfFile(std::string_view bytes, const Sink& sink, const GoOn& goOn,
                       Encoding target) {
  if (LooksLikeRtf(bytes)) return RichTextInPieces(bytes, sink, goOn, target);
  return PlainTextInPieces(bytes, sink, goOn);
}

}  // namespace tarsimo::textedit
