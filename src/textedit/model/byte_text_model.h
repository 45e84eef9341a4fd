#pragma once
// The byte text model behind the receive view and the send box.
//
// Principles of operation
// - The text is a byte string, read as characters in the model's encoding (code page
//   936 unless set otherwise, encoding.h). Positions are byte offsets: a line break
//   (CR LF) takes two positions, a double-byte character two, a UTF-8 character as
//   many as its bytes.
// - Lines are the pieces of the text between CR LF pairs, numbered from 0; a line
//   never includes its break, and a final break opens no further line. So "" has no
//   lines, "AB" and "AB\r\n" have one line ("AB"), "AB\r\n\r\n" has two ("AB", "").
//   Lone CR and lone LF are ordinary bytes here (the view may draw them as breaks).
//   Line number LineCount() names the empty place at the very end of the text (the
//   empty text, or after a final break): LineStart gives Size() for it, Line gives "",
//   and a line write to it writes at the end of the text.
// - Writes come from two sides. The display modes write whole lines (ReplaceLine,
//   AppendToLine, AddLine); those writes are never undone. The user edits through
//   ReplaceSelection and DeleteRange; those edits are undoable. Undo never removes or
//   corrupts text that a line write put there.
// - After a line write there is no selection and the caret stands right after the
//   bytes written.
// - The selection is an anchor and a caret; SelStart/SelLength give it as a start
//   and a length. Both ends always lie on character boundaries: a position that
//   would split a character moves to the character's start. An edit can
//   pair a lone lead byte with the byte after it; the caret then moves likewise.
//
// Undo history
// - One step per user edit, except that a run of typing (ReplaceSelection with
//   EditKind::kTyping, each insertion right after the previous one, no caret move or
//   other write in between) is one step, and so is a run of single-character
//   deletions (Backspace or Delete held down). Paste and cut are steps of their own.
//   Undo restores the removed text, selects it, and removes the inserted text.
// - It reaches back at most kMaxUndoSteps steps holding at most kMaxUndoBytes of
//   removed text; the oldest steps are forgotten first. An edit that removes more
//   than kMaxUndoBytes at once is made but cannot be undone, and ends the history.
// - A line write keeps the history when it writes at or after every position that
//   an undo could still touch (appending to the last line after the user's edits,
//   adding a line): those steps stay valid, and undoing them leaves the written text
//   intact. A line write before such a position ends the history. Clear and SetText
//   end it.
//
// Storage and costs
// - The text lives in chunks of at most 16 KiB, each in its own allocation, with a
//   table of chunk starts and of the line breaks before each chunk (chunk_store.h).
//   The line index is that table alone: no entry per line, so its memory does not
//   depend on how short the lines are (40 bytes per chunk, 0.0025 bytes per byte of
//   text, with a text of nothing but CR LF as with any other). Appended text fills
//   its chunks completely; after edits in the middle any two neighbouring chunks
//   together hold more than one chunk, so chunks stay more than half full.
// - Memory, measured with 3000-byte appends up to 1 GiB (new lines, one endless
//   line, hex text, Chinese lines): 1.003 to 1.005 bytes per byte of text in all,
//   line index and allocation overhead included. Growing never copies the text;
//   only the chunk table (2.6 MB at 1 GiB) doubles.
// - Appending at the end of the last line (also just before a final break) or adding
//   a line costs in proportion to the bytes appended, whatever the size of the text
//   or the length of that line (about 2 us per 3000 bytes, flat up to 1 GiB).
//   LineCount and Size are O(1). LineStart, LineLength, LineOfPosition, ByteAt and
//   the piece at a position cost O(log chunks), the line functions plus a scan of
//   at most one chunk (under 1 us). Reading a range costs its length; reads that
//   go forward reuse the last chunk found.
// - An edit in the middle moves at most one chunk's bytes and renumbers the chunks
//   after it: about 30 us a key at 256 MiB, 100 us at 1 GiB. Find reads the text
//   once, linear whatever the needle (2 to 8 GB/s measured, 2 GB/s for the needle
//   that makes a naive search slow).
// - Failure to allocate (std::bad_alloc) leaves the model as it was (strong
//   guarantee) for every write, and the listener is not told anything; SetText
//   builds the new text before dropping the old. RemovePrefix allocates nothing.
//
// Plain C++: no Qt, no widgets. Not thread-safe; const functions keep a lookup
// cache, so even concurrent reads need the caller's lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "textedit/model/edit_kind.h"

namespace tarsimo::textedit {

class ByteTextModel {
 public:
  static constexpr std::size_t kMaxUndoSteps = 1000;
  static constexpr std::size_t kMaxUndoBytes = std::size_t{16} << 20;

  // Told of every change, after the model is consistent again: `removed` bytes at
  // `position` were replaced by `inserted` bytes. SelectionChanged follows whenever
  // the anchor or the caret moved (also after a text change that moved them).
  // Neither may throw: the change is made by then.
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

  // Reading. Positions and lengths beyond the end are cut to the end.
  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  std::size_t LineCount() const;
  std::string Line(std::size_t i) const;        // without its break; "" for i >= LineCount()
  std::size_t LineStart(std::size_t i) const;   // position of line i's first byte; Size() for
                                                // i >= LineCount()
  std::size_t LineLength(std::size_t i) const;  // bytes of line i, without its break
  // The line that holds `position`; a position between CR and LF belongs to the line
  // before the break. After a final break (or in the empty text) it is LineCount().
  std::size_t LineOfPosition(std::size_t position) const;
  std::string Text() const;
  std::string TextRange(std::size_t position, std::size_t length) const;
  unsigned char ByteAt(std::size_t position) const;  // position < Size()
  // Hands the bytes of [position, position + length) to `sink` in one or more
  // contiguous pieces, in order, without copying the whole range.
  void ReadChunks(std::size_t position, std::size_t length,
                  const std::function<void(std::string_view)>& sink) const;
  bool EndsWithBreak() const;

  // Line writes of the display modes. Not undoable. i <= LineCount(), otherwise
  // std::out_of_range and nothing changes. The bytes written must not be a view into
  // this model.
  void ReplaceLine(std::size_t i, std::string_view x);
  // Same outcome as ReplaceLine(i, Line(i) + s), at a cost in proportion to |s|.
  void AppendToLine(std::size_t i, std::string_view s);
  // Appends x + CR LF to an empty text or one ending in a break, CR LF + x otherwise.
  void AddLine(std::string_view x);

  // Removes the first `length` bytes (cut to the text, widened to a whole
  // character), as the receive view does when it is full. Not undoable; never fails.
  // The selection moves with the text (an end inside the removed bytes moves to 0);
  // undo steps that never touch the removed bytes stay and move with the text,
  // otherwise the history ends. Costs in proportion to the bytes removed (the chunks
  // it frees, plus at most two chunks' bytes), whatever the size of the text.
  void RemovePrefix(std::size_t length) noexcept;

  // Whole-text writes: the text becomes empty / `text`; no selection, caret at 0;
  // the undo history ends.
  void Clear();
  void SetText(std::string_view text);
  // The text of `source`, which is left empty (its listener told so), taken without
  // copying: a text built in a model of its own (on any thread, without a listener)
  // is shown at once, and a large text can leave a view at once.
  void SetText(ByteTextModel&& source);

  // The user's edits. Undoable.
  // Replaces the selection (or inserts at the caret); caret after the text.
  // kTyping for keys and the input method, kPaste for the clipboard.
  void ReplaceSelection(std::string_view text, EditKind kind = EditKind::kTyping);
  // Removes [position, position + length), widened to whole characters; caret at
  // the start. kDelete for Backspace/Delete, kCut for cut.
  void DeleteRange(std::size_t position, std::size_t length, EditKind kind = EditKind::kDelete);
  bool CanUndo() const;
  void Undo();

  // Selection. Positions are moved to the nearest character boundary at or before.
  std::size_t SelStart() const;
  std::size_t SelLength() const;
  std::size_t Anchor() const;
  std::size_t Caret() const;
  void SetSelStart(std::size_t position);  // no selection, caret at position
  void SetSelLength(std::size_t length);   // selects from SelStart on
  void SetSelection(std::size_t anchor, std::size_t caret);
  void SelectAll();
  std::string SelectedText() const;

  // The encoding the bytes are read in. Setting it keeps the bytes; the anchor and
  // the caret move to the start of a character they would now split.
  void SetEncoding(Encoding encoding);
  Encoding GetEncoding() const;

  // Character boundaries of the encoding (see encoding.h). 0 and Size() are
  // boundaries. In code page 936 a position before a byte that is no trail byte is
  // decided at once; any other scans back over the run of lead-range bytes before it
  // (in Chinese text, back to the last ASCII byte). In UTF-8 at most three bytes
  // back are read; in Latin-1 every position is one.
  bool IsCharBoundary(std::size_t position) const;
  std::size_t PrevCharBoundary(std::size_t position) const;  // largest boundary < position
                                                             // (0 for 0)
  std::size_t NextCharBoundary(std::size_t position) const;  // smallest boundary > position
                                                             // (Size() at the end)

  // First occurrence of `needle` that begins at or after `from` and ends at or
  // before Size(), bytes compared exactly, never beginning or ending inside a
  // character. Empty needle: nothing. Costs in proportion to the text searched,
  // whatever the needle (needle_search.h); matches across chunk ends are found like
  // any other.
  std::optional<std::size_t> Find(std::string_view needle, std::size_t from) const;
  // The same for matches that begin before `to`: a long search can go window by
  // window and find what one search would.
  std::optional<std::size_t> Find(std::string_view needle, std::size_t from, std::size_t to) const;

  // Throws std::logic_error naming the first broken invariant: the chunk store's
  // (ChunkStore::Check), then the anchor and the caret within the text and on
  // character boundaries, and the undo history reaching no further than the text.
  // Reads the whole text: for tests and fuzzing.
  void Check() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarsimo::textedit
