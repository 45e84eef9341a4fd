#include "common/codec.h"

#include <QByteArray>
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

}  // namespace tarsimo
