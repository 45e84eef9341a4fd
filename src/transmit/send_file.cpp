/*
 * Loads a regular file of limited size and turns its content into send box text. The constructor
 * opens and examines the descriptor, ReadAll drains it slice by slice, and SendBoxText passes the
 * bytes to the text loader; LoadSendFile runs these steps in a row. ReadAll starts at the
 * descriptor's current position, so one object yields the whole content once.
 */
#include "transmit/send_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "common/codec.h"
#include "textedit/rtf/plain_text_loader.h"

namespace tarsimo::transmit {

namespace {

constexpr std::size_t kReadSliceBytes = std::size_t{1} << 20;

QString SystemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

// Both arguments go into one arg call, so a "%2" inside the path is not taken for the place of the
// reason.
EFileOpenError::EFileOpenError(const QString& path, const QString& reason)
    : std::runtime_error(ToCp936(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(QDir::toNativeSeparators(path), reason))) {}

ELoadStreamError::ELoadStreamError() : std::runtime_error("Failed to Load Stream") {}

namespace {

// Why a file of this kind is not loaded; empty for a regular file.
QString RefusalOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  // A folder can be opened for reading on POSIX, so it has to be turned away here, with the
  // system's own wording.
  if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
  QString kind;
  if (S_ISFIFO(st.st_mode)) {
    kind = SendFile::tr("命名管道");
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    kind = SendFile::tr("设备");
  } else if (S_ISSOCK(st.st_mode)) {
    kind = SendFile::tr("套接字");
  } else {
    kind = SendFile::tr("特殊文件");
  }
  return SendFile::tr("它是%1，不是普通文件，发送区只载入普通文件").arg(kind);
}

QString TooLarge(qint64 size) {
  return SendFile::tr("文件大小 %1 字节，超过发送区载入文件的上限 %2 字节 (64 MiB)")
      .arg(size)
      .arg(kMaxSendFileBytes);
}

}  // namespace

SendFile::SendFile(const QString& path) : path_(path) {
  const QByteArray name = QFile::encodeName(path);
  // A look at the path first, so that a device is not even opened; the opened
  // descriptor is what counts.
  struct stat st {};
  // A failing stat is passed over: the open below meets the same path and supplies the reason.
  if (::stat(name.constData(), &st) == 0) {
    if (const QString refusal = RefusalOf(st); !refusal.isEmpty())
      throw EFileOpenError(path, refusal);
  }
  // O_NONBLOCK keeps a FIFO from holding the open, O_NOCTTY keeps a terminal from becoming the
  // controlling one, and O_CLOEXEC keeps the descriptor out of executed programs.
  fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) throw EFileOpenError(path, SystemReason(errno));
  QString refusal;
  if (::fstat(fd_, &st) != 0) {
    refusal = SystemReason(errno);
  } else if (refusal = RefusalOf(st); refusal.isEmpty() && st.st_size > kMaxSendFileBytes) {
    refusal = TooLarge(st.st_size);
  }
  // A throwing constructor does not run the destructor, so the descriptor is closed here; the
  // reason was taken before close could change errno.
  if (!refusal.isEmpty()) {
    ::close(fd_);
    throw EFileOpenError(path, refusal);
  }
  size_ = st.st_size;
}

SendFile::~SendFile() {
  ::close(fd_);
}

std::optional<std::string> SendFile::ReadAll(const GoOn& goOn) {
  try {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size_));
    std::vector<char> slice(kReadSliceBytes);
    for (;;) {
      const ssize_t got = ::read(fd_, slice.data(), slice.size());
      // A signal arrived before any data was read; the same read is tried again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw ELoadStreamError();
      if (got == 0) return bytes;
      bytes.append(slice.data(), static_cast<std::size_t>(got));
      const auto read = static_cast<qint64>(bytes.size());
      // Measures what was really read, as the file may have grown since size_ was taken. At most
      // one slice beyond the limit is held at this point.
      if (read > kMaxSendFileBytes) throw EFileOpenError(path_, TooLarge(read));
      // Not asked at the end of the file, so an empty file finishes without a call; an unset goOn
      // lets the reading run through.
      if (goOn && !goOn(read)) return std::nullopt;
    }
  } catch (const std::bad_alloc&) {
    throw ELoadStreamError();  // a file too large for memory
  }
}

std::string SendBoxText(std::string_view bytes) {
  try {
    return textedit::SendBoxTextOfFile(bytes);
  } catch (const std::bad_alloc&) {
    throw ELoadStreamError();
  }
}

std::string LoadSendFile(const QString& path) {
  SendFile file(path);
  // Without a goOn ReadAll returns a value or throws, so the optional can be dereferenced.
  return SendBoxText(*file.ReadAll({}));
}

}  // namespace tarsimo::transmit
