#include "record/file_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarsimo::record {
namespace {

// The writer gathers what comes for this long after the first byte of a block, or
// until the block is this large, so that a flood costs a few hundred writes a
// second rather than one wake-up and one write per chunk the port reads.
constexpr auto kGatherTime = std::chrono::milliseconds(20);
constexpr std::size_t kGatherBytes = std::size_t{256} << 10;

int OpenFlags(FileRecorder::Mode mode) {
  constexpr int common = O_WRONLY | O_CREAT | O_CLOEXEC;
  switch (mode) {
    case FileRecorder::Mode::Create:
      return common | O_EXCL;
    case FileRecorder::Mode::Append:
      return common | O_APPEND;
    case FileRecorder::Mode::Replace:
      return common | O_TRUNC;
  }
  return common | O_EXCL;
}

// 0, or the error number of the first failing write; *written counts what the
// system took.
int WriteAll(int fd, const char* data, std::size_t n, std::size_t* written) {
  *written = 0;
  while (*written < n) {
    const ssize_t done = ::write(fd, data + *written, n - *written);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    *written += static_cast<std::size_t>(done);
  }
  return 0;
}

// A file whose last name is gone (it, or its folder, was removed) takes writes
// that nobody will ever read: that is a failure too.
int Unlinked(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  return st.st_nlink == 0 ? ENOENT : 0;
}

}  // namespace

FileRecorder::FileRecorder(const std::string& path, Mode mode, FailureHandler onFailure)
    : onFailure_(std::move(onFailure)) {
  fd_ = ::open(path.c_str(), OpenFlags(mode), 0666);
  if (fd_ < 0) {
    const int e = errno;
    throw ERecordOpenError(e, std::strerror(e));
  }
  writer_ = std::thread([this] { run(); });
}

FileRecorder::~FileRecorder() {
  Stop();
}

void FileRecorder::Received(const char* data, std::size_t n) {
  std::lock_guard lock(mutex_);
  if (failed_ || stopping_ || n == 0) return;
  const std::size_t before = pending_.size();
  pending_.insert(pending_.end(), data, data + n);
  if (before == 0 || (before < kGatherBytes && pending_.size() >= kGatherBytes)) wake_.notify_one();
}

void FileRecorder::PortClosed() {
  flush();
}

void FileRecorder::flush() {
  std::unique_lock lock(mutex_);
  if (stopped_) return;
  const std::uint64_t ticket = ++syncAsked_;
  wake_.notify_one();
  done_.wait(lock, [&] { return syncDone_ >= ticket; });
}

void FileRecorder::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
  }
  flush();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stopped_ = true;
    wake_.notify_one();
  }
  writer_.join();
  ::close(fd_);
  fd_ = -1;
}

std::uint64_t FileRecorder::Written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

bool FileRecorder::Failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void FileRecorder::run() {
  std::vector<char> block;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return !pending_.empty() || syncAsked_ > syncDone_ || stopping_; });
    if (!pending_.empty()) {
      wake_.wait_for(lock, kGatherTime, [&] {
        return pending_.size() >= kGatherBytes || syncAsked_ > syncDone_ || stopping_;
      });
      block.clear();
      block.swap(pending_);
      lock.unlock();
      std::size_t taken = 0;
      int e = WriteAll(fd_, block.data(), block.size(), &taken);
      if (e == 0) e = Unlinked(fd_);
      lock.lock();
      written_ += taken;
      if (e != 0 && !failed_) {
        failed_ = true;
        pending_.clear();
        pending_.shrink_to_fit();
        lock.unlock();
        if (onFailure_) onFailure_(e);
        lock.lock();
      }
      continue;  // bytes that came meanwhile go before a sync
    }
    if (syncAsked_ > syncDone_) {
      const std::uint64_t ticket = syncAsked_;
      lock.unlock();
      ::fsync(fd_);
      lock.lock();
      syncDone_ = ticket;
      done_.notify_all();
      continue;
    }
    if (stopping_) return;
  }
}

}  // namespace tarsimo::record
