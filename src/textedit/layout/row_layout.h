#pragma once
// The display rows of the byte text edit.
//
// Principles of operation
// - The view is a grid of cells. Scanning a row from its first byte: CR LF, a lone CR
//   and a lone LF end the row (they take no cell); a tab reaches the next multiple of
//   8 columns (or the end of the row); a double-width character (every double-byte
//   character of code page 936, and in UTF-8 those of East Asian Width Wide or
//   Fullwidth) takes two cells and moves whole to the next row when only one cell is
//   left; every other character, and every byte that forms none, takes one cell. A
//   row that has no room for the next character ends before it (wrap).
// - Characters are read in the model's encoding (encoding.h).
// - Where rows start depends only on the bytes from the row start on (with one
//   character of look-ahead), so rows are rebuilt from a known row start after any
//   change.
// - Only a sparse list of checkpoints is kept: (position, row) of a row start at
//   least kCheckpointRows rows and kCheckpointBytes bytes after the previous one. Any
//   row start is found from the nearest checkpoint by scanning a bounded number of
//   bytes, so memory stays a small fraction of the text and a lookup costs about
//   kCheckpointRows rows or kCheckpointBytes bytes, whatever the text's size.
// - After a change the rows are rescanned from the last checkpoint at least two bytes
//   before it, until a new row start meets an old checkpoint (moved by the change)
//   past the changed bytes: from there the old rows hold again, shifted. Appending at
//   the end thus costs the appended bytes plus a bounded rescan. An edit inside one
//   long wrapped line rescans the rest of that line, up to a limit the caller gives.
// - A change of width rebuilds the list in one pass over the text, or (StartMeasuring)
//   leaves the rows to be measured from the text's start a slice at a time. A rescan
//   that reaches its limit leaves the rest of the text to be measured the same way.
// - While rows are left to measure, those past the measured part are estimated: in
//   blocks of kBlockRows rows of the measured part's mean length, each block starting
//   at a line start or, in a long line, a whole number of rows after the measured
//   part, and its rows found by scanning from there. The estimate is exact for lines
//   and for long lines of single-cell characters; otherwise a few rows may show
//   twice or shift until they are measured.
// - Plain C++: the rows are tested without a display.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "textedit/layout/byte_reader.h"

namespace tarsimo::textedit {

enum class CellKind : std::uint8_t {
  Text,     // printable ASCII, one cell
  Wide,     // a double-width character, two cells
  Char,     // another character above ASCII (UTF-8, Latin-1), one cell
  Tab,      // blank up to the next tab stop
  Euro,     // 0x80, the euro sign: a single-byte character, one cell
  Control,  // a control byte (or C1 control character), shown as a symbol in one cell
  NoChar,   // a byte that forms no character, shown as a symbol in one cell
  Break,    // CR LF, lone CR or lone LF: ends the row, no cell
};

struct RowCell {
  std::size_t position;
  CellKind kind;
  std::uint8_t bytes;
  int column;
  int cells;
};

struct RowScan {
  std::size_t end;  // the position after the row (the next row's start)
  bool last;        // the row runs to the end of the text without a break or wrap
};

// Scans the row that starts at `start`; appends its cells to `cells` when given.
// The most bytes one cell can hold (a UTF-8 character of one cell).
inline constexpr std::size_t kMaxCellBytes = 4;

RowScan ScanRow(ByteReader& reader, std::size_t start, int width, std::vector<RowCell>* cells);

class RowLayout {
 public:
  static constexpr std::uint64_t kCheckpointRows = 16;
  static constexpr std::size_t kCheckpointBytes = 4096;
  static constexpr int kMinWidth = 2;
  static constexpr int kMaxWidth = 4096;
  static constexpr std::uint64_t kBlockRows = 256;
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // Columns per row (kMinWidth to kMaxWidth); rebuilds all rows when it changes.
  void SetWidth(const ByteTextModel& model, int columns);
  int Width() const { return width_; }

  void Rebuild(const ByteTextModel& model);
  // A new width whose rows are measured later, by MeasureSome.
  void StartMeasuring(const ByteTextModel& model, int columns);
  bool Measuring() const { return measuring_; }
  // Measures the rows of at least `bytes` more of the text; true once all are
  // measured. Throws std::bad_alloc with the rows unchanged.
  bool MeasureSome(const ByteTextModel& model, std::size_t bytes);
  // `removed` bytes at `position` became `inserted` bytes; the model holds the new text.
  // A rescan that passes `rescanLimit` bytes after the new bytes leaves the rest to
  // MeasureSome. Throws std::bad_alloc with the rows unchanged (then call
  // ForgetCheckpoints).
  void TextChanged(const ByteTextModel& model, std::size_t position, std::size_t removed,
                   std::size_t inserted, std::size_t rescanLimit = kNoLimit);
  // Keeps only the first checkpoint and counts the rows again: right for any text,
  // with no allocation, but slow to look up in a long text until the next change
  // or rebuild makes checkpoints again.
  void ForgetCheckpoints(const ByteTextModel& model) noexcept;

  std::uint64_t RowCount() const { return rowCount_; }
  std::size_t RowStart(const ByteTextModel& model, std::uint64_t row) const;
  // The row whose span holds `position` (a row's start belongs to that row).
  std::uint64_t RowOfPosition(const ByteTextModel& model, std::size_t position) const;
  std::size_t CheckpointCount() const { return checkpoints_.size(); }

  // The first broken invariant of the rows for the text `model` holds, empty when
  // all hold: the width is within its bounds; the first checkpoint is (0, 0); the
  // checkpoints rise strictly in position and row, within the text; each is the row
  // start that a scan from the one before reaches at its row; and the scan from the
  // last one ends at the row count (while measuring: at the measured part's end, with
  // the row count past it). Scans the whole text, for tests.
  std::string Check(const ByteTextModel& model) const;

 private:
  struct Checkpoint {
    std::size_t position;
    std::uint64_t row;
  };

  // Estimated rows past the measured part.
  double BlockBytes() const;
  std::size_t BlockStart(ByteReader& reader, std::uint64_t block) const;
  std::size_t EstimatedRowStart(ByteReader& reader, std::uint64_t row) const;
  std::uint64_t EstimatedRowOf(ByteReader& reader, std::size_t position) const;
  void CountEstimatedRows(const ByteTextModel& model);

  int width_ = 80;
  bool measuring_ = false;
  // While measuring: the rows are measured up to this row start.
  std::size_t measured_ = 0;
  std::uint64_t measuredRow_ = 0;
  std::uint64_t rowCount_ = 1;
  std::vector<Checkpoint> checkpoints_{{0, 0}};
};

}  // namespace tarsimo::textedit
