#pragma once
// Accessibility of the byte text edit: its text, caret and selection for screen
// readers and other tools (AT-SPI on Linux), through Qt's text interfaces.
//
// Offsets there count characters: a double-byte character is one, every other byte
// one (a line break CR LF two). Turning a byte position into an offset scans the
// text from its start, so the notices of changes and caret moves are sent only while
// an accessibility client listens and the text is below kNoticeLimit bytes, and the
// whole text is offered as the value only below kValueLimit bytes (the text
// interface reaches any part of a longer text).

#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <cstddef>

namespace tarsimo::textedit {

class ByteTextEdit;

void InstallByteTextAccessibleFactory();
void NotifyAccessibleTextChanged(ByteTextEdit* edit, std::size_t position, std::size_t removed,
                                 std::size_t inserted);
void NotifyAccessibleCaretMoved(ByteTextEdit* edit);

class ByteTextAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
 public:
  static constexpr std::size_t kNoticeLimit = 256 * 1024;
  // The whole text as the accessible value only up to this size.
  static constexpr std::size_t kValueLimit = 16 * 1024 * 1024;

  explicit ByteTextAccessible(ByteTextEdit* edit);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

  // Conversions between byte positions and character offsets.
  static int OffsetOf(const ByteTextEdit& edit, std::size_t position);
  static std::size_t PositionOf(const ByteTextEdit& edit, int offset);

 private:
  ByteTextEdit* Edit() const;
};

}  // namespace tarsimo::textedit
