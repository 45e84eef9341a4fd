#include "receive/save_view.h"

#include <QDir>
#include <QSaveFile>

#include "common/codec.h"
#include "textedit/rtf/rtf_writer.h"

namespace tarsimo::receive {

EFileCreateError::EFileCreateError(const QString& path, const QString& reason)
    : std::runtime_error(ToCp936(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(path), reason))) {}

ESaveStreamError::ESaveStreamError() : std::runtime_error("Failed to Save Stream") {}

void SaveViewAsRtf(const textedit::ByteTextModel& view, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw EFileCreateError(path, file.errorString());
  textedit::RtfWriter writer([&file](std::string_view piece) {
    return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
           static_cast<qint64>(piece.size());
  });
  view.ReadChunks(0, view.Size(), [&writer](std::string_view piece) { writer.Write(piece); });
  if (!writer.Finish() || !file.commit()) throw ESaveStreamError();
}

}  // namespace tarsimo::receive
