#pragma once
// Bytes the worker has read from the device and the user-interface thread has not
// yet taken into the receive buffer. Bounded: at the bound the worker stops
// reading, and the kernel (and the device, through its own flow) holds the rest.
// It also carries the one flag that keeps a single delivery on its way to the
// user-interface thread at a time.
//
// The bytes are copied into blocks of kBlockSize, packed one after the other
// whatever the size of the reads: the first block holds the oldest byte at head_,
// the last one is filled up to tail_, all between are full. A block the taker has
// emptied is kept as a spare for the next bytes (up to kSpareBlocks of them), so a
// steady stream allocates nothing, and the memory held is the bytes waiting rounded
// up to blocks, plus the spares: reads of every size allocated and freed on two
// threads would leave the heap in pieces that it keeps.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tarsimo::port {

class StagingQueue {
 public:
  static constexpr std::size_t kCapacity = std::size_t{64} << 20;
  // Reading resumes once this much room is free again, so that a full queue does
  // not wake the worker for every few bytes.
  static constexpr std::size_t kResumeRoom = std::size_t{1} << 20;
  static constexpr std::size_t kBlockSize = std::size_t{64} << 10;
  static constexpr std::size_t kSpareBlocks = 8;

  // Worker: room left; zero marks the reader as paused.
  std::size_t roomOrPause();
  // Worker: appends a copy of n bytes (at most the room it was told); true when a
  // delivery must be posted (none is on its way). Without memory for the blocks it
  // needs it throws std::bad_alloc and holds what it held.
  bool append(const char* data, std::size_t n);

  // User-interface thread: moves up to max bytes to dst. *resumeReader is set when
  // the reader was paused and has room again.
  std::size_t takeInto(char* dst, std::size_t max, bool* resumeReader);
  // User-interface thread, after a handler returned: true when bytes still wait and
  // the delivery stays on its way (the caller posts it); otherwise the flag drops.
  bool continueDelivery(bool receiveBufferHasRoom);
  // The same, but where the caller may hold, with nothing waiting the delivery stays
  // on its way too, held: the worker posts none while the caller looks again a little
  // later (continueDelivery), so that arrivals close together wake the user-interface
  // thread once. Without mayHold it answers as continueDelivery does.
  enum class Next { Now, Held, None };
  Next nextDelivery(bool receiveBufferHasRoom, bool mayHold);

  std::size_t size() const;
  // Blocks holding bytes and spare ones: what the queue's memory is, in blocks.
  std::size_t heldBlocks() const;
  void clear();

 private:
  using Block = std::unique_ptr<char[]>;
  // Keeps an emptied block as a spare, or hands it to `freed` to be let go.
  void recycle(Block block, std::vector<Block>* freed);

  mutable std::mutex mutex_;
  std::deque<Block> blocks_;
  std::vector<Block> spares_;
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
  std::size_t size_ = 0;
  bool deliveryPosted_ = false;
  bool readerPaused_ = false;
};

}  // namespace tarsimo::port
