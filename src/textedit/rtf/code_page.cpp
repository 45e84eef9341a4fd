#include "textedit/rtf/code_page.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <unordered_map>

#include "common/codec.h"

namespace tarsimo::textedit::rtf {

int CodePageOfCharset(int charset) {
  switch (charset) {
    case 0:
      return 1252;  // ANSI
    case 1:
      return 0;  // default: the document's code page
    case 2:
      return 1252;  // Symbol: no Unicode mapping of its own here
    case 77:
      return 10000;  // Mac Roman
    case 128:
      return 932;  // Shift JIS
    case 129:
      return 949;  // Hangul
    case 130:
      return 1361;  // Johab
    case 134:
      return 936;  // GB2312
    case 136:
      return 950;  // Big5
    case 161:
      return 1253;  // Greek
    case 162:
      return 1254;  // Turkish
    case 163:
      return 1258;  // Vietnamese
    case 177:
      return 1255;  // Hebrew
    case 178:
      return 1256;  // Arabic
    case 186:
      return 1257;  // Baltic
    case 204:
      return 1251;  // Cyrillic
    case 222:
      return 874;  // Thai
    case 238:
      return 1250;  // Eastern European
    case 254:
      return 437;  // PC 437
    case 255:
      return 850;  // OEM
    default:
      return 0;
  }
}

namespace {

// ICU knows the Windows code pages under one of these names (code page 936 as GBK,
// as the codec reads it).
QStringDecoder DecoderFor(int codePage) {
  if (codePage == kCodePage936) return QStringDecoder("GBK");
  const std::string number = std::to_string(codePage);
  for (const char* prefix : {"windows-", "cp", "ibm-"}) {
    QStringDecoder decoder((prefix + number).c_str());
    if (decoder.isValid()) return decoder;
  }
  return QStringDecoder();
}

void AppendDecoded(QStringDecoder& decoder, std::string_view bytes, std::string& out,
                   Encoding target = Encoding::kGb18030) {
  if (!decoder.isValid()) {
    for (const char c : bytes)
      out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    return;
  }
  // A NUL after the run ends a character cut off at its end, which then counts as
  // undecodable instead of being kept back for a next call.
  QByteArray run(bytes.data(), static_cast<qsizetype>(bytes.size()));
  run.append('\0');
  QString text = decoder(run);
  decoder.resetState();
  if (text.endsWith(QChar(0))) text.chop(1);
  // Some converters mark what they cannot decode with SUB rather than U+FFFD.
  if (!run.contains('\x1a')) text.replace(QChar(0x1A), QChar('?'));
  out += ToBytes(target, text);
}

}  // namespace

void AppendAsCp936(int codePage, std::string_view bytes, std::string& out) {
  if (codePage == kCodePage936) {
    out.append(bytes);
    return;
  }
  QStringDecoder decoder = DecoderFor(codePage);
  AppendDecoded(decoder, bytes, out);
}

struct Cp936Appender::Decoders {
  std::unordered_map<int, QStringDecoder> byCodePage;
};

Cp936Appender::Cp936Appender(Encoding target)
    : target_(target), decoders_(std::make_unique<Decoders>()) {}
Cp936Appender::~Cp936Appender() = default;

void Cp936Appender::Append(int codePage, std::string_view bytes, std::string& out) {
  if (codePage == kCodePage936 && target_ == Encoding::kGb18030) {
    out.append(bytes);
    return;
  }
  auto it = decoders_->byCodePage.find(codePage);
  if (it == decoders_->byCodePage.end()) {
    it = decoders_->byCodePage.emplace(codePage, DecoderFor(codePage)).first;
  }
  AppendDecoded(it->second, bytes, out, target_);
}

void AppendUtf16AsCp936(std::u16string_view units, std::string& out) {
  out += ToCp936(QStringView(units.data(), static_cast<qsizetype>(units.size())));
}

void AppendUtf16As(Encoding target, std::u16string_view units, std::string& out) {
  out += ToBytes(target, QStringView(units.data(), static_cast<qsizetype>(units.size())));
}

}  // namespace tarsimo::textedit::rtf
