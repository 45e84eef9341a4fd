#include "textedit/model/chunk_store.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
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

}  // namespace

ChunkStore::ChunkStore(std::size_t chunkCapacity)
    : chunkCapacity_(std::clamp<std::size_t>(chunkCapacity, 4, std::size_t{1} << 30)) {}

std::size_t ChunkStore::ChunkIndex(std::size_t p) const {
  const std::size_t n = chunks_.size();
  for (std::size_t k = lastChunk_; k < n && k < lastChunk_ + 2; ++k) {
    if (p >= chunks_[k].start && p - chunks_[k].start < chunks_[k].size) return lastChunk_ = k;
  }
  const auto it = std::upper_bound(chunks_.begin(), chunks_.end(), p,
                                   [](std::size_t q, const Chunk& c) { return q < c.start; });
  return lastChunk_ = static_cast<std::size_t>(it - chunks_.begin()) - 1;
}

unsigned char ChunkStore::ByteAt(std::size_t p) const {
  const Chunk& c = chunks_[ChunkIndex(p)];
  return static_cast<unsigned char>(c.data[p - c.start]);
}

std::string_view ChunkStore::PieceAt(std::size_t p) const {
  const Chunk& c = chunks_[ChunkIndex(p)];
  const std::size_t offset = p - c.start;
  return {c.data.get() + offset, c.size - offset};
}

std::size_t ChunkStore::LeadRunBefore(std::size_t p, std::size_t limit) const {
  std::size_t q = p;
  while (q > limit) {
    const std::size_t k = ChunkIndex(q - 1);
    const Chunk& c = chunks_[k];
    const auto* d = reinterpret_cast<const unsigned char*>(c.data.get());
    const std::size_t stop = std::max(limit, c.start);
    while (q > stop && cp936::IsLeadByte(d[q - 1 - c.start]))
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
    const char before = q > 0   ? d[q - 1]
                        : k > 0 ? chunks_[k - 1].data[chunks_[k - 1].size - 1]
                                : '\0';
    if (before == '\r') ++count;
    from = q + 1;
  }
  return count;
}

std::size_t ChunkStore::BreakLf(std::size_t j) const {
  const auto it =
      std::upper_bound(chunks_.begin(), chunks_.end(), j,
                       [](std::size_t q, const Chunk& c) { return q < c.breaksBefore; });
  const std::size_t k = static_cast<std::size_t>(it - chunks_.begin()) - 1;
  const Chunk& c = chunks_[k];
  std::size_t wanted = j - c.breaksBefore;
  const char* d = c.data.get();
  std::size_t from = 0;
  for (;;) {
    const auto* hit = static_cast<const char*>(std::memchr(d + from, '\n', c.size - from));
    const std::size_t q = static_cast<std::size_t>(hit - d);
    const char before = q > 0   ? d[q - 1]
                        : k > 0 ? chunks_[k - 1].data[chunks_[k - 1].size - 1]
                                : '\0';
    if (before == '\r') {
      if (wanted == 0) return c.start + q;
      --wanted;
    }
    from = q + 1;
  }
}

std::size_t ChunkStore::BreaksBefore(std::size_t p) const {
  if (p == 0) return 0;
  if (p >= size_) return breaks_;
  const std::size_t k = ChunkIndex(p);
  return chunks_[k].breaksBefore + CountBreaks(k, 0, p - chunks_[k].start);
}

void ChunkStore::Renumber(std::size_t from) noexcept {
  for (std::size_t k = from; k < chunks_.size(); ++k) {
    if (k == 0) {
      chunks_[k].start = 0;
      chunks_[k].breaksBefore = 0;
    } else {
      const Chunk& before = chunks_[k - 1];
      chunks_[k].start = before.start + before.size;
      chunks_[k].breaksBefore = before.breaksBefore + before.breaks;
    }
  }
  if (chunks_.empty()) {
    size_ = breaks_ = 0;
  } else {
    size_ = chunks_.back().start + chunks_.back().size;
    breaks_ = chunks_.back().breaksBefore + chunks_.back().breaks;
  }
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

void ChunkStore::Replace(std::size_t p, std::size_t r, std::string_view a, std::string_view b) {
  if (p > size_ || r > size_ - p) throw std::out_of_range("ChunkStore::Replace");
  const std::size_t written = a.size() + b.size();
  if (r == 0 && written == 0) return;
  const std::size_t cap = chunkCapacity_;

  if (chunks_.empty()) {
    std::vector<Chunk> fresh;
    fresh.reserve((written + cap - 1) / cap);
    PieceReader reader(a, b, {});
    for (std::size_t left = written; left > 0;) {
      const std::size_t n = std::min(left, cap);
      const std::size_t capacity = written <= cap ? std::max<std::size_t>(n, 64) : cap;
      Chunk c;
      c.data.reset(new char[std::min(capacity, cap)]);
      c.capacity = static_cast<std::uint32_t>(std::min(capacity, cap));
      c.size = static_cast<std::uint32_t>(n);
      reader.Take(c.data.get(), n);
      fresh.push_back(std::move(c));
      left -= n;
    }
    chunks_.swap(fresh);
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
      chunks_[k].breaks = static_cast<std::uint32_t>(CountBreaks(k, 0, chunks_[k].size));
    }
    Renumber(0);
    return;
  }

  // The write starts at offset o of chunk k; at a chunk's start it goes to the end
  // of the chunk before, so that nothing after it has to move.
  std::size_t k;
  std::size_t o;
  if (p == size_) {
    k = chunks_.size() - 1;
    o = chunks_[k].size;
  } else {
    k = ChunkIndex(p);
    o = p - chunks_[k].start;
    if (o == 0 && k > 0) {
      --k;
      o = chunks_[k].size;
    }
  }
  // The bytes after the replaced range that share its last chunk m move with it.
  const std::size_t m = r > 0 ? ChunkIndex(p + r - 1) : k;
  const std::size_t tailOffset = p + r - chunks_[m].start;
  const std::size_t tailLength = chunks_[m].size - tailOffset;
  const std::size_t total = written + tailLength;
  // What is written fills chunk k and goes on in new chunks. When the written bytes
  // fit but the bytes after them do not, those bytes get a chunk of their own, so
  // that typing on at the same place finds room in chunk k.
  const std::size_t intoK =
      (written <= cap - o && total > cap - o) ? written : std::min(total, cap - o);
  const std::size_t newChunks = (total - intoK + cap - 1) / cap;

  // Everything that can fail, before anything changes.
  std::unique_ptr<char[]> grown;
  std::size_t grownCapacity = 0;
  if (o + intoK > chunks_[k].capacity) {
    grownCapacity =
        std::min(cap, std::max({o + intoK, std::size_t{2} * chunks_[k].capacity, std::size_t{64}}));
    grown.reset(new char[grownCapacity]);
    std::memcpy(grown.get(), chunks_[k].data.get(), o);
  }
  const std::string tail(chunks_[m].data.get() + tailOffset, tailLength);
  std::vector<std::unique_ptr<char[]>> buffers;
  buffers.reserve(newChunks);
  for (std::size_t i = 0; i < newChunks; ++i)
    buffers.emplace_back(new char[cap]);
  const std::size_t needed = chunks_.size() + newChunks;
  if (needed > chunks_.capacity()) chunks_.reserve(std::max(needed, 2 * chunks_.capacity()));

  // From here on nothing fails.
  const bool tailEmpty = tailLength == 0;
  const std::size_t nextOld = (tailEmpty && m + 1 < chunks_.size()) ? CountBreaks(m + 1, 0, 1) : 0;
  Chunk& target = chunks_[k];
  target.breaks -= static_cast<std::uint32_t>(CountBreaks(k, o, target.size));
  if (grown) {
    target.data = std::move(grown);
    target.capacity = static_cast<std::uint32_t>(grownCapacity);
  }
  PieceReader reader(a, b, tail);
  reader.Take(target.data.get() + o, intoK);
  target.size = static_cast<std::uint32_t>(o + intoK);
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(k + 1),
                chunks_.begin() + static_cast<std::ptrdiff_t>(m + 1));
  std::size_t left = total - intoK;
  for (std::size_t i = 0; i < newChunks; ++i) {
    Chunk c;
    const std::size_t n = std::min(left, cap);
    c.data = std::move(buffers[i]);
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
    chunks_[k].breaks += static_cast<std::uint32_t>(CountBreaks(k, o, chunks_[k].size));
  }
  for (std::size_t i = firstNew; i < firstNew + newChunks; ++i) {
    chunks_[i].breaks = static_cast<std::uint32_t>(CountBreaks(i, 0, chunks_[i].size));
  }
  const std::size_t after = firstNew + newChunks;  // the first chunk not written
  if (tailEmpty && after < chunks_.size()) {
    chunks_[after].breaks += static_cast<std::uint32_t>(CountBreaks(after, 0, 1));
    chunks_[after].breaks -= static_cast<std::uint32_t>(nextOld);
  }
  const std::size_t first = k > 0 ? k - 1 : 0;
  Renumber(first);
  JoinNeighbours(first, after);
}

void ChunkStore::Swap(ChunkStore& other) noexcept {
  std::swap(chunkCapacity_, other.chunkCapacity_);
  chunks_.swap(other.chunks_);
  std::swap(size_, other.size_);
  std::swap(breaks_, other.breaks_);
  std::swap(lastChunk_, other.lastChunk_);
}

std::size_t ChunkStore::AllocatedBytes() const {
  std::size_t bytes = chunks_.capacity() * sizeof(Chunk);
  for (const Chunk& c : chunks_)
    bytes += c.capacity;
  return bytes;
}

}  // namespace tarsimo::textedit
