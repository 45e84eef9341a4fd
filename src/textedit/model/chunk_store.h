#pragma once
// The byte store of the text model: the bytes, kept in chunks, and where their CR LF
// breaks are.
//
// - Each chunk holds at most `chunkCapacity` bytes in its own allocation; no chunk
//   is empty. A table keeps, per chunk, its start position, the number of breaks
//   before it and the number in it. A break counts in the chunk that holds its LF,
//   also when its CR ends the chunk before.
// - A write fills the chunk where it starts up to capacity and goes on in new full
//   chunks; only the bytes after the write in that chunk (at most one chunk) move.
//   So appending at the end, or just before a final break, costs the bytes
//   appended, and appended text fills its chunks completely. After every write,
//   neighbouring chunks that fit together are joined, so that after edits any two
//   neighbours hold more than one chunk's worth.
// - Finding the chunk of a position or of a break is a binary search in the table;
//   the break itself is then found by scanning that one chunk.
// - Replace gives the strong guarantee: everything it allocates is allocated before
//   the store changes.
// - Removing a prefix (RemoveFront) frees the chunks it empties and moves the bytes
//   left in the chunk where it ends to that chunk's front, then joins that chunk
//   with the next when they fit; it allocates nothing and never fails. The table
//   keeps the emptied chunks' entries as a dead head until they are as many as the
//   live ones (or a write needs their room), and counts starts and breaks from
//   where the live text begins, so nothing after the cut is renumbered: a removal
//   costs the chunks it frees plus at most two chunks' bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarsimo::textedit {

class ChunkStore {
 public:
  static constexpr std::size_t kDefaultChunkCapacity = 16 * 1024;

  explicit ChunkStore(std::size_t chunkCapacity = kDefaultChunkCapacity);

  std::size_t Size() const { return size_; }
  std::size_t BreakCount() const { return breaks_; }
  unsigned char ByteAt(std::size_t p) const;  // p < Size()
  // The contiguous bytes from p (< Size()) to the end of the chunk that holds p.
  std::string_view PieceAt(std::size_t p) const;
  // How many of the bytes right before p, going back no further than `limit`, are
  // in the lead-byte range of code page 936.
  std::size_t LeadRunBefore(std::size_t p, std::size_t limit) const;
  // Position of the LF of break j (< BreakCount()).
  std::size_t BreakLf(std::size_t j) const;
  // Number of breaks whose LF lies before p.
  std::size_t BreaksBefore(std::size_t p) const;
  // Replaces [position, position + length) by `bytes` followed by `moreBytes`;
  // std::out_of_range for a range past the end. Neither may point into the store.
  void Replace(std::size_t position, std::size_t length, std::string_view bytes,
               std::string_view moreBytes = {});
  // Removes [0, min(length, Size())).
  void RemoveFront(std::size_t length) noexcept;
  void Swap(ChunkStore& other) noexcept;

  // Throws std::logic_error naming the first broken invariant: a dead entry of the
  // table's head still holding memory, a chunk empty or over its capacity, the
  // table's starts or break counts disagreeing with the bytes,
  // Size() or BreakCount() not the sum over the chunks, two neighbours that fit in one
  // chunk. Reads every byte: for tests and fuzzing. A join is left out when it finds
  // no memory (joining only saves memory), so after a failed allocation the last rule
  // may not hold.
  void Check() const;

  // Bytes allocated for the chunks and the table, and the number of chunks.
  std::size_t AllocatedBytes() const;
  std::size_t ChunkCount() const { return chunks_.size() - head_; }

 private:
  // A chunk's start and the breaks before it count from the first byte the store
  // ever held: position p of the text is stream position p + offset_.
  struct Chunk {
    std::unique_ptr<char[]> data;
    std::size_t start = 0;         // stream position of its first byte
    std::size_t breaksBefore = 0;  // breaks before it in the stream
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
    std::uint32_t breaks = 0;  // breaks whose LF it holds
  };

  struct WritePlan;                    // where a write goes
  struct WriteBuffers;                 // what it allocates before the store changes
  friend struct ChunkStoreCorruption;  // tests break the store to see Check() notice

  std::size_t ChunkIndex(std::size_t p) const;  // the chunk holding byte p < Size()
  std::size_t StartOf(std::size_t k) const { return chunks_[k].start - offset_; }
  bool Live() const { return head_ < chunks_.size(); }
  // Drops the dead head of the table (no allocation).
  void Compact() noexcept;
  // Breaks whose LF lies at an offset in [from, to) of chunk k.
  std::size_t CountBreaks(std::size_t k, std::size_t from, std::size_t to) const;
  // A write into the empty store is built aside and taken at once. Any other is
  // planned, allocated for, committed (nothing fails from there on), and the chunks
  // from the one before it are renumbered and joined.
  void FillEmpty(std::string_view bytes, std::string_view moreBytes);
  WritePlan PlanWrite(std::size_t position, std::size_t length, std::size_t written) const;
  WriteBuffers AllocateFor(const WritePlan& plan);
  std::size_t CommitWrite(const WritePlan& plan, WriteBuffers& buffers, std::string_view bytes,
                          std::string_view moreBytes) noexcept;
  void Renumber(std::size_t from) noexcept;
  void JoinNeighbours(std::size_t first, std::size_t last) noexcept;

  std::size_t chunkCapacity_;
  std::vector<Chunk> chunks_;
  std::size_t head_ = 0;          // entries before it are dead: their chunks were removed
  std::size_t offset_ = 0;        // stream position of the text's first byte
  std::size_t breaksOffset_ = 0;  // breaks of the stream before the text
  std::size_t size_ = 0;
  std::size_t breaks_ = 0;
  mutable std::size_t lastChunk_ = 0;  // where the last lookup ended: reads go forward
};

}  // namespace tarsimo::textedit
