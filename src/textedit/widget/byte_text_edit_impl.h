#pragma once
// The state of the byte text edit shared by its files (layout, painting, keys,
// mouse, clipboard, accessibility). Private to the widget.

#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "common/frame_pacer.h"
#include "glyph_tiles.h"
#include "textedit/layout/row_layout.h"
#include "textedit/model/byte_text_model.h"
#include "textedit/widget/byte_text_edit.h"

class QMenu;

namespace tarsimo::textedit {

struct ByteTextEdit::Impl : ByteTextModel::Listener {
  explicit Impl(ByteTextEdit* owner) : self(owner), pacer([owner] { owner->Refresh(); }) {}

  void TextChanged(std::size_t position, std::size_t removed, std::size_t inserted) override;
  void SelectionChanged() override;

  // Layout helpers.
  std::uint64_t MaxTopRow() const;
  bool AtEnd() const { return topRow >= MaxTopRow(); }
  // Row and column of a position (column counted in cells).
  std::uint64_t RowOf(std::size_t position) const { return layout.RowOfPosition(model, position); }
  int ColumnOf(std::size_t position, std::uint64_t row) const;
  // The position in `row` nearest to `column` (cells from the row's left edge).
  // `atRowEnd` tells that the position is the end of a wrapped row.
  std::size_t PositionInRow(std::uint64_t row, double column, bool* atRowEnd = nullptr) const;
  // The position before a row's break (or its end when it wraps or is the last).
  std::size_t RowTextEnd(std::uint64_t row) const;
  // Where the caret shows: at the end of a wrapped row instead of the start of the
  // next one while caretAtRowEnd holds.
  void CaretRowColumn(std::uint64_t* row, int* column) const;

  // Caret steps that treat CR LF as one unit.
  std::size_t StepBack(std::size_t position) const;
  std::size_t StepForward(std::size_t position) const;
  std::size_t WordBack(std::size_t position) const;
  std::size_t WordForward(std::size_t position) const;
  void WordAround(std::size_t position, std::size_t* start, std::size_t* end) const;

  ByteTextEdit* self;
  ByteTextModel model;
  RowLayout layout;
  // The rows of a prepared text being taken, which replace the rows' rescan.
  RowLayout* takenLayout = nullptr;
  QFont font;
  double cellWidth = 6;
  int rowHeight = 16;
  int ascent = 12;
  bool rowLeading = true;  // rows are spaced by the font's line spacing
  bool gridExact = true;   // runs of text can be drawn as one string
  int margin = 2;
  // Printable ASCII is drawn from tiles rendered once (glyph_tiles.h) where they can
  // stand for the font; a row is put together in rowImage and drawn at once.
  bool tilesWanted = true;
  bool tilesDrawn = false;  // by the last paint
  GlyphTiles tiles;
  QImage rowImage;

  std::uint64_t topRow = 0;
  std::size_t topPosition = 0;  // start of topRow

  // Repaints run at most once a frame, however many writes; the scroll bar's numbers
  // follow every write at once.
  FramePacer pacer;
  // What changed since the last refresh, so that it repaints only that: the first
  // position written (kNothingChanged: none), or everything.
  static constexpr std::size_t kNothingChanged = static_cast<std::size_t>(-1);
  std::size_t changedFrom = kNothingChanged;
  bool changedAll = true;
  // What the last refresh left on the screen.
  std::uint64_t shownTop = 0;
  std::size_t shownCaret = 0;
  bool shownSelection = false;
  bool scrollBarShown = true;
  bool modified = false;
  bool caretVisible = true;
  QBasicTimer blinkTimer;
  QBasicTimer dragTimer;
  QBasicTimer rewrapTimer;
  QBasicTimer measureTimer;
  bool dragging = false;
  QPoint dragPoint;
  bool caretAtRowEnd = false;
  double wantedColumn = -1;  // kept across Up/Down/PgUp/PgDn
  QString preedit;
  QPointer<QMenu> contextMenu;
};

}  // namespace tarsimo::textedit
