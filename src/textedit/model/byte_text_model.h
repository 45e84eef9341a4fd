#pragma once
// The byte text model behind the receive view and the send box.
//
// Principles of operation
// - The text is a byte string in code page 936. Positions are byte offsets: a line
//   break (CR LF) takes two positions and so does a double-byte character.
// - Lines are the pieces of the text between CR LF pairs, numbered from 0; a line
//   never includes its break, and a final break opens no further line. So "" has no
//   lines, "AB" and "AB\r\n" have one line ("AB"), "AB\r\n\r\n" has two ("AB", "").
//   Lone CR and lone LF are ordinary bytes here (the view may draw them as breaks).
// - Writes come from two sides. The display modes write whole lines (ReplaceLine,
//   AppendToLine, AddLine); those writes are never undone. The user edits through
//   ReplaceSelection and DeleteRange; those edits are undoable. Undo never removes or
//   corrupts text that a line write put there.
// - After a line write there is no selection and the caret stands right after the
//   bytes written.
// - The selection is an anchor and a caret; SelStart/SelLength give it as a start
//   and a length. Both ends always lie on character boundaries.
// - Costs: appending at the end of the last line costs in proportion to the bytes
//   appended, whatever the size of the text or the length of that line; reading a
//   line costs its length; LineCount is O(1); finding the line of a position is
//   O(log lines). Memory is about the text's size plus a line index.
//
// Plain C++: no Qt, no widgets.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarsimo::textedit {

class ByteTextModel {
 public:
  // Told of every change of the text: `removed` bytes at `position` were replaced by
  // `inserted` bytes. Also told when only the selection changed (removed ==
  // inserted == 0 and selectionOnly).
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void TextChanged(std::size_t position, std::size_t removed, std::size_t inserted) = 0;
    virtual void SelectionChanged() = 0;
  };

  ByteTextModel();
  ~ByteTextModel();
  ByteTextModel(const ByteTextModel&) = delete;
  ByteTextModel& operator=(const ByteTextModel&) = delete;

  void SetListener(Listener* listener);  // one listener (the widget); nullptr for none

  // Reading.
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  std::size_t LineCount() const;
  std::string Line(std::size_t i) const;         // without its break; i < LineCount()
  std::size_t LineStart(std::size_t i) const;    // position of line i's first byte
  std::size_t LineLength(std::size_t i) const;   // bytes of line i, without its break
  std::size_t LineOfPosition(std::size_t position) const;
  std::string Text() const;
  std::string TextRange(std::size_t position, std::size_t length) const;
  unsigned char ByteAt(std::size_t position) const;
  // Hands the bytes of [position, position + length) to `sink` in one or more
  // contiguous pieces, in order, without copying the whole range.
  void ReadChunks(std::size_t position, std::size_t length,
                  const std::function<void(std::string_view)>& sink) const;
  bool EndsWithBreak() const;

  // Line writes of the display modes. Not undoable.
  void ReplaceLine(std::size_t i, std::string_view x);
  // Same outcome as ReplaceLine(i, Line(i) + s), at a cost in proportion to |s|.
  void AppendToLine(std::size_t i, std::string_view s);
  // Appends x + CR LF to an empty text or one ending in a break, CR LF + x otherwise.
  void AddLine(std::string_view x);

  // Whole-text writes: the text becomes empty / `text`; no selection, caret at 0;
  // the undo history ends.
  void Clear();
  void SetText(std::string_view text);

  // The user's edits. Undoable.
  void ReplaceSelection(std::string_view text);  // typing, paste; caret after the text
  void DeleteRange(std::size_t position, std::size_t length);
  bool CanUndo() const;
  void Undo();

  // Selection. Positions are moved to the nearest character boundary at or before.
  std::size_t SelStart() const;
  std::size_t SelLength() const;
  std::size_t Anchor() const;
  std::size_t Caret() const;
  void SetSelStart(std::size_t position);   // no selection, caret at position
  void SetSelLength(std::size_t length);    // selects from SelStart on
  void SetSelection(std::size_t anchor, std::size_t caret);
  void SelectAll();
  std::string SelectedText() const;

  // Code page 936 character boundaries (see cp936.h).
  bool IsCharBoundary(std::size_t position) const;
  std::size_t PrevCharBoundary(std::size_t position) const;  // largest boundary < position
  std::size_t NextCharBoundary(std::size_t position) const;  // smallest boundary > position

  // First occurrence of `needle` that begins at or after `from` and ends at or
  // before Size(), bytes compared exactly, never beginning or ending inside a
  // double-byte character. Empty needle: nothing.
  std::optional<std::size_t> Find(std::string_view needle, std::size_t from) const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace tarsimo::textedit
