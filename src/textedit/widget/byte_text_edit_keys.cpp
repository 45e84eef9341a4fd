// Keyboard and input method of the byte text edit.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "byte_text_edit_impl.h"
#include "common/codec.h"
#include "text_decode.h"

namespace tarsimo::textedit {

namespace {

// Turns key presses and input method commits into caret moves and edits of the model.
// keyPressEvent reads the caret, the selection and the shown row once, before anything changes;
// movement keys then end in MoveCaret and editing keys in UserReplaceSelection or UserDelete.
// Those three clear caretAtRowEnd, scroll the caret into view and restart the blink, so code that
// wants the flag set must do so after calling them. Typed and committed text is turned into bytes
// of the view's encoding before it reaches the model.
bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

}  // namespace

// With `extend` the anchor stays where it is and only the caret end moves. wantedColumn is left
// alone here: horizontal moves reset it before they call, vertical ones set it afterwards.
void ByteTextEdit::MoveCaret(std::size_t position, bool extend) {
  impl_->caretAtRowEnd = false;
  ByteTextModel& m = impl_->model;
  if (extend)
    m.SetSelection(m.Anchor(), position);
  else
    m.SetSelStart(position);
  ScrollCaretIntoView();
  RestartBlink();
}

// `bytes` must already be in the view's encoding. The view counts as modified even when they are
// empty.
void ByteTextEdit::UserReplaceSelection(std::string_view bytes, EditKind kind) {
  impl_->caretAtRowEnd = false;
  impl_->wantedColumn = -1;
  impl_->model.ReplaceSelection(bytes, kind);
  impl_->modified = true;
  ScrollCaretIntoView();
  RestartBlink();
}

void ByteTextEdit::UserDelete(std::size_t position, std::size_t length, EditKind kind) {
  // Backspace at the start and Delete at the end of the text arrive with length 0 and must not
  // mark the text as modified.
  if (length == 0) return;
  impl_->caretAtRowEnd = false;
  impl_->wantedColumn = -1;
  impl_->model.DeleteRange(position, length, kind);
  impl_->model.SetSelStart(position);
  impl_->modified = true;
  ScrollCaretIntoView();
  RestartBlink();
}

void ByteTextEdit::keyPressEvent(QKeyEvent* e) {
  // Emitted before any handling, so listeners also hear of keys that are ignored below.
  emit KeyDown(e->key(), e->modifiers());
  Impl& d = *impl_;
  ByteTextModel& m = d.model;
  // Accepted up front because the branches below return early; only a key that falls through to
  // the end is ignored.
  e->accept();
  if (e == QKeySequence::Undo) return Undo();
  if (e == QKeySequence::Cut) return Cut();
  if (e == QKeySequence::Copy) return Copy();
  if (e == QKeySequence::Paste) return Paste();
  if (e == QKeySequence::SelectAll) return SelectAll();

  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const std::size_t caret = m.Caret();
  const bool hasSelection = m.SelLength() > 0;
  const std::size_t selStart = m.SelStart();
  const std::size_t selEnd = selStart + m.SelLength();
  std::uint64_t row = 0;
  int column = 0;
  // The row the caret is shown on, which at the end of a wrapped row is one less than
  // RowOf(caret). Up, Down, Home and End thus start from the row the user sees.
  d.CaretRowColumn(&row, &column);
  // The column survives short rows: from column 40, Down onto a row of 10 cells puts the caret at
  // its end, and the next Down onto a long row returns to 40.
  const double wanted = d.wantedColumn >= 0 ? d.wantedColumn : column;

  auto verticalMove = [&](std::int64_t rows) {
    // Signed arithmetic, so that Up on row 0 gives -1 and goes to the start of the text instead of
    // wrapping round to a huge row.
    const std::int64_t last = static_cast<std::int64_t>(d.layout.RowCount()) - 1;
    const std::int64_t target = static_cast<std::int64_t>(row) + rows;
    std::size_t position;
    bool atRowEnd = false;
    if (target < 0)
      position = 0;
    else if (target > last)
      position = m.Size();
    else
      position = d.PositionInRow(static_cast<std::uint64_t>(target), wanted, &atRowEnd);
    MoveCaret(position, shift);
    // Must follow MoveCaret, which clears the flag.
    d.caretAtRowEnd = atRowEnd;
    d.wantedColumn = wanted;
  };

  switch (e->key()) {
    case Qt::Key_Left:
      d.wantedColumn = -1;
      if (ctrl) return MoveCaret(d.WordBack(caret), shift);
      // Without Shift a selection collapses to its left edge and no step is taken; Right does the
      // same with the right edge.
      return MoveCaret(hasSelection && !shift ? selStart : d.StepBack(caret), shift);
    case Qt::Key_Right:
      d.wantedColumn = -1;
      if (ctrl) return MoveCaret(d.WordForward(caret), shift);
      return MoveCaret(hasSelection && !shift ? selEnd : d.StepForward(caret), shift);
    case Qt::Key_Up:
      return verticalMove(-1);
    case Qt::Key_Down:
      return verticalMove(1);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const std::int64_t page = VisibleRowCount();
      const std::int64_t rows = e->key() == Qt::Key_PageUp ? -page : page;
      const std::int64_t top = static_cast<std::int64_t>(d.topRow) + rows;
      // The view and the caret move by the same number of rows: with top row 100, caret row 105
      // and a page of 30, PageDown asks for top row 130 and caret row 135. `row` was read before
      // the scroll, so the scroll does not shift the target.
      SetTopRow(static_cast<std::uint64_t>(std::max<std::int64_t>(0, top)));
      return verticalMove(rows);
    }
    case Qt::Key_Home:
      d.wantedColumn = -1;
      return MoveCaret(ctrl ? 0 : d.layout.RowStart(m, row), shift);
    case Qt::Key_End: {
      d.wantedColumn = -1;
      if (ctrl) return MoveCaret(m.Size(), shift);
      const std::size_t end = d.RowTextEnd(row);
      MoveCaret(end, shift);
      // The end of a wrapped row is the next row's start: keep the caret on this row.
      d.caretAtRowEnd = end != m.Size() && d.RowOf(end) != row;
      return;
    }
    case Qt::Key_Backspace: {
      // A selection is deleted as it is, with or without Ctrl.
      if (hasSelection) return UserDelete(selStart, selEnd - selStart);
      // Both steps take CR LF as one unit, so Backspace after a line break removes both bytes.
      const std::size_t from = ctrl ? d.WordBack(caret) : d.StepBack(caret);
      return UserDelete(from, caret - from);
    }
    case Qt::Key_Delete: {
      if (hasSelection) return UserDelete(selStart, selEnd - selStart);
      const std::size_t to = ctrl ? d.WordForward(caret) : d.StepForward(caret);
      return UserDelete(caret, to - caret);
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return UserReplaceSelection("\r\n");
    default:
      break;
  }
  // Control characters in the text, such as that of Tab, fail IsTypedText and leave the key
  // ignored.
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && IsTypedText(e->text()))
    return UserReplaceSelection(ToBytes(impl_->model.GetEncoding(), e->text()));
  e->ignore();
}

void ByteTextEdit::inputMethodEvent(QInputMethodEvent* e) {
  // An empty commit, as sent while composing, must not get here: it would replace the selection
  // with nothing.
  if (!e->commitString().isEmpty())
    UserReplaceSelection(ToBytes(impl_->model.GetEncoding(), e->commitString()));
  impl_->preedit = e->preeditString();
  viewport()->update();
  e->accept();
}

QVariant ByteTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  const Impl& d = *impl_;
  const ByteTextModel& m = d.model;
  // The input method sees the caret's row as the surrounding text.
  auto rowText = [&](std::size_t* rowStart) {
    const std::uint64_t row = d.RowOf(m.Caret());
    *rowStart = d.layout.RowStart(m, row);
    return m.TextRange(*rowStart, d.RowTextEnd(row) - *rowStart);
  };
  // Byte offsets become character counts, to match surrounding text decoded to one QChar per
  // character: a caret after three double-byte characters is 6 bytes in but reported as 3.
  auto charsBetween = [&](std::size_t from, std::size_t to) {
    return static_cast<int>(CountCharacters(m.GetEncoding(), m.TextRange(from, to - from)));
  };
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImFont:
      return d.font;
    case Qt::ImCursorRectangle: {
      QRect rect = PositionRect(m.Caret());
      rect.setWidth(1);
      // From the viewport's coordinates to those of the widget.
      return rect.translated(viewport()->pos());
    }
    case Qt::ImSurroundingText: {
      std::size_t start = 0;
      return DecodeOnePerCharacter(m.GetEncoding(), rowText(&start));
    }
    case Qt::ImCursorPosition: {
      std::size_t start = 0;
      rowText(&start);
      return charsBetween(start, std::max(start, m.Caret()));
    }
    case Qt::ImAnchorPosition: {
      std::size_t start = 0;
      const std::string text = rowText(&start);
      // An anchor on another row is reported at the nearer edge of this row's text.
      const std::size_t anchor = std::clamp(m.Anchor(), start, start + text.size());
      return charsBetween(start, anchor);
    }
    case Qt::ImCurrentSelection:
      // At most the first 65536 bytes are decoded, however large the selection.
      return DecodeOnePerCharacter(
          m.GetEncoding(), m.TextRange(m.SelStart(), std::min<std::size_t>(m.SelLength(), 65536)));
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

}  // namespace tarsimo::textedit
