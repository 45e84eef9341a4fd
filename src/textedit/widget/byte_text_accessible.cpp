/*
 * Presents the byte editor to assistive tools through Qt's accessibility interfaces. Qt counts
 * text in characters while the model counts bytes, so offsets coming in pass through PositionOf()
 * and positions going out through OffsetOf(). Both walk from the start of the text, so their cost
 * grows with the distance. The factory makes the interface object for an editor, the two notify
 * functions report changes and caret moves, and the edit calls all lead to replaceText().
 */
#include "byte_text_accessible.h"

#include <QAccessible>
#include <algorithm>
#include <climits>

#include "common/codec.h"
#include "common/cp936.h"
#include "text_decode.h"
#include "textedit/layout/byte_reader.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::textedit {

namespace {

// The length of the character at p (a boundary below the reader's size).
std::size_t CharLengthAt(Encoding encoding, ByteReader& reader, std::size_t p) {
  // Four bytes hold the longest character of UTF-8 and GB18030. Near the end of the text At()
  // gives -1 and fewer are passed on, so a cut-off character is measured with what is there.
  unsigned char bytes[4];
  std::size_t n = 0;
  for (int b; n < 4 && (b = reader.At(p + n)) >= 0; ++n)
    bytes[n] = static_cast<unsigned char>(b);
  return tarsimo::CharLengthAt(encoding, bytes, n, 0);
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  auto* edit = qobject_cast<ByteTextEdit*>(object);
  // Qt asks factories for each class name up the inheritance chain, so the cast alone would also
  // accept the names of base classes. A null result lets Qt go on looking.
  if (edit && className == QLatin1String(ByteTextEdit::staticMetaObject.className()))
    return new ByteTextAccessible(edit);
  return nullptr;
}

// Checked before any offset is counted: each notice walks the text from its start, too slow to do
// for every keystroke in a large text or when no tool listens.
bool Listening(const ByteTextEdit* edit) {
  return QAccessible::isActive() && edit->Model().Size() <= ByteTextAccessible::kNoticeLimit;
}

}  // namespace

void InstallByteTextAccessibleFactory() {
  // The static is initialised on the first call only, so calling this for every editor installs
  // the factory once.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void NotifyAccessibleTextChanged(ByteTextEdit* edit, std::size_t position, std::size_t removed,
                                 std::size_t inserted) {
  if (!Listening(edit)) return;
  const int offset = ByteTextAccessible::OffsetOf(*edit, position);
  // The model must already hold the new text, since the inserted bytes are read back from it at
  // the place of the change.
  const QString added = DecodeOnePerCharacter(edit->Model().GetEncoding(),
                                              edit->Model().TextRange(position, inserted));
  // The removed bytes are gone by now; the notice tells where the change happened.
  QAccessibleTextUpdateEvent event(edit, offset, removed ? QStringLiteral(" ") : QString(), added);
  QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleCaretMoved(ByteTextEdit* edit) {
  if (!Listening(edit)) return;
  const ByteTextModel& m = edit->Model();
  if (m.SelLength() > 0) {
    QAccessibleTextSelectionEvent event(
        edit, ByteTextAccessible::OffsetOf(*edit, m.SelStart()),
        ByteTextAccessible::OffsetOf(*edit, m.SelStart() + m.SelLength()));
    // The event takes the end of the selection as the cursor by default, which is wrong when the
    // caret stands at the front.
    event.setCursorPosition(ByteTextAccessible::OffsetOf(*edit, m.Caret()));
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextCursorEvent event(edit, ByteTextAccessible::OffsetOf(*edit, m.Caret()));
    QAccessible::updateAccessibility(&event);
  }
}

ByteTextAccessible::ByteTextAccessible(ByteTextEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

ByteTextEdit* ByteTextAccessible::Edit() const {
  return static_cast<ByteTextEdit*>(widget());
}

// Counts the characters that start before the position, so a position inside a character gives the
// offset after it. In UTF-8, with a three-byte character between "A" and "B", position 4 gives 2,
// and so does position 2. Positions past the end count as the end.
int ByteTextAccessible::OffsetOf(const ByteTextEdit& edit, std::size_t position) {
  ByteReader reader(edit.Model());
  position = std::min(position, reader.Size());
  std::size_t p = 0;
  long long count = 0;
  while (p < position) {
    p += CharLengthAt(edit.Model().GetEncoding(), reader, p);
    ++count;
  }
  return static_cast<int>(std::min<long long>(count, INT_MAX));
}

// The inverse of OffsetOf() at character boundaries: in that same text offset 2 gives position 4.
// A negative offset gives 0 and one past the last character gives the end of the text.
std::size_t ByteTextAccessible::PositionOf(const ByteTextEdit& edit, int offset) {
  ByteReader reader(edit.Model());
  std::size_t p = 0;
  for (int i = 0; i < offset && p < reader.Size(); ++i) {
    p += CharLengthAt(edit.Model().GetEncoding(), reader, p);
  }
  return p;
}

// The casts matter because the result is a void pointer: each interface is a base of its own at
// its own address, and the caller casts the pointer straight back to that interface.
void* ByteTextAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface)
    return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ByteTextAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.editable = true;
  s.multiLine = true;
  s.selectableText = true;
  s.focusable = true;
  return s;
}

QString ByteTextAccessible::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) {
    // Reading the value decodes the whole text at once, so above the limit the value is left
    // empty; ranges can still be read by offset.
    if (Edit()->Model().Size() > kValueLimit) return {};
    return DecodeOnePerCharacter(Edit()->Model().GetEncoding(), Edit()->Model().Text());
  }
  return QAccessibleWidget::text(type);
}

void ByteTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  const ByteTextModel& m = Edit()->Model();
  if (selectionIndex != 0 || m.SelLength() == 0) return;
  *startOffset = OffsetOf(*Edit(), m.SelStart());
  *endOffset = OffsetOf(*Edit(), m.SelStart() + m.SelLength());
}

int ByteTextAccessible::selectionCount() const {
  return Edit()->Model().SelLength() > 0 ? 1 : 0;
}

// The model has a single selection, so adding one replaces it.
void ByteTextAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void ByteTextAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Edit()->SetSelStart(Edit()->Model().Caret());
}

void ByteTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // The first position becomes the anchor and the second the caret.
  Edit()->Model().SetSelection(PositionOf(*Edit(), startOffset), PositionOf(*Edit(), endOffset));
}

int ByteTextAccessible::cursorPosition() const {
  return OffsetOf(*Edit(), Edit()->Model().Caret());
}

void ByteTextAccessible::setCursorPosition(int position) {
  Edit()->SetSelStart(PositionOf(*Edit(), position));
}

QString ByteTextAccessible::text(int startOffset, int endOffset) const {
  // Also keeps the subtraction below from wrapping: with ordered offsets, to cannot be less than
  // from.
  if (endOffset <= startOffset) return {};
  const std::size_t from = PositionOf(*Edit(), startOffset);
  const std::size_t to = PositionOf(*Edit(), endOffset);
  return DecodeOnePerCharacter(Edit()->Model().GetEncoding(),
                               Edit()->Model().TextRange(from, to - from));
}

int ByteTextAccessible::characterCount() const {
  // Walks the whole text on each call; the count is not kept.
  return OffsetOf(*Edit(), Edit()->Model().Size());
}

QRect ByteTextAccessible::characterRect(int offset) const {
  const QRect rect = Edit()->PositionRect(PositionOf(*Edit(), offset));
  // Tested before mapping, so that an empty rectangle is not given a place on the screen.
  if (rect.isEmpty()) return {};
  return QRect(Edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ByteTextAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Edit()->viewport()->mapFromGlobal(point);
  if (!Edit()->viewport()->rect().contains(local)) return -1;
  return OffsetOf(*Edit(), Edit()->PositionAt(local));
}

void ByteTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
  ByteTextModel& m = Edit()->Model();
  // Scrolling works on the selection, so the range is selected for a moment. The anchor and caret
  // are saved separately to bring back the direction of the selection too, not just its extent.
  const std::size_t caret = m.Caret();
  const std::size_t anchor = m.Anchor();
  m.SetSelection(PositionOf(*Edit(), startIndex), PositionOf(*Edit(), endIndex));
  Edit()->ScrollSelectionIntoView();
  m.SetSelection(anchor, caret);
}

QString ByteTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = offset;
  return {};
}

void ByteTextAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void ByteTextAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void ByteTextAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  ByteTextEdit* edit = Edit();
  // UserReplaceSelection() takes no range, so the range is selected first. Deletion comes here
  // with no text and insertion with an empty range, and the user's previous selection is given up.
  edit->Model().SetSelection(PositionOf(*edit, startOffset), PositionOf(*edit, endOffset));
  edit->UserReplaceSelection(ToBytes(edit->Model().GetEncoding(), text), EditKind::kPaste);
}

}  // namespace tarsimo::textedit
