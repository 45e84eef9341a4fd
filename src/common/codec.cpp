/*
 * Converts whole strings, with no state kept between calls, so a character split over two calls is
 * not joined. FromBytes and ToBytes choose the converter by encoding; Latin-1 leaves the switch
 * and is handled after it, which gives every path a return value.
 */
#include "common/codec.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tarsimo {

// "GBK" is known to Qt through ICU on Debian; QStringConverter::encodingForName
// does not know the name, so the converters are built from it directly.
QString FromCp936(std::string_view bytes) {
  QStringDecoder decoder("GBK");
  return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToCp936(QStringView text) {
  QStringEncoder encoder("GBK");
  const QByteArray out = encoder(text);
  return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

QString FromBytes(Encoding encoding, std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  switch (encoding) {
    case Encoding::kGb18030:
      return FromCp936(bytes);
    case Encoding::kUtf8:
      return QString::fromUtf8(bytes.data(), size);
    case Encoding::kLatin1:
      break;
  }
  return QString::fromLatin1(bytes.data(), size);
}

std::string ToBytes(Encoding encoding, QStringView text) {
  switch (encoding) {
    case Encoding::kGb18030:
      return ToCp936(text);
    case Encoding::kUtf8: {
      const QByteArray out = text.toUtf8();
      return std::string(out.constData(), static_cast<std::size_t>(out.size()));
    }
    case Encoding::kLatin1:
      break;
  }
  std::string out;
  // At most one byte comes out per UTF-16 unit, so this is enough.
  out.reserve(static_cast<std::size_t>(text.size()));
  // Goes by code points, not UTF-16 units: U+00E9 becomes the byte 0xE9, and U+1F600, two units in
  // `text`, becomes a single "?".
  for (const char32_t c : text.toUcs4())
    out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace tarsimo
