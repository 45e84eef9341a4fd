#pragma once
// Loading a file for the send box.
//
// Principles of operation
// - Only a regular file is loaded. The path is opened without waiting (a FIFO without
//   a writer or a device would otherwise hold the open), and the opened file itself is
//   examined, not the path, so that a path swapped between look and open cannot bring
//   in anything else. A FIFO, a device, a socket or a folder gives "Cannot open file",
//   as a missing file does, and nothing of it is read.
// - A file larger than kMaxSendFileBytes (64 MiB) is refused as it is opened, with its
//   size in the message: the send box takes a text of that size (twice that, when every
//   byte is a lone line end made CR LF) in well under a second; a larger one would
//   hold up the window and take memory several times its size.
// - The file is read whole, in slices between which the reader can be told to stop,
//   then taken as a Rich Text Format document when it is one (its plain text) and as
//   plain text otherwise: every byte as it stood, NUL and other control bytes
//   included, only each line end (CR, LF or CR LF) made CR LF.
// - Failures are exceptions whose messages are shown to the user as they stand
//   (bytes in code page 936, like every text of the program); the send box keeps its
//   content, since the window replaces it only with what loading returns.
//
// POSIX: the file is read through its descriptor.

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarsimo::transmit {

// The largest file the send box loads, in bytes.
inline constexpr qint64 kMaxSendFileBytes = qint64{64} << 20;

// "Cannot open file "<path>". <the reason>": the system's reason, or why the file is
// not loaded (no regular file, too large).
class EFileOpenError : public std::runtime_error {
 public:
  EFileOpenError(const QString& path, const QString& reason);
};

// "Failed to Load Stream": the file opened but could not be read.
class ELoadStreamError : public std::runtime_error {
 public:
  ELoadStreamError();
};

// A file opened for the send box: regular and within the size limit.
class SendFile {
  Q_DECLARE_TR_FUNCTIONS(SendFile)

 public:
  // Tells how many bytes are read so far; false stops the reading.
  using GoOn = std::function<bool(qint64 read)>;

  // Opens the file at `path`; EFileOpenError when it is missing, cannot be opened, is
  // no regular file or is larger than kMaxSendFileBytes.
  explicit SendFile(const QString& path);
  ~SendFile();
  SendFile(const SendFile&) = delete;
  SendFile& operator=(const SendFile&) = delete;

  qint64 Size() const { return size_; }  // as it was opened

  // Every byte of the file, read in slices with `goOn` asked after each; std::nullopt
  // when it said stop. ELoadStreamError when a read fails; EFileOpenError when the
  // file has grown past the limit meanwhile.
  std::optional<std::string> ReadAll(const GoOn& goOn);

 private:
  QString path_;
  int fd_ = -1;
  qint64 size_ = 0;
};

// The text the send box takes from `bytes`, the content of a loaded file;
// ELoadStreamError when memory runs out.
std::string SendBoxText(std::string_view bytes);

// The text the send box takes from the file at `path`, as bytes: opened, read whole
// and taken as above, on the caller's thread.
std::string LoadSendFile(const QString& path);

}  // namespace tarsimo::transmit
