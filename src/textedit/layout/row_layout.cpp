#include "textedit/layout/row_layout.h"

#include <algorithm>
#include <bit>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/char_width.h"
#include "common/encoding.h"

namespace tarsimo::textedit {

namespace {

bool Printable(unsigned char b) {
  return static_cast<unsigned char>(b - 0x20) <= 0x5E;
}

// How many bytes of printable ASCII data[0..n) starts with: the common case, looked
// at sixteen bytes at a time where the processor can compare them at once.
std::size_t PrintableRun(const unsigned char* data, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Shifted by 0x60, the printable bytes 0x20..0x7E are the signed bytes below -33.
  const __m128i shift = _mm_set1_epi8(0x60);
  const __m128i bound = _mm_set1_epi8(-33);
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto printable =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(bytes, shift), bound)));
    if (printable != 0xFFFF) return i + static_cast<std::size_t>(std::countr_one(printable));
  }
#endif
  while (i < n && Printable(data[i]))
    ++i;
  return i;
}

// The cell of the character above 0x7F that starts at data[i] of data[0..n), in an
// encoding other than code page 936.
void WideCell(Encoding encoding, const unsigned char* data, std::size_t i, std::size_t n,
              CellKind* kind, std::uint8_t* bytes, int* wide) {
  const unsigned char b = data[i];
  if (encoding == Encoding::kLatin1) {
    *kind = b < 0xA0 ? CellKind::Control : CellKind::Char;
    return;
  }
  const std::size_t length = utf8::SequenceLength(data, n, i);
  if (length == 0) {
    *kind = CellKind::NoChar;
    return;
  }
  const char32_t c = utf8::CodePoint(data + i, length);
  *bytes = static_cast<std::uint8_t>(length);
  if (c < 0xA0) {
    *kind = CellKind::Control;  // C1 control characters
  } else if (IsDoubleWidth(c)) {
    *kind = CellKind::Wide;
    *wide = 2;
  } else {
    *kind = CellKind::Char;
  }
}

// Room for `needed` checkpoints before any of them changes, growing geometrically.
template <class Vector>
void ReserveCheckpoints(Vector& checkpoints, std::size_t needed) {
  if (needed > checkpoints.capacity())
    checkpoints.reserve(std::max(needed, 2 * checkpoints.capacity()));
}

}  // namespace

RowScan ScanRow(ByteReader& reader, std::size_t start, int width, std::vector<RowCell>* cells) {
  // A row holds at most `width` cells of at most kMaxCellBytes bytes each and a break
  // of two; with the look-ahead of one character the whole decision lies in this
  // piece, which is shorter only where the text ends.
  const Encoding encoding = reader.Model().GetEncoding();
  const std::size_t cellBytes = encoding == Encoding::kUtf8 ? kMaxCellBytes : 1;
  const std::string_view piece =
      reader.Contiguous(start, static_cast<std::size_t>(width) * cellBytes + 3);
  const auto* data = reinterpret_cast<const unsigned char*>(piece.data());
  const std::size_t n = piece.size();
  int column = 0;
  std::size_t i = 0;
  for (;;) {
    if (!cells) {  // runs of printable ASCII, one cell each
      const std::size_t room = std::min(n, i + static_cast<std::size_t>(width - column));
      const std::size_t run = PrintableRun(data + i, room - i);
      i += run;
      column += static_cast<int>(run);
    }
    if (i >= n) return {start + i, true};
    const unsigned char b = data[i];
    if (b == '\r' || b == '\n') {
      const std::uint8_t bytes = (b == '\r' && i + 1 < n && data[i + 1] == '\n') ? 2 : 1;
      if (cells) cells->push_back({start + i, CellKind::Break, bytes, column, 0});
      return {start + i + bytes, false};
    }
    CellKind kind = CellKind::Text;
    std::uint8_t bytes = 1;
    int wide = 1;
    if (b == '\t') {
      kind = CellKind::Tab;
      wide = std::min(8 - column % 8, width - column);
    } else if (b < 0x20 || b == 0x7F) {
      kind = CellKind::Control;
    } else if (b >= 0x80 && encoding != Encoding::kGb18030) {
      WideCell(encoding, data, i, n, &kind, &bytes, &wide);
    } else if (b >= 0x80) {
      if (cp936::IsLeadByte(b) && i + 1 < n && cp936::IsTrailByte(data[i + 1])) {
        kind = CellKind::Wide;
        bytes = 2;
        wide = 2;
      } else {
        kind = b == cp936::kEuroSign ? CellKind::Euro : CellKind::NoChar;
      }
    }
    if (wide <= 0 || column + wide > width) return {start + i, false};
    if (cells) cells->push_back({start + i, kind, bytes, column, wide});
    column += wide;
    i += bytes;
  }
}

void RowLayout::SetWidth(const ByteTextModel& model, int columns) {
  columns = std::clamp(columns, kMinWidth, kMaxWidth);
  if (columns == width_ && !measuring_) return;
  width_ = columns;
  Rebuild(model);
}

void RowLayout::Rebuild(const ByteTextModel& model) {
  checkpoints_.assign(1, {0, 0});
  rowCount_ = 1;
  measuring_ = false;
  TextChanged(model, 0, 0, model.Size());
}

void RowLayout::StartMeasuring(const ByteTextModel& model, int columns) {
  width_ = std::clamp(columns, kMinWidth, kMaxWidth);
  checkpoints_.resize(1);
  checkpoints_.front() = {0, 0};
  measuring_ = true;
  measured_ = 0;
  measuredRow_ = 0;
  CountEstimatedRows(model);
}

bool RowLayout::MeasureSome(const ByteTextModel& model, std::size_t bytes) {
  if (!measuring_) return true;
  ByteReader reader(model);
  Checkpoint last = checkpoints_.back();
  std::size_t start = measured_;
  std::uint64_t row = measuredRow_;
  const std::size_t span = std::min(bytes, model.Size() - start);
  const std::size_t until = start + span;
  ReserveCheckpoints(checkpoints_, checkpoints_.size() + span / kCheckpointBytes + 1);
  for (;;) {
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last) {
      measuring_ = false;
      rowCount_ = row + 1;
      return true;
    }
    start = scan.end;
    ++row;
    if (row - last.row >= kCheckpointRows && start - last.position >= kCheckpointBytes) {
      last = {start, row};
      checkpoints_.push_back(last);
    }
    if (start >= until) break;
  }
  measured_ = start;
  measuredRow_ = row;
  CountEstimatedRows(model);
  return false;
}

void RowLayout::TextChanged(const ByteTextModel& model, std::size_t position, std::size_t removed,
                            std::size_t inserted, std::size_t rescanLimit) {
  // The last checkpoint whose row cannot have looked at a changed byte: the row before
  // a row start looks at the character there, and at the LF after a CR.
  const std::size_t lookAhead = model.GetEncoding() == Encoding::kUtf8 ? kMaxCellBytes : 2;
  // A change past the measured part leaves every measured row as it was.
  if (measuring_ && position >= measured_ + lookAhead) {
    CountEstimatedRows(model);
    return;
  }
  const std::size_t safe = position >= lookAhead ? position - lookAhead : 0;
  auto after =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), safe,
                       [](std::size_t pos, const Checkpoint& c) { return pos < c.position; });
  const std::size_t keep = static_cast<std::size_t>(std::distance(checkpoints_.begin(), after));
  // Old checkpoints at or after the first unchanged byte may meet the new rows again.
  auto firstCandidate = std::lower_bound(
      checkpoints_.begin() + static_cast<std::ptrdiff_t>(keep), checkpoints_.end(),
      position + removed, [](const Checkpoint& c, std::size_t pos) { return c.position < pos; });
  std::size_t candidate =
      static_cast<std::size_t>(std::distance(checkpoints_.begin(), firstCandidate));
  const std::size_t candidateEnd = checkpoints_.size();
  auto moved = [&](std::size_t i) { return checkpoints_[i].position - removed + inserted; };
  const std::size_t changedEnd = position + inserted;
  // Where the measured part ends in the new text.
  const std::size_t measuredEnd =
      measured_ >= position + removed ? measured_ - removed + inserted : changedEnd;

  ByteReader reader(model);
  Checkpoint last = checkpoints_[keep - 1];
  std::size_t start = last.position;
  std::uint64_t row = last.row;
  std::vector<Checkpoint> fresh;
  const auto keepFresh = [&] {
    ReserveCheckpoints(checkpoints_, keep + fresh.size());
    checkpoints_.resize(keep);
    checkpoints_.insert(checkpoints_.end(), fresh.begin(), fresh.end());
  };
  for (;;) {
    while (candidate < candidateEnd && moved(candidate) < start)
      ++candidate;
    if (candidate < candidateEnd && moved(candidate) == start && start >= changedEnd) {
      // The new rows meet the old ones here: keep the old rows from this point, shifted.
      // A checkpoint just made at this very row start is the old one, moved.
      if (!fresh.empty() && fresh.back().position == start) fresh.pop_back();
      ReserveCheckpoints(checkpoints_, checkpoints_.size() - (candidate - keep) + fresh.size());
      const std::uint64_t oldRow = checkpoints_[candidate].row;
      for (std::size_t i = candidate; i < candidateEnd; ++i) {
        checkpoints_[i].position = moved(i);
        checkpoints_[i].row = checkpoints_[i].row - oldRow + row;
      }
      checkpoints_.erase(checkpoints_.begin() + static_cast<std::ptrdiff_t>(keep),
                         checkpoints_.begin() + static_cast<std::ptrdiff_t>(candidate));
      checkpoints_.insert(checkpoints_.begin() + static_cast<std::ptrdiff_t>(keep), fresh.begin(),
                          fresh.end());
      if (measuring_) {
        measured_ = measuredEnd;
        measuredRow_ = measuredRow_ - oldRow + row;
        CountEstimatedRows(model);
      } else {
        rowCount_ = rowCount_ - oldRow + row;
      }
      return;
    }
    // The new rows reach the part still to measure, or the rescan has gone far enough:
    // the rest is measured later.
    if (start >= changedEnd &&
        ((measuring_ && start >= measuredEnd) || start - changedEnd > rescanLimit)) {
      keepFresh();
      measuring_ = true;
      measured_ = start;
      measuredRow_ = row;
      CountEstimatedRows(model);
      return;
    }
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last) break;
    start = scan.end;
    ++row;
    if (row - last.row >= kCheckpointRows && start - last.position >= kCheckpointBytes) {
      last = {start, row};
      fresh.push_back(last);
    }
  }
  keepFresh();
  measuring_ = false;
  rowCount_ = row + 1;
}

double RowLayout::BlockBytes() const {
  // The measured part's mean row length once it is long enough to tell.
  constexpr std::uint64_t kEnoughRows = 1024;
  const double perRow = measuredRow_ >= kEnoughRows
                            ? static_cast<double>(measured_) / static_cast<double>(measuredRow_)
                            : static_cast<double>(width_);
  return static_cast<double>(kBlockRows) * std::max(perRow, 1.0);
}

std::size_t RowLayout::BlockStart(ByteReader& reader, std::uint64_t block) const {
  const double length = BlockBytes();
  const double guess = static_cast<double>(measured_) + static_cast<double>(block) * length;
  const std::size_t size = reader.Size();
  const std::size_t p = guess >= static_cast<double>(size) ? size : static_cast<std::size_t>(guess);
  if (block == 0 || p <= measured_) return measured_;
  // Blocks never start more than half a block early, so that they keep their order.
  constexpr std::size_t kLookBack = 4096;
  const std::size_t reach =
      std::min({kLookBack, static_cast<std::size_t>(length / 2), p - measured_});
  const std::string_view piece = reader.Contiguous(p - reach, reach + 1);
  for (std::size_t i = reach; i > 0; --i) {
    const char b = piece[i - 1];
    if (b == '\n' || (b == '\r' && (i >= piece.size() || piece[i] != '\n'))) {
      // The last row start of that line at or before the guess.
      std::size_t start = p - reach + i;
      for (;;) {
        const RowScan scan = ScanRow(reader, start, width_, nullptr);
        if (scan.last || scan.end > p) return start;
        start = scan.end;
      }
    }
  }
  // In a long line: a whole number of full rows after the measured part, on a
  // character boundary.
  const std::size_t rowed = p - (p - measured_) % static_cast<std::size_t>(width_);
  const std::size_t start = p - rowed <= reach ? rowed : p;
  const ByteTextModel& model = reader.Model();
  if (start >= model.Size() || model.IsCharBoundary(start)) return start;
  return std::max(measured_, model.PrevCharBoundary(start));
}

std::size_t RowLayout::EstimatedRowStart(ByteReader& reader, std::uint64_t row) const {
  const std::uint64_t offset = row - measuredRow_;
  const std::uint64_t block = offset / kBlockRows;
  std::size_t start = BlockStart(reader, block);
  for (std::uint64_t r = block * kBlockRows; r < offset; ++r) {
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last) break;
    start = scan.end;
  }
  return start;
}

std::uint64_t RowLayout::EstimatedRowOf(ByteReader& reader, std::size_t position) const {
  std::uint64_t block =
      static_cast<std::uint64_t>(static_cast<double>(position - measured_) / BlockBytes());
  std::size_t start = BlockStart(reader, block);
  while (block > 0 && start > position)
    start = BlockStart(reader, --block);
  std::uint64_t row = measuredRow_ + block * kBlockRows;
  for (;;) {
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last || scan.end > position) return row;
    start = scan.end;
    ++row;
  }
}

void RowLayout::CountEstimatedRows(const ByteTextModel& model) {
  ByteReader reader(model);
  rowCount_ = EstimatedRowOf(reader, model.Size()) + 1;
}

void RowLayout::ForgetCheckpoints(const ByteTextModel& model) noexcept {
  checkpoints_.resize(1);  // never empty: shrinking allocates nothing
  checkpoints_.front() = {0, 0};
  measuring_ = false;
  ByteReader reader(model);
  std::size_t start = 0;
  std::uint64_t row = 0;
  for (;;) {
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last) break;
    start = scan.end;
    ++row;
  }
  rowCount_ = row + 1;
}

std::size_t RowLayout::RowStart(const ByteTextModel& model, std::uint64_t row) const {
  row = std::min(row, rowCount_ - 1);
  ByteReader reader(model);
  if (measuring_ && row > measuredRow_) return EstimatedRowStart(reader, row);
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), row,
                             [](std::uint64_t r, const Checkpoint& c) { return r < c.row; });
  const Checkpoint& from = *std::prev(it);
  std::size_t start = from.position;
  for (std::uint64_t r = from.row; r < row; ++r) {
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last) break;
    start = scan.end;
  }
  return start;
}

std::string RowLayout::Check(const ByteTextModel& model) const {
  if (width_ < kMinWidth || width_ > kMaxWidth) return "width " + std::to_string(width_);
  if (checkpoints_.empty() || checkpoints_.front().position != 0 || checkpoints_.front().row != 0)
    return "the first checkpoint is not at the text's start";
  ByteReader reader(model);
  for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
    const Checkpoint& from = checkpoints_[i];
    const Checkpoint* to = i + 1 < checkpoints_.size() ? &checkpoints_[i + 1] : nullptr;
    const auto next = [&] {
      return "checkpoint " + std::to_string(i + 1) + " (position " + std::to_string(to->position) +
             ", row " + std::to_string(to->row) + ")";
    };
    if (to) {
      if (to->position <= from.position || to->row <= from.row)
        return next() + " is not after the one before it";
      if (to->position > model.Size()) return next() + " is past the text";
    }
    // The rows from this checkpoint to the next one, or to the end of the text.
    std::size_t start = from.position;
    std::uint64_t row = from.row;
    while (to ? start < to->position : !measuring_ || start < measured_) {
      const RowScan scan = ScanRow(reader, start, width_, nullptr);
      if (scan.last) break;
      start = scan.end;
      ++row;
    }
    if (!to && measuring_) {
      if (start != measured_ || row != measuredRow_)
        return "the measured part ends at position " + std::to_string(measured_) + ", row " +
               std::to_string(measuredRow_) + ", its rows reach position " + std::to_string(start) +
               " at row " + std::to_string(row);
      if (measured_ > model.Size() || rowCount_ <= measuredRow_)
        return "the measured part reaches past the rows";
      break;
    }
    if (to && (start != to->position || row != to->row))
      return next() + " is no row start: the rows reach position " + std::to_string(start) +
             " at row " + std::to_string(row);
    if (!to && row + 1 != rowCount_)
      return "the row count is " + std::to_string(rowCount_) + ", the text has " +
             std::to_string(row + 1) + " rows";
  }
  return {};
}

std::uint64_t RowLayout::RowOfPosition(const ByteTextModel& model, std::size_t position) const {
  if (measuring_ && position >= measured_) {
    ByteReader reader(model);
    return std::min(EstimatedRowOf(reader, position), rowCount_ - 1);
  }
  auto it = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), position,
                             [](std::size_t pos, const Checkpoint& c) { return pos < c.position; });
  const Checkpoint& from = *std::prev(it);
  ByteReader reader(model);
  std::size_t start = from.position;
  std::uint64_t row = from.row;
  for (;;) {
    const RowScan scan = ScanRow(reader, start, width_, nullptr);
    if (scan.last || scan.end > position) return row;
    start = scan.end;
    ++row;
  }
}

}  // namespace tarsimo::textedit
