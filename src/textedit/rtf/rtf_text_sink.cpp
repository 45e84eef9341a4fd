/*
 * Builds the output while three things may be waiting: a run of undecoded bytes, a high surrogate
 * and a break. New input settles what waits, mostly through Prepare(), before it is written or
 * waits in its turn, which keeps the text in document order. Take() settles the run and the
 * surrogate but not the break, then moves the text out, so it must be the last call.
 */
#include "rtf_text_sink.h"

#include <string_view>
#include <utility>

namespace tarsimo::textedit::rtf {

void TextSink::Bytes(int codePage, char byte) {
  if (codePage != runCodePage_ || highSurrogate_ != 0 || pending_ != Pending::kNone) Prepare();
  runCodePage_ = codePage;
  // Bytes already in the target's code page skip run_, which is empty here because a change of
  // code page has just flushed it.
  if (codePage == kCodePage936 && target_ == Encoding::kGb18030) {
    out_.push_back(byte);
    return;
  }
  run_.push_back(byte);
  runHasHighBytes_ = runHasHighBytes_ || static_cast<unsigned char>(byte) >= 0x80;
}

void TextSink::Ascii(char byte) {
  Prepare();
  out_.push_back(byte);
}

void TextSink::Utf16(char16_t unit) {
  FlushRun();
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  // No break can be pending here: storing the high surrogate wrote it, and a later break would
  // have flushed the surrogate.
  if (low && highSurrogate_ != 0) {
    const char16_t pair[2] = {highSurrogate_, unit};
    highSurrogate_ = 0;
    AppendUtf16As(target_, std::u16string_view(pair, 2), out_);
    return;
  }
  Prepare();
  if (high) {
    highSurrogate_ = unit;
  } else if (low) {
    out_.push_back('?');
  } else {
    AppendUtf16As(target_, std::u16string_view(&unit, 1), out_);
  }
}

void TextSink::ParagraphBreak() {
  Prepare();
  pending_ = Pending::kParagraph;
}

void TextSink::CellBreak() {
  Prepare();
  pending_ = Pending::kCell;
}

void TextSink::RowEnd() {
  // Must come before ParagraphBreak(), whose Prepare() would write the waiting cell break as a
  // TAB.
  if (pending_ == Pending::kCell) pending_ = Pending::kNone;
  ParagraphBreak();
}

void TextSink::LineBreak() {
  Prepare();
  out_ += "\r\n";
}

std::string TextSink::Take() {
  FlushRun();
  FlushSurrogate();
  return std::move(out_);
}

void TextSink::Prepare() {
  FlushRun();
  FlushSurrogate();
  WritePendingBreak();
}

void TextSink::WritePendingBreak() {
  if (pending_ == Pending::kParagraph) out_ += "\r\n";
  if (pending_ == Pending::kCell) out_.push_back('\t');
  pending_ = Pending::kNone;
}

void TextSink::FlushSurrogate() {
  if (highSurrogate_ == 0) return;
  highSurrogate_ = 0;
  out_.push_back('?');
}

void TextSink::FlushRun() {
  if (run_.empty()) return;
  if (runHasHighBytes_) {
    decoders_.Append(runCodePage_, run_, out_);
  } else {
    out_ += run_;
  }
  run_.clear();
  runHasHighBytes_ = false;
}

}  // namespace tarsimo::textedit::rtf
