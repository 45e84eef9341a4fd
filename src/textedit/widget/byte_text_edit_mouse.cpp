// Mouse selection and the context menu of the byte text edit.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "byte_text_edit_impl.h"

namespace tarsimo::textedit {

namespace {
// Turns mouse input into selections: a press places the caret and starts a drag, moves extend the
// selection from the anchor, and the release ends it. While the pointer is above or below the
// viewport dragTimer runs, and DragScrollStep scrolls a row and extends the selection to the last
// dragPoint, so a pointer held still keeps selecting. A double click selects a word instead and
// ends the drag.
constexpr int kDragScrollMs = 40;
}

void ByteTextEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  impl_->wantedColumn = -1;
  bool atRowEnd = false;
  const std::size_t position = PositionAt(e->position().toPoint(), &atRowEnd);
  MoveCaret(position, e->modifiers() & Qt::ShiftModifier);
  // Set after MoveCaret, which clears it.
  impl_->caretAtRowEnd = atRowEnd;
  impl_->dragging = true;
  impl_->dragPoint = e->position().toPoint();
}

void ByteTextEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!impl_->dragging || !(e->buttons() & Qt::LeftButton)) return;
  impl_->dragPoint = e->position().toPoint();
  const int y = impl_->dragPoint.y();
  if (y < 0 || y >= viewport()->height()) {
    // Starting a running timer again would restart its interval, so steady mouse movement could
    // hold off the scrolling.
    if (!impl_->dragTimer.isActive()) impl_->dragTimer.start(kDragScrollMs, this);
  } else {
    impl_->dragTimer.stop();
  }
  bool atRowEnd = false;
  MoveCaret(PositionAt(impl_->dragPoint, &atRowEnd), true);
  impl_->caretAtRowEnd = atRowEnd;
}

void ByteTextEdit::DragScrollStep() {
  if (!impl_->dragging) return impl_->dragTimer.stop();
  const int y = impl_->dragPoint.y();
  if (y < 0 && impl_->topRow > 0)
    SetTopRow(impl_->topRow - 1);
  else if (y >= viewport()->height())
    SetTopRow(impl_->topRow + 1);
  MoveCaret(PositionAt(impl_->dragPoint), true);
}

void ByteTextEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(e);
  impl_->dragging = false;
  impl_->dragTimer.stop();
}

void ByteTextEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mouseDoubleClickEvent(e);
  std::size_t start = 0;
  std::size_t end = 0;
  impl_->WordAround(PositionAt(e->position().toPoint()), &start, &end);
  impl_->caretAtRowEnd = false;
  impl_->model.SetSelection(start, end);
  // Moves with the button still held after a double click must not change the selected word.
  impl_->dragging = false;
  RestartBlink();
}

void ByteTextEdit::contextMenuEvent(QContextMenuEvent* e) {
  if (!impl_->contextMenu) return e->ignore();
  impl_->contextMenu->popup(e->globalPos());
  e->accept();
}

}  // namespace tarsimo::textedit
