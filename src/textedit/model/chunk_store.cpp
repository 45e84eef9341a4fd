#include "textedit/model/chunk_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/cp936.h"

namespace tarsimo::textedit {
namespace {

// The bytes of up to three pieces, taken in order.
class PieceReader {
 public:
  PieceReader(std::string_view a, std::string_view b, std::string_view c) : pieces_{a, b, c} {}
  void Take(char* out, std::size_t n) {
    while (n > 0) {
      std::string_view& piece = pieces_[index_];
      const std::size_t k = std::min(n, piece.size());
      if (k > 0) std::memcpy(out, piece.data(), k);
      piece.remove_prefix(k);
      out += k;
      n -= k;
      if (piece.empty()) ++index_;
    }
  }

 private:
  std::string_view pieces_[3];
  std::size_t index_ = 0;
};

[[noreturn]] void Broken(const std::string& what) {
  throw std::logic_error("ChunkStore: " + what);
}

[[noreturn]] void Broken(std::size_t chunk, const std::string& what) {
  Broken("chunk " + std::to_string(chunk) + " " + what);
}

}  // namespace

ChunkStore::ChunkStore(std::size_t chunkCapacity)
    : chunkCapacity_(std::clamp<std::size_t>(chunkCapacity, 4, std::size_t{1} << 30)) {}

std::size_t ChunkStore::ChunkIndex(std::size_t p) const {
  const std::size_t n = chunks_.size();
  const std::size_t q = p + offset_;
  const std::size_t from = std::max(lastChunk_, head_);
  for (std::size_t k = from; k < n && k < from + 2; ++k) {
    if (q >= chunks_[k].start && q - chunks_[k].start < chunks_[k].size) return lastChunk_ = k;
  }
  const auto it =
      std::upper_bound(chunks_.begin() + static_cast<std::ptrdiff_t>(head_), chunks_.end(), q,
                       [](std::size_t v, const Chunk& c) { return v < c.start; });
  return lastChunk_ = static_cast<std::size_t>(it - chunks_.begin()) - 1;
}

unsigned char ChunkStore::ByteAt(std::size_t p) const {
  const std::size_t k = ChunkIndex(p);
  return static_cast<unsigned char>(chunks_[k].data[p - StartOf(k)]);
}

std::string_view ChunkStore::PieceAt(std::size_t p) const {
  const std::size_t k = ChunkIndex(p);
  const Chunk& c = chunks_[k];
  const std::size_t offset = p - StartOf(k);
  return {c.data.get() + offset, c.size - offset};
}

std::size_t ChunkStore::LeadRunBefore(std::size_t p, std::size_t limit) const {
  std::size_t q = p;
  while (q > limit) {
    const std::size_t k = ChunkIndex(q - 1);
    const Chunk& c = chunks_[k];
    const auto* d = reinterpret_cast<const unsigned char*>(c.data.get());
    const std::size_t cs = StartOf(k);
    const std::size_t stop = std::max(limit, cs);
    while (q > stop && cp936::IsLeadByte(d[q - 1 - cs]))
      --q;
    if (q > stop) break;  // a byte outside the range
  }
  return p - q;
}

std::size_t ChunkStore::CountBreaks(std::size_t k, std::size_t from, std::size_t to) const {
  const char* d = chunks_[k].data.get();
  std::size_t count = 0;
  while (from < to) {
    const void* hit = std::memchr(d + from, '\n', to - from);
    if (hit == nullptr) break;
    const std::size_t q = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
    const char before = q > 0       ? d[q - 1]
                        : k > head_ ? chunks_[k - 1].data[chunks_[k - 1].size - 1]
                                    : '\0';
    if (before == '\r') ++count;
    from = q + 1;
  }
  return count;
}

std::size_t ChunkStore::BreakLf(std::size_t j) const {
  const auto it = std::upper_bound(
      chunks_.begin() + static_cast<std::ptrdiff_t>(head_), chunks_.end(), j + breaksOffset_,
      [](std::size_t q, const Chunk& c) { return q < c.breaksBefore; });
  const std::size_t k = static_cast<std::size_t>(it - chunks_.begin()) - 1;
  const Chunk& c = chunks_[k];
  std::size_t wanted = j + breaksOffset_ - c.breaksBefore;
  const char* d = c.data.get();
  std::size_t from = 0;
  for (;;) {
    const auto* hit = static_cast<const char*>(std::memchr(d + from, '\n', c.size - from));
    const std::size_t q = static_cast<std::size_t>(hit - d);
    const char before = q > 0       ? d[q - 1]
                        : k > head_ ? chunks_[k - 1].data[chunks_[k - 1].size - 1]
                                    : '\0';
    if (before == '\r') {
      if (wanted == 0) return StartOf(k) + q;
      --wanted;
    }
    from = q + 1;
  }
}

std::size_t ChunkStore::BreaksBefore(std::size_t p) const {
  if (p == 0) return 0;
  if (p >= size_) return breaks_;
  const std::size_t k = ChunkIndex(p);
  return chunks_[k].breaksBefore - breaksOffset_ + CountBreaks(k, 0, p - StartOf(k));
}

void ChunkStore::Renumber(std::size_t from) noexcept {
  if (!Live()) {  // the text is gone: start afresh
    chunks_.clear();
    head_ = offset_ = breaksOffset_ = size_ = breaks_ = lastChunk_ = 0;
    return;
  }
  for (std::size_t k = std::max(from, head_); k < chunks_.size(); ++k) {
    if (k == head_) {
      chunks_[k].start = offset_;
      chunks_[k].breaksBefore = breaksOffset_;
    } else {
      const Chunk& before = chunks_[k - 1];
      chunks_[k].start = before.start + before.size;
      chunks_[k].breaksBefore = before.breaksBefore + before.breaks;
    }
  }
  size_ = chunks_.back().start + chunks_.back().size - offset_;
  breaks_ = chunks_.back().breaksBefore + chunks_.back().breaks - breaksOffset_;
}

void ChunkStore::JoinNeighbours(std::size_t first, std::size_t last) noexcept {
  bool joined = false;
  std::size_t k = first;
  while (k + 1 < chunks_.size() && k + 1 <= last) {
    Chunk& left = chunks_[k];
    Chunk& right = chunks_[k + 1];
    const std::size_t together = std::size_t{left.size} + right.size;
    if (together > chunkCapacity_) {
      ++k;
      continue;
    }
    if (left.capacity < together) {
      char* grown = new (std::nothrow) char[chunkCapacity_];
      if (grown == nullptr) {  // joining only saves memory; leave them apart
        ++k;
        continue;
      }
      std::memcpy(grown, left.data.get(), left.size);
      left.data.reset(grown);
      left.capacity = static_cast<std::uint32_t>(chunkCapacity_);
    }
    std::memcpy(left.data.get() + left.size, right.data.get(), right.size);
    left.size = static_cast<std::uint32_t>(together);
    left.breaks += right.breaks;  // no byte changed its neighbour
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1));
    --last;
    joined = true;
  }
  if (joined) Renumber(first);
}

// Where a write into a store that is not empty goes. It starts at `startOffset` in
// chunk `startChunk`; the replaced range ends in chunk `endChunk`, whose bytes after
// the range (the tail) move with the write. The written bytes and the tail fill the
// start chunk with `intoStartChunk` of them and go on in `newChunkCount` new chunks.
struct ChunkStore::WritePlan {
  std::size_t startChunk = 0;
  std::size_t startOffset = 0;
  std::size_t endChunk = 0;
  std::size_t tailOffset = 0;
  std::size_t tailLength = 0;
  std::size_t movedBytes = 0;  // the written bytes and the tail
  std::size_t intoStartChunk = 0;
  std::size_t newChunkCount = 0;
};

// Everything a planned write allocates, taken before the store changes.
struct ChunkStore::WriteBuffers {
  // The start chunk's larger buffer, already holding its bytes before the write;
  // null when the chunk has room.
  std::unique_ptr<char[]> grown;
  std::size_t grownCapacity = 0;
  std::string tail;
  std::vector<std::unique_ptr<char[]>> newChunks;  // chunkCapacity_ bytes each
};

void ChunkStore::Replace(std::size_t position, std::size_t length, std::string_view bytes,
                         std::string_view moreBytes) {
  if (position > size_ || length > size_ - position) throw std::out_of_range("ChunkStore::Replace");
  if (length == 0 && bytes.empty() && moreBytes.empty()) return;
  if (!Live()) {
    FillEmpty(bytes, moreBytes);
    return;
  }
  // A write that needs more table entries than are free takes the dead head's first.
  const std::size_t cap = chunkCapacity_;
  const std::size_t mostNew = (bytes.size() + moreBytes.size() + cap - 1) / cap + 1;
  if (head_ > 0 && chunks_.size() + mostNew > chunks_.capacity()) Compact();
  const WritePlan plan = PlanWrite(position, length, bytes.size() + moreBytes.size());
  WriteBuffers buffers = AllocateFor(plan);
  // From here on nothing fails.
  const std::size_t firstUnwritten = CommitWrite(plan, buffers, bytes, moreBytes);
  // The chunk before the write may now fit together with the start chunk.
  const std::size_t first = plan.startChunk > head_ ? plan.startChunk - 1 : head_;
  Renumber(first);
  JoinNeighbours(first, firstUnwritten);
}

// The first write builds the chunks aside and then takes them: full chunks, the last
// one holding the rest. Text that fits in one chunk gets only the room it needs.
void ChunkStore::FillEmpty(std::string_view bytes, std::string_view moreBytes) {
  const std::size_t cap = chunkCapacity_;
  const std::size_t written = bytes.size() + moreBytes.size();
  std::vector<Chunk> fresh;
  fresh.reserve((written + cap - 1) / cap);
  PieceReader reader(bytes, moreBytes, {});
  for (std::size_t left = written; left > 0;) {
    const std::size_t n = std::min(left, cap);
    const std::size_t capacity = written <= cap ? std::min(std::max<std::size_t>(n, 64), cap) : cap;
    Chunk c;
    c.data.reset(new char[capacity]);
    c.capacity = static_cast<std::uint32_t>(capacity);
    c.size = static_cast<std::uint32_t>(n);
    reader.Take(c.data.get(), n);
    fresh.push_back(std::move(c));
    left -= n;
  }
  chunks_.swap(fresh);
  head_ = offset_ = breaksOffset_ = lastChunk_ = 0;
  for (std::size_t k = 0; k < chunks_.size(); ++k) {
    chunks_[k].breaks = static_cast<std::uint32_t>(CountBreaks(k, 0, chunks_[k].size));
  }
  Renumber(0);
}

ChunkStore::WritePlan ChunkStore::PlanWrite(std::size_t position, std::size_t length,
                                            std::size_t written) const {
  const std::size_t cap = chunkCapacity_;
  WritePlan plan;
  // At a chunk's start the write goes to the end of the chunk before, so that nothing
  // after it has to move.
  if (position == size_) {
    plan.startChunk = chunks_.size() - 1;
    plan.startOffset = chunks_[plan.startChunk].size;
  } else {
    plan.startChunk = ChunkIndex(position);
    plan.startOffset = position - StartOf(plan.startChunk);
    if (plan.startOffset == 0 && plan.startChunk > head_) {
      --plan.startChunk;
      plan.startOffset = chunks_[plan.startChunk].size;
    }
  }
  plan.endChunk = length > 0 ? ChunkIndex(position + length - 1) : plan.startChunk;
  plan.tailOffset = position + length - StartOf(plan.endChunk);
  plan.tailLength = chunks_[plan.endChunk].size - plan.tailOffset;
  plan.movedBytes = written + plan.tailLength;
  // When the written bytes fit in the start chunk but the tail does not, the tail
  // gets a chunk of its own, so that typing on at the same place finds room.
  const std::size_t room = cap - plan.startOffset;
  plan.intoStartChunk =
      (written <= room && plan.movedBytes > room) ? written : std::min(plan.movedBytes, room);
  plan.newChunkCount = (plan.movedBytes - plan.intoStartChunk + cap - 1) / cap;
  return plan;
}

ChunkStore::WriteBuffers ChunkStore::AllocateFor(const WritePlan& plan) {
  const std::size_t cap = chunkCapacity_;
  WriteBuffers buffers;
  const Chunk& start = chunks_[plan.startChunk];
  const std::size_t startSize = plan.startOffset + plan.intoStartChunk;
  if (startSize > start.capacity) {
    buffers.grownCapacity =
        std::min(cap, std::max({startSize, std::size_t{2} * start.capacity, std::size_t{64}}));
    buffers.grown.reset(new char[buffers.grownCapacity]);
    std::memcpy(buffers.grown.get(), start.data.get(), plan.startOffset);
  }
  buffers.tail.assign(chunks_[plan.endChunk].data.get() + plan.tailOffset, plan.tailLength);
  buffers.newChunks.reserve(plan.newChunkCount);
  for (std::size_t i = 0; i < plan.newChunkCount; ++i)
    buffers.newChunks.emplace_back(new char[cap]);
  const std::size_t needed = chunks_.size() + plan.newChunkCount;
  if (needed > chunks_.capacity()) chunks_.reserve(std::max(needed, 2 * chunks_.capacity()));
  return buffers;
}

// Writes the planned bytes into the start chunk and the new chunks in place of the
// chunks up to the end chunk, and counts their breaks; the table's starts stay to be
// renumbered. Returns the index of the first chunk after the ones written.
std::size_t ChunkStore::CommitWrite(const WritePlan& plan, WriteBuffers& buffers,
                                    std::string_view bytes, std::string_view moreBytes) noexcept {
  const std::size_t cap = chunkCapacity_;
  const std::size_t k = plan.startChunk;
  // Without a tail, the first byte of the chunk after the write gets a new byte
  // before it, so a break whose LF it is may come or go.
  const bool tailEmpty = plan.tailLength == 0;
  const std::size_t followingBreakBefore =
      (tailEmpty && plan.endChunk + 1 < chunks_.size()) ? CountBreaks(plan.endChunk + 1, 0, 1) : 0;

  // The start chunk's breaks from the write on leave with their bytes; it counts
  // them again once it holds its new bytes.
  Chunk& start = chunks_[k];
  start.breaks -= static_cast<std::uint32_t>(CountBreaks(k, plan.startOffset, start.size));
  if (buffers.grown) {
    start.data = std::move(buffers.grown);
    start.capacity = static_cast<std::uint32_t>(buffers.grownCapacity);
  }
  PieceReader reader(bytes, moreBytes, buffers.tail);
  reader.Take(start.data.get() + plan.startOffset, plan.intoStartChunk);
  start.size = static_cast<std::uint32_t>(plan.startOffset + plan.intoStartChunk);

  // The chunks after it up to the end chunk make way for the new ones.
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1),
                chunks_.begin() + static_cast<std::ptrdiff_t>(plan.endChunk + 1));
  std::size_t left = plan.movedBytes - plan.intoStartChunk;
  for (std::size_t i = 0; i < plan.newChunkCount; ++i) {
    Chunk c;
    const std::size_t n = std::min(left, cap);
    c.data = std::move(buffers.newChunks[i]);
    c.capacity = static_cast<std::uint32_t>(cap);
    c.size = static_cast<std::uint32_t>(n);
    reader.Take(c.data.get(), n);
    left -= n;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1 + i), std::move(c));
  }

  std::size_t firstNew = k + 1;
  if (chunks_[k].size == 0) {  // no chunk stays empty
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k));
    firstNew = k;
  } else {
    chunks_[k].breaks +=
        static_cast<std::uint32_t>(CountBreaks(k, plan.startOffset, chunks_[k].size));
  }
  for (std::size_t i = firstNew; i < firstNew + plan.newChunkCount; ++i) {
    chunks_[i].breaks = static_cast<std::uint32_t>(CountBreaks(i, 0, chunks_[i].size));
  }
  const std::size_t firstUnwritten = firstNew + plan.newChunkCount;
  if (tailEmpty && firstUnwritten < chunks_.size()) {
    chunks_[firstUnwritten].breaks += static_cast<std::uint32_t>(CountBreaks(firstUnwritten, 0, 1));
    chunks_[firstUnwritten].breaks -= static_cast<std::uint32_t>(followingBreakBefore);
  }
  return firstUnwritten;
}

void ChunkStore::RemoveFront(std::size_t length) noexcept {
  if (length == 0 || !Live()) return;
  if (length >= size_) {
    chunks_.clear();
    Renumber(0);
    return;
  }
  const std::size_t k = ChunkIndex(length);
  for (std::size_t i = head_; i < k; ++i) {
    Chunk& dead = chunks_[i];
    dead.data.reset();
    dead.size = dead.capacity = dead.breaks = 0;
  }
  head_ = k;
  // The chunk where the cut falls keeps its bytes after the cut, moved to its front;
  // a break split by the cut is no longer one, so its breaks are counted again. The
  // breaks it gave up count as before it, so the chunks after it keep their numbers.
  Chunk& c = chunks_[k];
  const std::size_t newStart = length + offset_;
  const std::size_t cut = newStart - c.start;
  if (cut > 0) {
    std::memmove(c.data.get(), c.data.get() + cut, c.size - cut);
    c.size = static_cast<std::uint32_t>(c.size - cut);
  }
  const std::size_t breaks = CountBreaks(k, 0, c.size);
  c.start = newStart;
  c.breaksBefore += c.breaks - breaks;
  c.breaks = static_cast<std::uint32_t>(breaks);
  offset_ = c.start;
  breaksOffset_ = c.breaksBefore;
  // It joins the next chunk when they fit together, by moving into that one, so that
  // no entry in the middle of the table has to go.
  if (k + 1 < chunks_.size()) {
    Chunk& next = chunks_[k + 1];
    const std::size_t together = std::size_t{c.size} + next.size;
    if (together <= chunkCapacity_) {
      char* target = next.data.get();
      if (next.capacity < together) target = new (std::nothrow) char[chunkCapacity_];
      if (target != nullptr) {  // joining only saves memory; without room they stay apart
        std::memmove(target + c.size, next.data.get(), next.size);
        std::memcpy(target, c.data.get(), c.size);
        if (target != next.data.get()) {
          next.data.reset(target);
          next.capacity = static_cast<std::uint32_t>(chunkCapacity_);
        }
        next.size = static_cast<std::uint32_t>(together);
        next.breaks += c.breaks;
        next.start = c.start;
        next.breaksBefore = c.breaksBefore;
        c.data.reset();
        c.size = c.capacity = c.breaks = 0;
        ++head_;
      }
    }
  }
  lastChunk_ = head_;
  Renumber(chunks_.size());  // only the totals
  if (head_ >= chunks_.size() - head_) Compact();
}

void ChunkStore::Compact() noexcept {
  chunks_.erase(chunks_.begin(), chunks_.begin() + static_cast<std::ptrdiff_t>(head_));
  lastChunk_ = lastChunk_ >= head_ ? lastChunk_ - head_ : 0;
  head_ = 0;
}

void ChunkStore::Swap(ChunkStore& other) noexcept {
  std::swap(chunkCapacity_, other.chunkCapacity_);
  chunks_.swap(other.chunks_);
  std::swap(head_, other.head_);
  std::swap(offset_, other.offset_);
  std::swap(breaksOffset_, other.breaksOffset_);
  std::swap(size_, other.size_);
  std::swap(breaks_, other.breaks_);
  std::swap(lastChunk_, other.lastChunk_);
}

std::size_t ChunkStore::AllocatedBytes() const {
  std::size_t bytes = chunks_.capacity() * sizeof(Chunk);
  for (const Chunk& c : chunks_)
    bytes += c.capacity;  // dead entries hold none
  return bytes;
}

void ChunkStore::Check() const {
  if (head_ > chunks_.size()) Broken("the dead head passes the table's end");
  if (!Live() && (head_ != 0 || offset_ != 0 || breaksOffset_ != 0))
    Broken("an empty store keeps a dead head or offsets");
  for (std::size_t k = 0; k < head_; ++k) {
    if (chunks_[k].data != nullptr || chunks_[k].capacity != 0)
      Broken(k, "is dead but holds memory");
  }
  std::size_t start = offset_;
  std::size_t breaksBefore = breaksOffset_;
  for (std::size_t k = head_; k < chunks_.size(); ++k) {
    const Chunk& c = chunks_[k];
    if (c.size == 0) Broken(k, "is empty");
    if (c.data == nullptr || c.size > c.capacity) Broken(k, "holds more than its buffer");
    if (c.capacity > chunkCapacity_) Broken(k, "has a buffer above the chunk capacity");
    if (c.start != start)
      Broken(k, "starts at " + std::to_string(c.start) + ", not " + std::to_string(start));
    if (c.breaksBefore != breaksBefore)
      Broken(k, "has " + std::to_string(c.breaksBefore) + " breaks before it, not " +
                    std::to_string(breaksBefore));
    const std::size_t breaks = CountBreaks(k, 0, c.size);
    if (c.breaks != breaks)
      Broken(k, "counts " + std::to_string(c.breaks) + " breaks, not " + std::to_string(breaks));
    if (k > head_ && std::size_t{chunks_[k - 1].size} + c.size <= chunkCapacity_)
      Broken(k, "fits in one chunk with the chunk before");
    start += c.size;
    breaksBefore += breaks;
  }
  if (size_ != start - offset_)
    Broken("size " + std::to_string(size_) + ", not " + std::to_string(start - offset_));
  if (breaks_ != breaksBefore - breaksOffset_)
    Broken("break count " + std::to_string(breaks_) + ", not " +
           std::to_string(breaksBefore - breaksOffset_));
}

}  // namespace tarsimo::textedit
