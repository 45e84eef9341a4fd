#include "receive/save_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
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

// Writes the document from the file's start; false when cancelled.
bool WriteOnce(const textedit::ByteTextModel& view, QFileDevice& file, const SaveBetween& between,
               bool* shrank) {
  if (!file.seek(0) || !file.resize(0)) throw ESaveStreamError();
  textedit::RtfWriter writer(
      [&file](std::string_view piece) {
        return file.write(piece.data(), static_cast<qint64>(piece.size())) ==
               static_cast<qint64>(piece.size());
      },
      view.GetEncoding());
  const std::size_t size = view.Size();
  for (std::size_t at = 0; at < size; at += kSaveWindow) {
    view.ReadChunks(at, std::min(kSaveWindow, size - at),
                    [&writer](std::string_view piece) { writer.Write(piece); });
    if (writer.Failed()) throw ESaveStreamError();
    if (!between || at + kSaveWindow >= size) continue;
    // The disk starts on what is written so far, so that the commit at the end has
    // little left to wait for.
    if (!file.flush()) throw ESaveStreamError();
#ifdef __linux__
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    const std::size_t seen = view.Size();
    if (!between(static_cast<double>(at + kSaveWindow) / static_cast<double>(size))) return false;
    if (view.Size() < seen) {
      *shrank = true;
      return true;
    }
  }
  if (!writer.Finish()) throw ESaveStreamError();
  return true;
}

bool Write(const textedit::ByteTextModel& view, QFileDevice& file, const SaveBetween& between) {
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    bool shrank = false;
    if (!WriteOnce(view, file, attempt < kAttempts ? between : SaveBetween(), &shrank))
      return false;
    if (!shrank) return true;
  }
}

bool SaveInPlace(const textedit::ByteTextModel& view, const QString& path,
                 const SaveBetween& between) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFileCreateError(path, file.errorString());
  const bool written = Write(view, file, between);
  if (!file.flush()) throw ESaveStreamError();
  return written;
}

}  // namespace

EFileCreateError::EFileCreateError(const QString& path, const QString& reason)
    : std::runtime_error(ToCp936(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(path), reason))) {}

ESaveStreamError::ESaveStreamError() : std::runtime_error("Failed to Save Stream") {}

bool SaveViewAsRtf(const textedit::ByteTextModel& view, const QString& path,
                   const SaveBetween& between) {
  const std::optional<struct stat> old = RegularFileAt(path);
  if (old && InPlace(path, *old)) return SaveInPlace(view, path, between);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw EFileCreateError(path, file.errorString());
  if (old && !KeepOwner(file, *old)) {
    // Replaced, the file would become the user's: it is written in place instead.
    file.cancelWriting();
    return SaveInPlace(view, path, between);
  }
  if (!Write(view, file, between)) {
    file.cancelWriting();
    return false;
  }
  // The last buffered block reaches the file only now; QSaveFile's commit does not
  // see a write that fails at its own flush, so the flush is asked first.
  if (!file.flush() || !file.commit()) throw ESaveStreamError();
  return true;
}

}  // namespace tarsimo::receive
