#include "receive/save_view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

#include "common/codec.h"
#include "textedit/rtf/rtf_writer.h"

namespace tarsimo::receive {

namespace {

// The file at `path` (links followed), when there is a regular one.
std::optional<struct stat> RegularFileAt(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return std::nullopt;
  return st;
}

// Whether the file must be written in place: a replacement would lose its other
// names, or cannot be made beside it, or the user may not write the file itself (the
// opening then fails as it should).
bool InPlace(const QString& path, const struct stat& st) {
  if (st.st_nlink > 1) return true;
  if (::access(QFile::encodeName(path).constData(), W_OK) != 0) return true;
  const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath();
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0;
}

// Gives the replacement the old file's owner; false when the user may not.
bool KeepOwner(const QSaveFile& file, const struct stat& old) {
  struct stat now {};
  if (::fstat(file.handle(), &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  return ::fchown(file.handle(), old.st_uid, old.st_gid) == 0;
}

void Write(const textedit::ByteTextModel& view, QFileDevice& file) {
  textedit::RtfWriter writer(
      [&file](std::string_view piece) {
        return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
               static_cast<qint64>(piece.size());
      },
      view.GetEncoding());
  view.ReadChunks(0, view.Size(), [&writer](std::string_view piece) { writer.Write(piece); });
  if (!writer.Finish()) throw ESaveStreamError();
}

void SaveInPlace(const textedit::ByteTextModel& view, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFileCreateError(path, file.errorString());
  Write(view, file);
  if (!file.flush()) throw ESaveStreamError();
}

}  // namespace

EFileCreateError::EFileCreateError(const QString& path, const QString& reason)
    : std::runtime_error(ToCp936(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(path), reason))) {}

ESaveStreamError::ESaveStreamError() : std::runtime_error("Failed to Save Stream") {}

void SaveViewAsRtf(const textedit::ByteTextModel& view, const QString& path) {
  const std::optional<struct stat> old = RegularFileAt(path);
  if (old && InPlace(path, *old)) {
    SaveInPlace(view, path);
    return;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw EFileCreateError(path, file.errorString());
  if (old && !KeepOwner(file, *old)) {
    // Replaced, the file would become the user's: it is written in place instead.
    file.cancelWriting();
    SaveInPlace(view, path);
    return;
  }
  Write(view, file);
  // The last buffered block reaches the file only now; QSaveFile's commit does not
  // see a write that fails at its own flush, so the flush is asked first.
  if (!file.flush() || !file.commit()) throw ESaveStreamError();
}

}  // namespace tarsimo::receive
