#pragma once
// The byte text edit: the widget that serves as the receive view, the send box and
// the about box's memo. It shows and edits a ByteTextModel.
//
// (Interface agreed with the users of the widget; the widget's owner documents its
// principles of operation here.)

#include <QAbstractScrollArea>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "textedit/model/byte_text_model.h"

class QMenu;

namespace tarsimo::textedit {

class ByteTextEdit : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ByteTextEdit(QWidget* parent = nullptr);
  ~ByteTextEdit() override;

  // The text, lines and selection. Writes through the model show at once.
  ByteTextModel& Model();
  const ByteTextModel& Model() const;

  // Whole-text conveniences.
  std::string Text() const;
  void SetText(std::string_view bytes);  // replaces all; not undoable; unmodified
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

  // Modified by the user since the last SetText/Clear/SetModified(false).
  bool Modified() const;
  void SetModified(bool modified);

  // Look: font pixel size (the CJK monospace family), wrapping is always on.
  void SetFontPixelSize(int pixels);
  // The vertical scroll bar as needed (default) or never.
  void SetScrollBarShown(bool shown);
  // A menu to open on a right click (nullptr: none, the default).
  void SetContextMenu(QMenu* menu);

 signals:
  // A key was pressed while the widget had the focus; emitted before the widget
  // handles the key itself (the key is never consumed by the signal's receivers).
  void KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The text changed (by any write).
  void TextChanged();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarsimo::textedit
