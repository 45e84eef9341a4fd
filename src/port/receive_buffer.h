#pragma once
// The receive buffer that a data-available trigger announces: at most 8192 bytes.
// It belongs to the user-interface thread alone (bytes are moved in there, just
// before the trigger runs), so reading a byte takes no lock.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarsimo::port {

class ReceiveBuffer {
 public:
  static constexpr std::size_t kCapacity = 8192;

  std::size_t size() const { return tail_ - head_; }
  bool empty() const { return head_ == tail_; }
  std::size_t room() const { return kCapacity - size(); }

  // Next byte, or false when none waits.
  bool pop(std::uint8_t* byte) {
    if (head_ == tail_) return false;
    *byte = bytes_[head_++];
    return true;
  }

  // Up to `max` waiting bytes into `out`, in order; how many.
  std::size_t popInto(void* out, std::size_t max) {
    const std::size_t n = max < size() ? max : size();
    std::memcpy(out, bytes_.data() + head_, n);
    head_ += n;
    return n;
  }

  // Space for up to room() more bytes after what waits; commit() adds them.
  char* appendArea() {
    if (head_ != 0) {
      std::memmove(bytes_.data(), bytes_.data() + head_, tail_ - head_);
      tail_ -= head_;
      head_ = 0;
    }
    return reinterpret_cast<char*>(bytes_.data()) + tail_;
  }
  void commit(std::size_t n) { tail_ += n; }

  void clear() { head_ = tail_ = 0; }

 private:
  std::array<std::uint8_t, kCapacity> bytes_{};
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

}  // namespace tarsimo::port
