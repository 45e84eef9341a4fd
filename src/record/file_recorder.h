#pragma once
// Recording the received bytes into a file, raw and in arrival order.
//
// Principles of operation
// - The port's worker hands each chunk it reads to Received, which only appends it
//   to a pending block under a lock; a writer thread of the recorder's own hands the
//   pending bytes to the system with write(), so neither the worker nor the view
//   waits for the disk. The writer gathers a block for at most 20 ms after its first
//   byte (or until it holds 256 KiB), so no byte waits in the program longer than
//   that plus one write of the bytes before it. The pending block has no bound: a
//   disk far slower than a serial line is not foreseen.
// - PortClosed and Stop wait until every byte handed over so far is written and
//   fsync() has returned. After Stop the recorder takes nothing more.
// - The first failing write (a full disk, a file size limit, an input/output error)
//   ends the recording, and so does a file that has lost its last name (it or its
//   folder was removed: ENOENT), which would take bytes nobody could read. The
//   recorder then takes nothing more, the bytes written before stay, and onFailure
//   runs once, on the writer thread, with the system's error number.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "port/receive_sink.h"

namespace tarsimo::record {

// The file could not be opened; what() is the system's reason.
class ERecordOpenError : public std::runtime_error {
 public:
  ERecordOpenError(int error, const std::string& reason)
      : std::runtime_error(reason), errorNumber(error) {}
  const int errorNumber;
};

class FileRecorder : public port::ReceiveSink {
 public:
  enum class Mode { Create, Append, Replace };
  using FailureHandler = std::function<void(int errorNumber)>;

  // Opens `path` (bytes of the file system's encoding). Create refuses a file that
  // exists (EEXIST). Throws ERecordOpenError.
  FileRecorder(const std::string& path, Mode mode, FailureHandler onFailure);
  ~FileRecorder() override;  // stops
  FileRecorder(const FileRecorder&) = delete;
  FileRecorder& operator=(const FileRecorder&) = delete;

  void Received(const char* data, std::size_t n) override;
  void PortClosed() override;
  void Stop();

  // Bytes the system has taken into the file.
  std::uint64_t Written() const;
  bool Failed() const;

 private:
  void run();
  void flush();

  int fd_ = -1;
  FailureHandler onFailure_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<char> pending_;
  std::uint64_t written_ = 0;
  std::uint64_t syncAsked_ = 0;
  std::uint64_t syncDone_ = 0;
  bool failed_ = false;
  bool stopping_ = false;
  bool stopped_ = false;
  std::thread writer_;
};

}  // namespace tarsimo::record
