#include "transmit/send_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <new>

#include "common/codec.h"
#include "textedit/rtf/plain_text_loader.h"

namespace tarsimo::transmit {

EFileOpenError::EFileOpenError(const QString& path, const QString& reason)
    : std::runtime_error(ToCp936(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(path), reason))) {}

ELoadStreamError::ELoadStreamError() : std::runtime_error("Failed to Load Stream") {}

std::string LoadSendFile(const QString& path) {
  if (QFileInfo(path).isDir()) {
    throw EFileOpenError(path, QString::fromLocal8Bit(std::strerror(EISDIR)));
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EFileOpenError(path, file.errorString());
  try {
    std::string bytes;
    char chunk[65536];
    for (;;) {
      const qint64 got = file.read(chunk, sizeof chunk);
      if (got < 0) throw ELoadStreamError();
      if (got == 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (file.error() != QFileDevice::NoError) throw ELoadStreamError();
    return textedit::SendBoxTextOfFile(bytes);
  } catch (const std::bad_alloc&) {
    throw ELoadStreamError();  // a file too large for memory
  }
}

}  // namespace tarsimo::transmit
