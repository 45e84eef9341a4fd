#pragma once
// The byte text edit: the widget that serves as the receive view, the send box and
// the about box's memo. It shows and edits a ByteTextModel.
//
// Principles of operation
// - The text lives only in the model, as bytes read in its encoding (code page 936
//   unless set otherwise); positions are byte offsets. The widget keeps no copy: it
//   reads the few rows it paints.
// - Drawing is a monospace grid in "WenQuanYi Zen Hei Mono" (12 px by default), whose
//   Chinese characters are exactly two cells wide, so in code page 936 a column is a
//   byte offset. Rows wrap at the view's width (always); a double-width character is
//   never split across rows. CR LF, a lone CR and a lone LF each end a row (for drawing only;
//   the model's lines stay split at CR LF alone). Tabs reach multiples of 8 columns.
// - Bytes without a visible form are drawn dim, one cell each, by the view itself
//   (cell_pictures.h), so that they show whatever fonts are installed: control
//   bytes as their two hexadecimal digits one above the other ("1B" for ESC),
//   bytes that form no character (0xFF, a lead byte without its trail byte) as a
//   middle dot. 0x80 is the euro sign, as the codec has it, narrowed into one cell.
//   A double-byte character whose two bytes came in two writes shows as one
//   character once both are there, since the rows near a change are rescanned.
// - Rows are found through RowLayout (row_layout.h): a sparse list of checkpoints,
//   so appending costs the appended bytes, painting costs the visible cells, and
//   memory stays small beside the text (a few MB for 1 GiB), however long the text
//   or its longest line. A new width finds every row again in one pass over the text
//   (about 1 GB/s; for a large text once resizing pauses); an edit inside one long
//   wrapped line rescans the rest of it.
// - Scrolling: the vertical scroll bar counts rows; it is always there (disabled while
//   every row fits), so the width of the rows never changes with the text. When a
//   write arrives while the last row is in sight, the view follows the new text;
//   otherwise the first row in sight keeps its text (the user's place is kept).
//   SetText shows the new text from its start. The user's own edits bring the caret
//   into sight.
// - Writes set the scroll bar's numbers at once and mark the widget for a repaint,
//   which happens at most once a frame (about 60 a second) however many writes
//   came, and repaints only the rows from the first change down (all of them after
//   a scroll). The scroll bar repaints only when its slider moves, at most 20 times
//   a second while nobody holds it (quiet_scroll_bar.h), and the background and the
//   scroll bar are painted in bands low enough that the raster engine fills them on
//   this thread (paint_bands.h).
// - The selection shows only while the widget has the keyboard focus; the caret
//   blinks at the cursor flash rate.
// - Memory running out never leaves the rows behind the text: a change whose rows
//   cannot be stored keeps only the first checkpoint (right, but slow to look up
//   until the next change stores them), and a paint without memory is left out.
// - Accessibility: the widget's QAccessibleInterface (byte_text_accessible.h) offers
//   the text, caret and selection in characters (a double-byte character is one).
//
// User edits (typing, input method, Backspace, Delete, Enter as CR LF, cut, paste)
// go through the model's undoable edits and set Modified; the model's line writes do
// not. The caret moves over CR LF and over a double-byte character in one step;
// Ctrl+Backspace and Ctrl+Delete remove a word.
// Pasted line ends of any kind become CR LF. Tab and Shift+Tab move the focus, as in
// a dialog. KeyDown is emitted for every key press (modifier keys included) before
// the widget handles the key; the editing keys (copy, cut, paste, undo, select all)
// belong to the widget even where a window binds them to actions.

#include <QAbstractScrollArea>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textedit/model/byte_text_model.h"

class QMenu;
class QPainter;

namespace tarsimo::textedit {

class PreparedText;
class GlyphTiles;

class ByteTextEdit : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr const char* kFontFamily = "WenQuanYi Zen Hei Mono";
  static constexpr int kDefaultPixelSize = 12;
  // Above this size a new width is applied once resizing has paused this long, and
  // its rows are measured a slice at a time while the window goes on answering (the
  // rows in sight drawn at once, the scroll bar settling as the rest is measured).
  // An edit whose rows differ for more than kRescanBytes after it (inside one long
  // line) leaves the rest to be measured the same way.
  static constexpr std::size_t kQuickRewrapBytes = 8 * 1024 * 1024;
  static constexpr int kRewrapDelayMs = 150;
  static constexpr std::size_t kRescanBytes = 1024 * 1024;
  static constexpr int kMeasureSliceMs = 8;
  // Copy and cut take at most this much to the clipboard (the clipboard holds text
  // as UTF-16, and converting more would hold up the window); a larger selection is
  // refused with CopyRefused and nothing changes.
  static constexpr std::size_t kMaxCopyBytes = std::size_t{16} << 20;

  explicit ByteTextEdit(QWidget* parent = nullptr);
  ~ByteTextEdit() override;

  // The text, lines and selection. Writes through the model show at once (the widget
  // is the model's listener; give the model no other).
  ByteTextModel& Model();
  const ByteTextModel& Model() const;

  // Whole-text conveniences.
  std::string Text() const;
  void SetText(std::string_view bytes);  // replaces all; not undoable; unmodified; view at the top
  // The same with a text made ready ahead (prepared_text.h), taken without copying or
  // scanning when it was made for Columns(); `text` is left empty.
  void SetText(PreparedText&& text);
  void Clear();

  // The editing commands (also on the keyboard): undo, cut, copy, paste, select all.
  void Undo();
  void Cut();
  void Copy();
  void Paste();
  void SelectAll();

  // Selection as start and length, in byte positions.
  std::size_t SelStart() const;
  std::size_t SelLength() const;
  void SetSelStart(std::size_t position);  // leaves no selection
  void SetSelLength(std::size_t length);
  void ScrollCaretIntoView();
  // Scrolls so that the selection (or the caret) is in sight.
  void ScrollSelectionIntoView();

  // Modified by the user since the last SetText/Clear/SetModified(false).
  bool Modified() const;
  void SetModified(bool modified);

  // The encoding the bytes are read in (code page 936 by default, encoding.h): the
  // drawing, typing, the clipboard and the caret's steps follow it. Changing it
  // draws the text anew; the bytes stay as they are.
  void SetEncoding(Encoding encoding);
  Encoding GetEncoding() const;

  // Look: font pixel size (the CJK monospace family), wrapping is always on.
  void SetFontPixelSize(int pixels);
  // Rows spaced by the font's line spacing (the default), or without its leading,
  // as high as the glyphs themselves, for a text that must fit a fixed height.
  void SetRowLeading(bool withLeading);
  // The vertical scroll bar always (default: shown, disabled while all rows fit, so
  // the row width never changes with the text) or never.
  void SetScrollBarShown(bool shown);
  // Printable ASCII drawn from glyph pictures rendered once (the default), or every
  // glyph drawn through the font. The pictures are the pixels the font draws; they
  // are left out by themselves where they could not be (cells of a fractional width,
  // a scaled screen), and the choice is there to compare the two.
  void SetGlyphTilesUsed(bool used);
  // Whether the last paint drew glyphs from those pictures.
  bool GlyphTilesDrawn() const;
  // A menu to open on a right click (nullptr: none, the default).
  void SetContextMenu(QMenu* menu);

  // Geometry of the grid, for the window, the tests and the accessibility bridge.
  int Columns() const;             // cells per row
  QSizeF CellSize() const;         // one cell, in pixels
  std::uint64_t RowCount() const;  // display rows of the whole text
  std::size_t RowStart(std::uint64_t row) const;
  std::uint64_t RowOfPosition(std::size_t position) const;
  // The first row start at or after `position` (the text's size past the last one).
  std::size_t RowStartAtOrAfter(std::size_t position) const;
  std::uint64_t FirstVisibleRow() const;
  int VisibleRowCount() const;  // whole rows that fit the viewport
  bool AtEnd() const;           // the last row is in sight
  // Every row is measured (false while a new width or a long edit is measured).
  bool RowsMeasured() const;
  // The position under a point of the viewport, and the cell rectangle of a position
  // (in viewport coordinates; empty when the position is not in sight).
  std::size_t PositionAt(QPoint viewportPoint) const;
  std::size_t PositionAt(QPoint viewportPoint, bool* atRowEnd) const;
  QRect PositionRect(std::size_t position) const;

  struct Impl;  // the widget's state, shared by its files (byte_text_edit_impl.h)

 signals:
  // A key was pressed while the widget had the focus; emitted before the widget
  // handles the key itself (the key is never consumed by the signal's receivers).
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The text changed (by any write).
  void TextChanged();
  // A copy or cut of `bytes` was refused: more than kMaxCopyBytes.
  void CopyRefused(quint64 bytes);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  friend class ByteTextAccessible;
  std::unique_ptr<Impl> impl_;

  // Shared by the files of the widget.
  void PaintView(const QRegion& area);
  const GlyphTiles* PreparedTiles(QPainter& painter);
  void ScheduleRefresh();
  void Refresh();
  void RepaintChanged();
  // Moves the rows on the screen by the rows the top moved since the last repaint;
  // false where they cannot simply be moved.
  bool ScrollShownRows();
  void SyncScrollBar();
  void RelayoutForWidth();
  void MeasureRows();
  void SetTopRow(std::uint64_t row);
  void MoveCaret(std::size_t position, bool extend);
  // The user's edits, each an undo step of its kind (runs of typing and of
  // single-character deletions merge into one step).
  void UserReplaceSelection(std::string_view bytes, EditKind kind = EditKind::kTyping);
  void UserDelete(std::size_t position, std::size_t length, EditKind kind = EditKind::kDelete);
  void RestartBlink();
  void DragScrollStep();
};

}  // namespace tarsimo::textedit
