#include "textedit/rtf/rtf_writer.h"

#include "common/cp936.h"

namespace tarsimo::textedit {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLineWidth = 200;
constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kTab = 0x09;
constexpr char kHex[] = "0123456789abcdef";

bool IsPlain(char c) {
  return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

std::string Header() {
  std::string h = R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fmodern\fcharset134 )";
  h += kRtfFontFamily;
  h += ";}}\r\n\\uc1\\pard\\plain\\f0 ";
  return h;
}

}  // namespace

RtfWriter::RtfWriter(Output output) : output_(std::move(output)) {
  buffer_.reserve(kBufferSize);
}

RtfWriter::RtfWriter(std::ostream& out)
    : RtfWriter([&out](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(out);
      }) {
  stream_ = &out;
}

void RtfWriter::Write(std::string_view bytes) {
  if (!started_) {
    Emit(Header());
    started_ = true;
  }
  if (!bytes.empty()) anyText_ = true;
  std::size_t i = 0;
  while (i < bytes.size() && !failed_) {
    if (held_ < 0 && IsPlain(bytes[i])) {
      // A run of bytes written as they are, up to the end of the document's line.
      const std::size_t room = column_ < kLineWidth ? kLineWidth - column_ : 1;
      std::size_t end = i + 1;
      while (end < bytes.size() && end - i < room && IsPlain(bytes[end]))
        ++end;
      Emit(bytes.substr(i, end - i));
      EndOfCharacter();
      i = end;
    } else {
      WriteByte(static_cast<unsigned char>(bytes[i]));
      ++i;
    }
  }
}

bool RtfWriter::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  Write({});
  if (held_ >= 0) {
    WriteSingle(static_cast<unsigned char>(held_));
    held_ = -1;
  }
  if (anyText_) WritePar();  // closes the last paragraph
  Emit("}\r\n");
  Flush();
  if (stream_ != nullptr && !failed_ && !stream_->flush()) failed_ = true;
  return !failed_;
}

void RtfWriter::WriteByte(unsigned char b) {
  if (held_ >= 0) {
    const auto held = static_cast<unsigned char>(held_);
    held_ = -1;
    if (held == kCr && b == kLf) {
      WritePar();
      return;
    }
    if (held != kCr && cp936::IsTrailByte(b)) {
      WriteEscapes(held, b);
      EndOfCharacter();
      return;
    }
    WriteSingle(held);
  }
  if (b == kCr || cp936::IsLeadByte(b)) {
    held_ = b;
    return;
  }
  WriteSingle(b);
}

void RtfWriter::WriteSingle(unsigned char b) {
  if (b == '\\' || b == '{' || b == '}') {
    const char escaped[2] = {'\\', static_cast<char>(b)};
    Emit(std::string_view(escaped, 2));
  } else if (b == kTab) {
    Emit("\\tab ");
  } else if (b < 0x20 || b >= 0x7F) {
    WriteEscape(b);
  } else {
    const char plain = static_cast<char>(b);
    Emit(std::string_view(&plain, 1));
  }
  EndOfCharacter();
}

void RtfWriter::WriteEscape(unsigned char b) {
  const char escape[4] = {'\\', '\'', kHex[b >> 4], kHex[b & 0x0F]};
  Emit(std::string_view(escape, 4));
}

void RtfWriter::WriteEscapes(unsigned char lead, unsigned char trail) {
  const char escapes[8] = {'\\', '\'', kHex[lead >> 4],  kHex[lead & 0x0F],
                           '\\', '\'', kHex[trail >> 4], kHex[trail & 0x0F]};
  Emit(std::string_view(escapes, 8));
}

void RtfWriter::WritePar() {
  Emit("\\par\r\n");
  column_ = 0;
}

void RtfWriter::EndOfCharacter() {
  if (column_ < kLineWidth) return;
  Emit("\r\n");
  column_ = 0;
}

void RtfWriter::Emit(std::string_view s) {
  if (failed_) return;
  buffer_.append(s);
  column_ += s.size();
  if (buffer_.size() >= kBufferSize) Flush();
}

void RtfWriter::Flush() {
  if (failed_ || buffer_.empty()) return;
  if (!output_(buffer_)) failed_ = true;
  buffer_.clear();
}

bool WriteRtf(std::string_view text, std::ostream& out) {
  RtfWriter writer(out);
  writer.Write(text);
  return writer.Finish();
}

}  // namespace tarsimo::textedit
