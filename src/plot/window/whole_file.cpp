#include "plot/window/whole_file.h"

#include <QSaveFile>

namespace tarsimo::plot {

bool WriteWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
  QSaveFile file(path);
  // Unbuffered: a write may take fewer bytes than given without an error (a file size
  // limit reached part way), which a buffer's flush at the commit lets pass; written
  // directly, the write of the rest says why.
  if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    qsizetype written = 0;
    while (written < bytes.size()) {
      const qint64 n = file.write(bytes.data() + written, bytes.size() - written);
      if (n <= 0) break;
      written += n;
    }
    if (written == bytes.size() && file.commit()) return true;
  }
  if (error) *error = file.errorString();
  file.cancelWriting();
  return false;
}

}  // namespace tarsimo::plot
