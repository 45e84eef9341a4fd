/*
 * Turns a stream of text bytes into RTF. Write() copies plain ASCII in runs and passes other bytes
 * singly to WriteByte() for code page 936 or to WriteUnicodeByte() for the other encodings. Input
 * that needs its next byte waits between calls in held_ or sequence_. Output passes through
 * Emit(), which fills buffer_ and advances column_, and Flush() hands the buffer to the callback.
 * Finish() comes after the last Write(): it writes what still waits, closes the document and
 * reports the result.
 */
#include "textedit/rtf/rtf_writer.h"

#include <algorithm>

#include "common/cp936.h"
#include "common/encoding.h"

namespace tarsimo::textedit {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLineWidth = 200;
constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kTab = 0x09;
constexpr char kHex[] = "0123456789abcdef";

// Bytes above 127 fail whether char is signed or not: they are either negative or not below 0x7F.
bool IsPlain(char c) {
  return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

std::string Header(Encoding encoding) {
  std::string h = encoding == Encoding::kGb18030
                      ? R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fmodern\fcharset134 )"
                      : R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fmodern\fcharset0 )";
  h += kRtfFontFamily;
  h += ";}}\r\n\\uc1\\pard\\plain\\f0 ";
  return h;
}

}  // namespace

RtfWriter::RtfWriter(Output output, Encoding encoding)
    : output_(std::move(output)), encoding_(encoding) {
  buffer_.reserve(kBufferSize);
}

RtfWriter::RtfWriter(std::ostream& out, Encoding encoding)
    : RtfWriter(
          [&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            return static_cast<bool>(out);
          },
          encoding) {
  // The stream is held by reference and by pointer, so it must outlive the writer; the pointer
  // lets Finish() flush it.
  stream_ = &out;
}

void RtfWriter::Write(std::string_view bytes) {
  if (!started_) {
    Emit(Header(encoding_));
    started_ = true;
  }
  if (!bytes.empty()) anyText_ = true;
  std::size_t i = 0;
  while (i < bytes.size() && !failed_) {
    // A byte that looks plain may still belong to what waits: after a held lead byte 0x81, the "@"
    // (0x40) is a trail byte and must be escaped with it.
    if (held_ < 0 && sequenceSize_ == 0 && IsPlain(bytes[i])) {
      // A run of bytes written as they are, up to the end of the document's line.
      const std::size_t room = column_ < kLineWidth ? kLineWidth - column_ : 1;
      // At column 190 the run takes at most 10 bytes, and EndOfCharacter() then starts a new line.
      // The minimum room of 1 keeps the loop moving.
      std::size_t end = i + 1;
      while (end < bytes.size() && end - i < room && IsPlain(bytes[end]))
        ++end;
      Emit(bytes.substr(i, end - i));
      EndOfCharacter();
      i = end;
    } else if (encoding_ == Encoding::kGb18030) {
      WriteByte(static_cast<unsigned char>(bytes[i]));
      ++i;
    } else {
      WriteUnicodeByte(static_cast<unsigned char>(bytes[i]));
      ++i;
    }
  }
}

bool RtfWriter::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  // Writes the header if no text ever came. An empty piece leaves anyText_ false, so such a
  // document gets no \par.
  Write({});
  FlushSequence();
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
    // The held byte joins nothing, so it is written alone and b is judged afresh. CR CR LF thus
    // gives \'0d for the first CR and one \par for the rest.
    WriteSingle(held);
  }
  if (b == kCr || cp936::IsLeadByte(b)) {
    held_ = b;
    return;
  }
  WriteSingle(b);
}

void RtfWriter::WriteUnicodeByte(unsigned char b) {
  // An open sequence sees every byte first, even ASCII or CR, since only there can it be found
  // broken and its bytes be written before b.
  if (sequenceSize_ > 0) {
    WriteSequenceByte(b);
    return;
  }
  if (held_ >= 0) {  // a CR
    held_ = -1;
    if (b == kLf) {
      WritePar();
      return;
    }
    WriteSingle(kCr);
  }
  if (b == kCr) {
    held_ = b;
  } else if (b < 0x80) {
    WriteSingle(b);
  } else if (encoding_ == Encoding::kLatin1) {
    WriteCharacter(b);
  } else {
    WriteSequenceByte(b);
  }
}

// Gathers a UTF-8 sequence; a byte that cannot continue it leaves its first byte as
// one that forms no character, and the bytes after that are read afresh, as the view
// reads them.
void RtfWriter::WriteSequenceByte(unsigned char b) {
  sequence_[sequenceSize_++] = b;
  while (sequenceSize_ > 0) {
    const unsigned char lead = sequence_[0];
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // A prefix still open to a well-formed sequence waits for the rest.
    unsigned char probe[4];
    std::copy(sequence_, sequence_ + sequenceSize_, probe);
    // Fills the missing places with the lowest bytes allowed there, so only the gathered bytes can
    // make the probe fail. E4 B8 is probed as E4 B8 80 and waits; E0 80 fails at once, because E0
    // needs a second byte of at least A0.
    for (std::size_t k = sequenceSize_; k < wanted; ++k)
      probe[k] = k == 1 && lead == 0xF0 ? 0x90 : k == 1 && lead == 0xE0 ? 0xA0 : 0x80;
    const std::size_t length = utf8::SequenceLength(probe, wanted, 0);
    if (length != 0 && sequenceSize_ < wanted) return;
    if (length != 0) {
      WriteCharacter(utf8::CodePoint(sequence_, length));
      sequenceSize_ = 0;
      return;
    }
    // Only the first byte is given up. For F0 9F C3, F0 and then 9F are written as escapes, while
    // C3 stays as the start of a new sequence.
    WriteSingle(lead);
    std::copy(sequence_ + 1, sequence_ + sequenceSize_, sequence_);
    --sequenceSize_;
    // What is left starts afresh: bytes that start no sequence are written at once
    // (an ASCII byte can only be the last one gathered).
    while (sequenceSize_ > 0 && (sequence_[0] < 0xC2 || sequence_[0] > 0xF4)) {
      const unsigned char next = sequence_[0];
      std::copy(sequence_ + 1, sequence_ + sequenceSize_, sequence_);
      --sequenceSize_;
      // ASCII goes back through WriteUnicodeByte() so that a CR can be held for a following LF.
      // The sequence is empty by now, so the call does not return here.
      if (next < 0x80)
        WriteUnicodeByte(next);
      else
        WriteSingle(next);
    }
  }
}

void RtfWriter::FlushSequence() {
  const std::size_t n = sequenceSize_;
  sequenceSize_ = 0;
  for (std::size_t k = 0; k < n; ++k)
    WriteSingle(sequence_[k]);
}

void RtfWriter::WriteCharacter(char32_t c) {
  if (c > 0xFFFF) {
    c -= 0x10000;
    WriteUnit(static_cast<char16_t>(0xD800 + (c >> 10)), '?');
    WriteUnit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)), '?');
  } else {
    WriteUnit(static_cast<char16_t>(c), c >= 0xA0 && c <= 0xFF ? static_cast<char>(c) : '?');
  }
  EndOfCharacter();
}

void RtfWriter::WriteUnit(char16_t unit, char fallback) {
  // \uN takes a signed 16-bit number.
  const int n = unit < 0x8000 ? int(unit) : int(unit) - 0x10000;
  // No space is needed after the number, because the backslash of the fallback escape ends it.
  Emit("\\u" + std::to_string(n));
  // The fallback as an escape even for "?": unrtf skips a plain fallback character
  // together with the text after it.
  WriteEscape(static_cast<unsigned char>(fallback));
}

void RtfWriter::WriteSingle(unsigned char b) {
  if (b == '\\' || b == '{' || b == '}') {
    const char escaped[2] = {'\\', static_cast<char>(b)};
    Emit(std::string_view(escaped, 2));
  } else if (b == kTab) {
    // The space ends the control word; without it a following "a" would be read as part of its
    // name.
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

// Called only after a whole character, so the raw line end never falls between a lead and its
// trail byte or between two surrogates.
void RtfWriter::EndOfCharacter() {
  if (column_ < kLineWidth) return;
  Emit("\r\n");
  column_ = 0;
}

void RtfWriter::Emit(std::string_view s) {
  if (failed_) return;
  buffer_.append(s);
  // Counts document bytes, not characters of the text: an escaped double-byte character adds 8.
  column_ += s.size();
  if (buffer_.size() >= kBufferSize) Flush();
}

void RtfWriter::Flush() {
  if (failed_ || buffer_.empty()) return;
  // A failure is never cleared: from then on Emit() drops its input and the loop in Write() stops.
  if (!output_(buffer_)) failed_ = true;
  buffer_.clear();
}

bool WriteRtf(std::string_view text, std::ostream& out, Encoding encoding) {
  RtfWriter writer(out, encoding);
  writer.Write(text);
  return writer.Finish();
}

}  // namespace tarsimo::textedit
