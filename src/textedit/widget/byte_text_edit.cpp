/*
 * Keeps the view of a byte text in step with its model: which rows are in sight, where the caret
 * and the scroll bar stand, and which part of the screen must be redrawn. A write to the model
 * comes back through the listener, which updates the row layout, picks the new top row and
 * schedules a refresh. The refresh compares the present state with what was last shown and
 * invalidates as little as it can. The top of the view is held twice, as a row number and as the
 * byte where that row starts; the byte finds the place again when rows are renumbered. Long row
 * searches run in slices on a timer, and row numbers are estimates until they finish.
 */
#include "textedit/widget/byte_text_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

#include "byte_text_accessible.h"
#include "byte_text_edit_impl.h"
#include "prepared_text_parts.h"
#include "quiet_scroll_bar.h"

namespace tarsimo::textedit {

namespace {
// Rows are counted in 64 bits but a Qt scroll bar takes int, so larger numbers saturate:
// 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative value.
int ClampToInt(std::uint64_t value) {
  return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
}
}  // namespace

ByteTextEdit::ByteTextEdit(QWidget* parent)
    : QAbstractScrollArea(parent), impl_(std::make_unique<Impl>(this)) {
  InstallByteTextAccessibleFactory();
  impl_->model.SetListener(impl_.get());
  setAttribute(Qt::WA_InputMethodEnabled);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setBackgroundRole(QPalette::Base);
  // The view paints its own background, in bands (see PaintView).
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Comes last because it lays out the rows and sets the scroll bar, which needs the bar installed
  // above and the cell size it computes itself.
  SetFontPixelSize(kDefaultPixelSize);
}

ByteTextEdit::~ByteTextEdit() {
  // Detached first, so that the model sends no notice to the widget while its state is being
  // destroyed.
  impl_->model.SetListener(nullptr);
}

ByteTextModel& ByteTextEdit::Model() {
  return impl_->model;
}
const ByteTextModel& ByteTextEdit::Model() const {
  return impl_->model;
}

std::string ByteTextEdit::Text() const {
  return impl_->model.Text();
}

void ByteTextEdit::SetText(std::string_view bytes) {
  impl_->model.SetText(bytes);
  // Cleared after the write, so the flag describes the text just set.
  impl_->modified = false;
  SetTopRow(0);  // a new text is shown from its start, the caret there
}

void ByteTextEdit::SetText(PreparedText&& text) {
  PreparedText::Parts& parts = *text.parts_;
  // Prepared rows fit only if they were wrapped at the present width and read in the same
  // encoding; otherwise TextChanged finds the rows itself.
  const bool sameRows = parts.layout.Width() == impl_->layout.Width() &&
                        parts.model.GetEncoding() == impl_->model.GetEncoding();
  // TextChanged takes the layout through this pointer while the model's SetText runs. It is
  // cleared right after, so that a later write can't pick up a layout that belongs to another
  // text.
  if (sameRows) impl_->takenLayout = &parts.layout;
  impl_->model.SetText(std::move(parts.model));
  impl_->takenLayout = nullptr;
  // The layout may have been moved from, so it is rebuilt to agree with what is left in the parts'
  // model.
  parts.layout.Rebuild(parts.model);
  impl_->modified = false;
  SetTopRow(0);
}

void ByteTextEdit::Clear() {
  impl_->model.Clear();
  impl_->modified = false;
}

void ByteTextEdit::Undo() {
  if (!impl_->model.CanUndo()) return;
  impl_->model.Undo();
  impl_->modified = true;
  // At a wrap, one byte position is both the end of a row and the start of the next; this flag
  // selects the row end. It has to be dropped whenever the caret or the rows change, or the caret
  // would be drawn on the wrong row.
  impl_->caretAtRowEnd = false;
  ScrollCaretIntoView();
}

void ByteTextEdit::SelectAll() {
  impl_->caretAtRowEnd = false;
  impl_->model.SelectAll();
}

std::size_t ByteTextEdit::SelStart() const {
  return impl_->model.SelStart();
}
std::size_t ByteTextEdit::SelLength() const {
  return impl_->model.SelLength();
}

void ByteTextEdit::SetSelStart(std::size_t position) {
  impl_->caretAtRowEnd = false;
  impl_->model.SetSelStart(position);
}

void ByteTextEdit::SetSelLength(std::size_t length) {
  impl_->caretAtRowEnd = false;
  impl_->model.SetSelLength(length);
}

void ByteTextEdit::ScrollCaretIntoView() {
  std::uint64_t row = 0;
  int column = 0;
  impl_->CaretRowColumn(&row, &column);
  // Scrolls by the least that shows the caret's row. With 5 visible rows and top row 10, a caret
  // in row 17 gives top row 13, so rows 13 to 17 show.
  const std::uint64_t visible = static_cast<std::uint64_t>(VisibleRowCount());
  if (row < impl_->topRow)
    SetTopRow(row);
  else if (row >= impl_->topRow + visible)
    SetTopRow(row - visible + 1);
}

void ByteTextEdit::ScrollSelectionIntoView() {
  const ByteTextModel& m = impl_->model;
  const std::uint64_t visible = static_cast<std::uint64_t>(VisibleRowCount());
  const std::uint64_t first = impl_->RowOf(m.SelStart());
  const std::uint64_t last = impl_->RowOf(m.SelStart() + m.SelLength());
  // The end is brought into sight first and the start second, so the start wins when both don't
  // fit. With 5 visible rows from row 0 and a selection over rows 3 to 12, the top goes to 8 and
  // then back to 3.
  if (last >= impl_->topRow + visible) SetTopRow(last - visible + 1);
  if (first < impl_->topRow || first >= impl_->topRow + visible) SetTopRow(first);
}

bool ByteTextEdit::Modified() const {
  return impl_->modified;
}
void ByteTextEdit::SetModified(bool modified) {
  impl_->modified = modified;
}

void ByteTextEdit::SetFontPixelSize(int pixels) {
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(std::max(pixels, 4));
  font.setFixedPitch(true);
  // Kerning and shaping are off because they could shift glyphs away from their cells.
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferNoShaping);
  impl_->font = font;
  setFont(font);
  const QFontMetricsF metrics(font);
  impl_->cellWidth = metrics.horizontalAdvance(QLatin1Char('M'));
  const double wide = metrics.horizontalAdvance(QString(QChar(0x4E2D)));  // a Chinese character
  // The grid is exact when a Chinese character is two cells wide and a narrow letter as wide as a
  // broad one, both within a hundredth of a pixel. A substituted proportional font fails this
  // test.
  impl_->gridExact =
      std::abs(wide - 2 * impl_->cellWidth) < 0.01 &&
      std::abs(metrics.horizontalAdvance(QLatin1Char('i')) - impl_->cellWidth) < 0.01;
  impl_->ascent = static_cast<int>(std::ceil(metrics.ascent()));
  impl_->rowHeight = static_cast<int>(
      std::ceil(impl_->rowLeading ? metrics.lineSpacing() : impl_->ascent + metrics.descent()));
  verticalScrollBar()->setSingleStep(1);
  RelayoutForWidth();
  // Needed even when the column count stays the same: RelayoutForWidth then returns early, yet the
  // glyphs and the row height may differ.
  impl_->changedAll = true;
  ScheduleRefresh();
}

void ByteTextEdit::SetGlyphTilesUsed(bool used) {
  impl_->tilesWanted = used;
  viewport()->update();
}

bool ByteTextEdit::GlyphTilesDrawn() const {
  return impl_->tilesDrawn;
}

void ByteTextEdit::SetRowLeading(bool withLeading) {
  impl_->rowLeading = withLeading;
  // Setting the same pixel size again recomputes the row height with the new choice.
  SetFontPixelSize(impl_->font.pixelSize());
}

void ByteTextEdit::SetScrollBarShown(bool shown) {
  impl_->scrollBarShown = shown;
  setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Showing or hiding the bar changes the viewport's width, and with it the number of columns.
  RelayoutForWidth();
}

void ByteTextEdit::SetContextMenu(QMenu* menu) {
  impl_->contextMenu = menu;
}

int ByteTextEdit::Columns() const {
  return impl_->layout.Width();
}
QSizeF ByteTextEdit::CellSize() const {
  return {impl_->cellWidth, double(impl_->rowHeight)};
}
std::uint64_t ByteTextEdit::RowCount() const {
  return impl_->layout.RowCount();
}
std::size_t ByteTextEdit::RowStart(std::uint64_t row) const {
  return impl_->layout.RowStart(impl_->model, row);
}
std::uint64_t ByteTextEdit::RowOfPosition(std::size_t position) const {
  return impl_->RowOf(position);
}
std::size_t ByteTextEdit::RowStartAtOrAfter(std::size_t position) const {
  const std::size_t size = impl_->model.Size();
  if (position >= size) return size;
  const std::uint64_t row = impl_->RowOf(position);
  const std::size_t start = impl_->layout.RowStart(impl_->model, row);
  // With rows starting at 0, 80 and 160, position 80 gives 80 and position 100 gives 160; position
  // 170 has no later row and gives the text's size.
  if (start >= position) return start;
  return row + 1 < impl_->layout.RowCount() ? impl_->layout.RowStart(impl_->model, row + 1) : size;
}
std::uint64_t ByteTextEdit::FirstVisibleRow() const {
  return impl_->topRow;
}
int ByteTextEdit::VisibleRowCount() const {
  // A row cut off at the foot isn't counted, so code that draws or invalidates allows for one row
  // more. The result is at least 1, which keeps sums such as row - visible + 1 from wrapping below
  // zero.
  return std::max(1, viewport()->height() / impl_->rowHeight);
}
bool ByteTextEdit::AtEnd() const {
  return impl_->AtEnd();
}
bool ByteTextEdit::RowsMeasured() const {
  return !impl_->layout.Measuring();
}

std::size_t ByteTextEdit::PositionAt(QPoint point) const {
  return PositionAt(point, nullptr);
}

std::size_t ByteTextEdit::PositionAt(QPoint point, bool* atRowEnd) const {
  // Integer division rounds toward zero, so points above the viewport are rounded away from it by
  // hand. With rows 15 pixels high, y from -15 to -1 is one row up and y = -16 is two.
  const std::int64_t offset = point.y() >= 0
                                  ? point.y() / impl_->rowHeight
                                  : -((-point.y() + impl_->rowHeight - 1) / impl_->rowHeight);
  // Points beyond the text fall on its first or last row. The clamp needs a row count of at least
  // 1, since its upper bound must not lie below 0.
  const std::int64_t row =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(impl_->topRow) + offset, 0,
                               static_cast<std::int64_t>(impl_->layout.RowCount()) - 1);
  const double column = (point.x() - impl_->margin) / impl_->cellWidth;
  return impl_->PositionInRow(static_cast<std::uint64_t>(row), column, atRowEnd);
}

QRect ByteTextEdit::PositionRect(std::size_t position) const {
  const std::uint64_t row = impl_->RowOf(position);
  // The test is > and not >= so that the partly visible row at the foot still has a rectangle.
  if (row < impl_->topRow || row > impl_->topRow + static_cast<std::uint64_t>(VisibleRowCount()))
    return {};
  const int column = impl_->ColumnOf(position, row);
  ByteReader reader(impl_->model);
  // One cell is the answer where no cell starts at the position, as at the end of the text; the
  // scan replaces it with the real width, such as 2 for a Chinese character.
  int cells = 1;
  std::vector<RowCell> rowCells;
  ScanRow(reader, impl_->layout.RowStart(impl_->model, row), impl_->layout.Width(), &rowCells);
  for (const RowCell& cell : rowCells)
    if (cell.position == position && cell.cells > 0) cells = cell.cells;
  const int x = impl_->margin + static_cast<int>(std::lround(column * impl_->cellWidth));
  const int y = static_cast<int>(row - impl_->topRow) * impl_->rowHeight;
  return {x, y, static_cast<int>(std::ceil(cells * impl_->cellWidth)), impl_->rowHeight};
}

// ---- The model's notices ----

void ByteTextEdit::Impl::TextChanged(std::size_t position, std::size_t removed,
                                     std::size_t inserted) {
  // Read before the layout changes, because afterwards the old top row would be compared with the
  // new number of rows.
  const bool follow = AtEnd();
  const std::size_t oldTop = topPosition;
  if (takenLayout) {
    changedAll = true;
    layout = std::move(*takenLayout);
  } else {
    // Several writes can arrive before one repaint, so the earliest changed position is kept.
    changedFrom = std::min(changedFrom, position);
    try {
      layout.TextChanged(model, position, removed, inserted, kRescanBytes);
    } catch (const std::bad_alloc&) {
      layout.ForgetCheckpoints(model);
    }
    // A timer of 0 ms fires whenever the event loop comes round, so measuring goes on between
    // input events.
    if (layout.Measuring() && !measureTimer.isActive()) measureTimer.start(0, self);
  }
  if (follow) {
    topRow = MaxTopRow();
  } else {
    // Keeps the same text at the top. With the top at byte 800, replacing 50 bytes at 100 by 20
    // moves it to 770. If the removed range reaches past the top, as 100 bytes from 790 do, the
    // top goes to the start of the change, 790.
    std::size_t newTop = oldTop;
    if (position < oldTop)
      newTop = oldTop >= position + removed ? oldTop - removed + inserted : position;
    topRow = std::min(RowOf(std::min(newTop, model.Size())), MaxTopRow());
  }
  // The position found may lie inside a row, so it is brought back to that row's start.
  topPosition = layout.RowStart(model, topRow);
  caretAtRowEnd = false;
  // The model's writes must not fail after the text changed: without memory, the
  // notices are left out and the view is refreshed at its next paint.
  try {
    NotifyAccessibleTextChanged(self, position, removed, inserted);
    self->ScheduleRefresh();
    emit self->TextChanged();
  } catch (const std::bad_alloc&) {
  }
}

void ByteTextEdit::Impl::SelectionChanged() {
  try {
    NotifyAccessibleCaretMoved(self);
    self->RestartBlink();
    self->ScheduleRefresh();
  } catch (const std::bad_alloc&) {
  }
}

std::uint64_t ByteTextEdit::Impl::MaxTopRow() const {
  const std::uint64_t visible = static_cast<std::uint64_t>(self->VisibleRowCount());
  const std::uint64_t rows = layout.RowCount();
  // The comparison keeps the unsigned subtraction from wrapping when every row fits.
  return rows > visible ? rows - visible : 0;
}

// ---- Refresh, scrolling, geometry ----

void ByteTextEdit::ScheduleRefresh() {
  // The bar is set at once, while the repaint is left to the pacer, which joins many requests into
  // one.
  SyncScrollBar();
  impl_->pacer.Request();
}

void ByteTextEdit::Refresh() {
  RepaintChanged();
  // Tells the input method to ask for the caret's place again, so its window follows the caret.
  updateMicroFocus();
}

void ByteTextEdit::RepaintChanged() {
  // The shown... fields hold what the last repaint was asked to display. Everything below works on
  // the difference from them, and they are brought up to date at the end.
  Impl& impl = *impl_;
  const ByteTextModel& m = impl.model;
  QWidget* view = viewport();
  const bool focused = hasFocus();
  const bool selection = focused && m.SelLength() != 0;
  // The previous state counts too, so that a selection that has just vanished is wiped from the
  // screen.
  bool all = impl.changedAll || selection || impl.shownSelection;
  // Rows that only moved are moved on the screen as they are; those that come into
  // sight, and those the writes changed (below), are drawn.
  if (!all && impl.topRow != impl.shownTop) all = !ScrollShownRows();
  // The rows from `row` to the foot of the view.
  const auto rowsFrom = [&](std::uint64_t row) {
    if (row < impl.topRow) {
      all = true;
      return;
    }
    const std::uint64_t offset = row - impl.topRow;
    // An offset equal to the visible count is the partly visible row, which still needs drawing;
    // anything further down is out of sight.
    if (offset > static_cast<std::uint64_t>(VisibleRowCount())) return;
    const int y = static_cast<int>(offset) * impl.rowHeight;
    view->update(0, y, view->width(), view->height() - y);
  };
  const auto rowsAround = [&](std::size_t position) {
    // The caret shown last may lie beyond the end of a text that has since become shorter.
    const std::uint64_t row = impl.RowOf(std::min(position, m.Size()));
    // The caret of a wrapped row's end shows on the row before.
    const std::uint64_t first = row > impl.topRow ? row - 1 : row;
    if (first < impl.topRow || first - impl.topRow > static_cast<std::uint64_t>(VisibleRowCount()))
      return;
    const int y = static_cast<int>(first - impl.topRow) * impl.rowHeight;
    // Two rows high, to cover the caret's row and the one before it, whichever of them the caret
    // was drawn on.
    view->update(0, y, view->width(), 2 * impl.rowHeight);
  };
  if (!all && impl.changedFrom != Impl::kNothingChanged) {
    // A write can redraw the character before it (a lead byte that found its trail
    // byte), which may then move to the next row; no character is longer than four.
    const std::size_t from = std::min(impl.changedFrom, m.Size());
    // The inner minimum stops the step back at the start of the text: a change at byte 2 is drawn
    // from byte 0.
    rowsFrom(impl.RowOf(from - std::min<std::size_t>(from, 4)));
  }
  if (!all && focused && m.Caret() != impl.shownCaret) {
    rowsAround(impl.shownCaret);
    rowsAround(m.Caret());
  }
  if (all) view->update();
  impl.changedAll = false;
  impl.changedFrom = Impl::kNothingChanged;
  impl.shownTop = impl.topRow;
  impl.shownCaret = m.Caret();
  impl.shownSelection = selection;
}

bool ByteTextEdit::ScrollShownRows() {
  Impl& impl = *impl_;
  // While rows are still being measured their numbers are estimates: a new top row
  // can be the same text under another number.
  if (impl.layout.Measuring()) return false;
  const std::int64_t rows =
      static_cast<std::int64_t>(impl.topRow) - static_cast<std::int64_t>(impl.shownTop);
  // After a move by a whole view or more, no row on the screen could be reused.
  if (std::abs(rows) >= VisibleRowCount()) return false;
  // The picture moves against the top row: going from row 10 to 12 with rows 15 pixels high shifts
  // it by -30, and Qt invalidates the strip that is uncovered.
  viewport()->scroll(0, static_cast<int>(-rows) * impl.rowHeight);
  return true;
}

void ByteTextEdit::SyncScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  // Without its signals: the scroll area answers each change of the bar's range with
  // a queued relayout, one posted event per write in a flood, and its policies here
  // never depend on the range; and the moves made here are the view's own, not the
  // user's scrolling (scrollContentsBy).
  const QSignalBlocker quiet(bar);
  // The range is set before the value, because the bar would clamp a new value to its old range.
  bar->setRange(0, ClampToInt(impl_->MaxTopRow()));
  bar->setPageStep(VisibleRowCount());
  bar->setValue(ClampToInt(impl_->topRow));
}

void ByteTextEdit::SetTopRow(std::uint64_t row) {
  // Row and byte position are set together here, so that the position can find the row again after
  // a rewrap.
  impl_->topRow = std::min(row, impl_->MaxTopRow());
  impl_->topPosition = impl_->layout.RowStart(impl_->model, impl_->topRow);
  ScheduleRefresh();
}

void ByteTextEdit::scrollContentsBy(int, int) {
  // The deltas aren't needed: the bar's value is itself the row. The view's own moves don't come
  // through here, since SyncScrollBar blocks the bar's signals.
  SetTopRow(static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value())));
}

void ByteTextEdit::RelayoutForWidth() {
  const int columns =
      static_cast<int>((viewport()->width() - 2 * impl_->margin) / impl_->cellWidth);
  // Most pixel changes leave the column count as it was, and then the rows need no new search. A
  // viewport of 648 pixels with margins of 4 and cells of 8 has 80 columns, and so has one of 655.
  if (std::clamp(columns, RowLayout::kMinWidth, RowLayout::kMaxWidth) == impl_->layout.Width())
    return;
  // Taken before the rows are renumbered, as the answer depends on the old count.
  const bool follow = impl_->AtEnd();
  if (impl_->model.Size() > kQuickRewrapBytes) {
    impl_->layout.StartMeasuring(impl_->model, columns);
    impl_->measureTimer.start(0, this);
  } else {
    impl_->layout.SetWidth(impl_->model, columns);
  }
  impl_->changedAll = true;
  impl_->caretAtRowEnd = false;
  // The old row number means nothing at the new width, so the top is found again from its byte
  // position.
  SetTopRow(follow ? impl_->MaxTopRow() : impl_->RowOf(impl_->topPosition));
}

void ByteTextEdit::MeasureRows() {
  Impl& d = *impl_;
  const bool follow = d.AtEnd();
  constexpr std::size_t kStepBytes = 1024 * 1024;
  QElapsedTimer slice;
  slice.start();
  bool done = false;
  try {
    // The step comes before the time check, so each call makes progress even if one step uses up
    // the whole slice.
    do {
      done = d.layout.MeasureSome(d.model, kStepBytes);
    } while (!done && slice.elapsed() < kMeasureSliceMs);
  } catch (const std::bad_alloc&) {
    // Without memory the checkpoints are given up and measuring ends, instead of the timer trying
    // again without end.
    d.layout.ForgetCheckpoints(d.model);
    done = true;
  }
  if (done) d.measureTimer.stop();
  // The rows in sight stay where they are while their number and the scroll bar
  // follow what is measured; once all is, the top snaps to a measured row start.
  if (follow) {
    d.topRow = d.MaxTopRow();
  } else {
    d.topRow = std::min(d.RowOf(d.topPosition), d.MaxTopRow());
  }
  // In between, topPosition stays untouched: the row starts are still estimates, and storing one
  // at each slice would let the view drift from its text.
  if (follow || done) {
    d.topPosition = d.layout.RowStart(d.model, d.topRow);
    d.changedAll = true;
  }
  ScheduleRefresh();
}

void ByteTextEdit::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // Finding every row again takes about a second per GiB: while a large text's
  // window is being resized, that waits until the size has settled.
  if (impl_->model.Size() > kQuickRewrapBytes)
    impl_->rewrapTimer.start(kRewrapDelayMs, this);
  else
    RelayoutForWidth();
  // A taller view has a lower last top row: with 100 rows, going from 20 to 30 visible ones lowers
  // it from 80 to 70.
  if (impl_->topRow > impl_->MaxTopRow()) SetTopRow(impl_->MaxTopRow());
  impl_->changedAll = true;
  ScheduleRefresh();
}

// ---- Focus and caret blinking ----

void ByteTextEdit::RestartBlink() {
  // The caret is lit at once, so it can be followed while it moves. The flash time covers a whole
  // cycle of on and off, hence the half: 1000 ms toggles it every 500 ms. A time of zero or less
  // leaves it steady.
  impl_->caretVisible = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0)
    impl_->blinkTimer.start(flash / 2, this);
  else
    impl_->blinkTimer.stop();
}

void ByteTextEdit::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  RestartBlink();
  // The whole view is redrawn because the selection shows only with the focus.
  viewport()->update();
}

void ByteTextEdit::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  impl_->blinkTimer.stop();
  viewport()->update();
}

void ByteTextEdit::timerEvent(QTimerEvent* e) {
  if (e->timerId() == impl_->blinkTimer.timerId()) {
    impl_->caretVisible = !impl_->caretVisible;
    std::uint64_t row = 0;
    int column = 0;
    impl_->CaretRowColumn(&row, &column);
    if (row >= impl_->topRow &&
        row <= impl_->topRow + static_cast<std::uint64_t>(VisibleRowCount())) {
      const int x = impl_->margin + static_cast<int>(column * impl_->cellWidth);
      const int y = static_cast<int>(row - impl_->topRow) * impl_->rowHeight;
      // A strip of 5 pixels around the caret is enough, so blinking doesn't redraw the row's text.
      viewport()->update(x - 2, y, 5, impl_->rowHeight);
    }
  } else if (e->timerId() == impl_->measureTimer.timerId()) {
    MeasureRows();
  } else if (e->timerId() == impl_->rewrapTimer.timerId()) {
    // The timer repeats by nature; stopping it makes the delayed rewrap happen once.
    impl_->rewrapTimer.stop();
    RelayoutForWidth();
  } else if (e->timerId() == impl_->dragTimer.timerId()) {
    DragScrollStep();
  } else {
    QAbstractScrollArea::timerEvent(e);
  }
}

bool ByteTextEdit::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    // Tab and Backtab move the focus as in a dialog; they are told like every key.
    auto* key = static_cast<QKeyEvent*>(e);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Caught here because QWidget::event would move the focus itself, and keyPressEvent would not
    // see the key. With Ctrl or Alt held, the key takes the usual way.
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      emit KeyDown(key->key(), key->modifiers());
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      focusNextPrevChild(!back);
      return true;
    }
  }
  if (e->type() == QEvent::ShortcutOverride) {
    // Editing keys belong to the edit even where a window binds them to actions.
    auto* key = static_cast<QKeyEvent*>(e);
    if (key == QKeySequence::Copy || key == QKeySequence::Cut || key == QKeySequence::Paste ||
        key == QKeySequence::Undo || key == QKeySequence::SelectAll) {
      // Accepting the override makes Qt deliver the key as an ordinary key press instead of
      // triggering the window's shortcut.
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

}  // namespace tarsimo::textedit
