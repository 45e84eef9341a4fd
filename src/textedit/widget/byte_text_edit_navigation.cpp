// Caret geometry and steps of the byte text edit: rows and columns of positions,
// CR LF taken as one unit, words.
#include <algorithm>
#include <vector>

#include "byte_text_edit_impl.h"
#include "common/cp936.h"

namespace tarsimo::textedit {

namespace {

// Words reach at most this far from where they are looked for, so a double click in
// an endless line stays cheap.
constexpr std::size_t kWordReach = 64 * 1024;

// A word is a run of characters of one class. Wide stands for characters of two or more bytes,
// Other for punctuation and for high bytes that stand alone.
enum class CharClass { Space, Word, Wide, Other };

// `position` must lie before the end of the text. Control characters, CR and LF among them, count
// as Space, so word steps cross line breaks.
CharClass ClassAt(const ByteTextModel& model, std::size_t position) {
  const unsigned char b = model.ByteAt(position);
  if (b >= 0x80)
    return model.NextCharBoundary(position) - position >= 2 ? CharClass::Wide : CharClass::Other;
  if (b <= 0x20 || b == 0x7F) return CharClass::Space;
  if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_')
    return CharClass::Word;
  return CharClass::Other;
}

// Scans the row anew on every call; `scan` receives where the row ends and whether it is the last.
std::vector<RowCell> CellsOfRow(const ByteTextEdit::Impl& impl, std::uint64_t row, RowScan* scan) {
  std::vector<RowCell> cells;
  ByteReader reader(impl.model);
  *scan = ScanRow(reader, impl.layout.RowStart(impl.model, row), impl.layout.Width(), &cells);
  return cells;
}

}  // namespace

int ByteTextEdit::Impl::ColumnOf(std::size_t position, std::uint64_t row) const {
  RowScan scan{};
  int column = 0;
  for (const RowCell& cell : CellsOfRow(*this, row, &scan)) {
    // A position inside a character gets that character's column. With a one-byte cell at 0 and a
    // two-byte, two-cell one at 1, position 2 gives column 1, and position 3, past both, gives
    // column 3.
    if (cell.position + cell.bytes > position) return cell.column;
    column = cell.column + cell.cells;
  }
  return column;
}

std::size_t ByteTextEdit::Impl::PositionInRow(std::uint64_t row, double column,
                                              bool* atRowEnd) const {
  if (atRowEnd) *atRowEnd = false;
  RowScan scan{};
  const std::vector<RowCell> cells = CellsOfRow(*this, row, &scan);
  for (const RowCell& cell : cells) {
    // A column to the right of a short line lands before its break, not after it.
    if (cell.kind == CellKind::Break) return cell.position;
    // The middle of a cell decides: for a two-cell character at column 1, 1.9 picks its start and
    // 2.0 goes on to the next cell.
    if (column < cell.column + cell.cells / 2.0) return cell.position;
  }
  // Past the last character of a wrapped row: its end, which is also the next row's
  // start; the caller keeps the caret shown on this row.
  if (atRowEnd) *atRowEnd = !scan.last;
  return scan.end;
}

std::size_t ByteTextEdit::Impl::RowTextEnd(std::uint64_t row) const {
  RowScan scan{};
  const std::vector<RowCell> cells = CellsOfRow(*this, row, &scan);
  // Without a break, as in a wrapped or empty last row, the text ends where the scan does.
  if (!cells.empty() && cells.back().kind == CellKind::Break) return cells.back().position;
  return scan.end;
}

void ByteTextEdit::Impl::CaretRowColumn(std::uint64_t* row, int* column) const {
  const std::size_t caret = model.Caret();
  *row = RowOf(caret);
  // The flag alone is not enough: the caret must be at a row start that is also the text end of
  // the row above. After a row ending in a break the two differ, so a stale flag has no effect.
  if (caretAtRowEnd && *row > 0 && layout.RowStart(model, *row) == caret &&
      RowTextEnd(*row - 1) == caret) {
    --*row;
    *column = ColumnOf(caret, *row);
    return;
  }
  *column = ColumnOf(caret, *row);
}

std::size_t ByteTextEdit::Impl::StepBack(std::size_t position) const {
  if (position == 0) return 0;
  // With CR LF at 4 and 5, a step back from 6 goes to 4. A lone CR or LF is stepped over by
  // itself.
  if (position >= 2 && model.ByteAt(position - 1) == '\n' && model.ByteAt(position - 2) == '\r')
    return position - 2;
  return model.PrevCharBoundary(position);
}

std::size_t ByteTextEdit::Impl::StepForward(std::size_t position) const {
  const std::size_t size = model.Size();
  if (position >= size) return size;
  // The size is checked first, so that a CR as the last byte does not cause a read past the end.
  if (position + 1 < size && model.ByteAt(position) == '\r' && model.ByteAt(position + 1) == '\n')
    return position + 2;
  return model.NextCharBoundary(position);
}

// Skips the run under the caret, then the spaces after it: in "foo  bar", 0 goes to 5. From a
// space only the spaces are skipped. The last step may pass the limit by part of a character or CR
// LF, but not the end of the text.
std::size_t ByteTextEdit::Impl::WordForward(std::size_t position) const {
  const std::size_t size = model.Size();
  const std::size_t limit = std::min(size, position + kWordReach);
  std::size_t p = position;
  if (p < limit) {
    const CharClass first = ClassAt(model, p);
    if (first != CharClass::Space)
      while (p < limit && ClassAt(model, p) == first)
        p = StepForward(p);
  }
  while (p < limit && ClassAt(model, p) == CharClass::Space)
    p = StepForward(p);
  return p;
}

// The mirror of WordForward, with spaces skipped first: in "foo bar  ", 9 goes to 7 and then to 4.
// It classifies the character before `p`, hence the StepBack in each test.
std::size_t ByteTextEdit::Impl::WordBack(std::size_t position) const {
  const std::size_t limit = position > kWordReach ? position - kWordReach : 0;
  std::size_t p = position;
  while (p > limit && ClassAt(model, StepBack(p)) == CharClass::Space)
    p = StepBack(p);
  if (p > limit) {
    const CharClass cls = ClassAt(model, StepBack(p));
    while (p > limit && ClassAt(model, StepBack(p)) == cls)
      p = StepBack(p);
  }
  return p;
}

void ByteTextEdit::Impl::WordAround(std::size_t position, std::size_t* start,
                                    std::size_t* end) const {
  const std::size_t size = model.Size();
  *start = *end = position;
  if (size == 0) return;
  // At the end of the text there is no character to classify, so the last one is taken.
  if (position >= size) position = StepBack(size);
  const CharClass cls = ClassAt(model, position);
  std::size_t s = position;
  const std::size_t backLimit = position > kWordReach ? position - kWordReach : 0;
  while (s > backLimit && ClassAt(model, StepBack(s)) == cls)
    s = StepBack(s);
  // Starts past the character at `position`, so at least that one is selected; in "foo, bar"
  // position 3 gives just the comma, 3 to 4.
  std::size_t e = StepForward(position);
  const std::size_t forwardLimit = std::min(size, position + kWordReach);
  while (e < forwardLimit && ClassAt(model, e) == cls)
    e = StepForward(e);
  *start = s;
  *end = e;
}

}  // namespace tarsimo::textedit
