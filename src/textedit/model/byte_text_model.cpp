/*
 * Holds a text as bytes in a chunk store, with a selection and an undo history beside it, and
 * keeps the three in step. A write changes the store first, then the history, then places the
 * selection against the new bytes, and tells the listener last, when all state agrees. Line
 * positions are derived from the store's index of CR LF breaks, and character boundaries are
 * worked out from the bytes on demand, so a change of encoding rewrites no text.
 */
#include "textedit/model/byte_text_model.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/cp936.h"
#include "common/encoding.h"
#include "needle_search.h"
#include "textedit/model/chunk_store.h"
#include "undo_history.h"

namespace tarsimo::textedit {

struct ByteTextModel::Impl {
  ChunkStore store;
  // Both ends are kept on character boundaries of the current encoding. The anchor may lie after
  // the caret, so code that needs a range takes the smaller of the two as its start.
  std::size_t anchor = 0;
  std::size_t caret = 0;
  UndoHistory history{kMaxUndoSteps, kMaxUndoBytes};
  // Not owned: whoever sets it must reset it before the listener is destroyed.
  Listener* listener = nullptr;
  Encoding encoding = Encoding::kGb18030;

  std::size_t Size() const { return store.Size(); }

  // The test for two bytes comes first because n - 2 would wrap around in a shorter text.
  bool EndsWithBreak() const {
    const std::size_t n = store.Size();
    return n >= 2 && store.ByteAt(n - 2) == '\r' && store.ByteAt(n - 1) == '\n';
  }

  // Each break closes one line, and bytes after the last break form one more. "AB\r\nC" has one
  // break and a tail, so two lines; "AB\r\n" has one break and no tail, so one.
  std::size_t LineCount() const {
    return store.BreakCount() + (store.Size() > 0 && !EndsWithBreak() ? 1 : 0);
  }

  std::size_t LineStart(std::size_t i) const {
    if (i >= LineCount()) return store.Size();
    return i == 0 ? 0 : store.BreakLf(i - 1) + 1;
  }

  // A line closed by a break ends at the CR, one before the LF; the last line without a break ends
  // with the text.
  std::size_t LineEnd(std::size_t i) const {
    if (i >= LineCount()) return store.Size();
    return i < store.BreakCount() ? store.BreakLf(i) - 1 : store.Size();
  }

  // Whether p is a character boundary, given a boundary kb <= p already known; kb
  // becomes the largest boundary <= p. Only the bytes between kb and p are read.
  bool IsBoundary(std::size_t p, std::size_t& kb) const {
    const std::size_t n = store.Size();
    // Both ends of the text count as boundaries, and so does anything past the end, so a caller
    // that needs a position within the text must cut it first.
    if (p == 0 || p >= n) {
      kb = std::min(p, n);
      return true;
    }
    // Here kb is only written. CharStart calls back into IsBoundary for code page 936 alone, so
    // the two never recurse without end.
    if (encoding != Encoding::kGb18030) {
      kb = CharStart(p);
      return kb == p;
    }
    // Only a trail byte can be the second half of a character, so any other byte at p settles the
    // question without looking back.
    if (!cp936::IsTrailByte(store.ByteAt(p))) {
      kb = p;
      return true;
    }
    // The run of lead-range bytes before p starts at a boundary (the byte before it
    // ends a character, or it is kb), and its bytes pair up from there.
    const bool boundary = store.LeadRunBefore(p, kb) % 2 == 0;
    kb = boundary ? p : p - 1;
    return boundary;
  }

  // With no boundary known but 0, the look back may go as far as the start of the text. Searches
  // that test many positions use the other overload to avoid repeating that.
  bool IsBoundary(std::size_t p) const {
    std::size_t kb = 0;
    return IsBoundary(p, kb);
  }

  // The length of the character that starts at q (< Size()).
  std::size_t CharLengthAt(std::size_t q) const {
    if (encoding != Encoding::kUtf8 && store.ByteAt(q) < 0x80) return 1;
    unsigned char bytes[4];
    // Fewer than four bytes may be left, so a sequence cut off by the end of the text is judged by
    // the bytes that exist. They are fetched one at a time because a character may lie across two
    // chunks.
    const std::size_t n = std::min<std::size_t>(4, store.Size() - q);
    for (std::size_t k = 0; k < n; ++k)
      bytes[k] = store.ByteAt(q + k);
    return tarsimo::CharLengthAt(encoding, bytes, n, 0);
  }

  // The start of the character that holds p (< Size()).
  std::size_t CharStart(std::size_t p) const {
    switch (encoding) {
      case Encoding::kGb18030:
        // Characters have at most two bytes here, so a position that is no boundary is one past
        // the start.
        return IsBoundary(p) ? p : p - 1;
      case Encoding::kLatin1:
        return p;
      case Encoding::kUtf8:
        break;
    }
    // A sequence is at most four bytes long and only its first byte is no
    // continuation byte; the nearest such byte before p starts a character.
    if (!utf8::IsContinuation(store.ByteAt(p))) return p;
    const std::size_t stop = p >= 3 ? p - 3 : 0;
    for (std::size_t q = p; q > stop;) {
      --q;
      // The lead byte found must be long enough to cover p. In E4 BD A0, p = 2 goes back to 0,
      // whose length 3 covers it. In 41 80, the length 1 at 0 does not reach p = 1, so the stray
      // byte is a character of its own.
      if (!utf8::IsContinuation(store.ByteAt(q))) return q + CharLengthAt(q) > p ? q : p;
    }
    return p;
  }

  // The end of the character that holds p (< Size()).
  std::size_t CharEnd(std::size_t p) const {
    const std::size_t start = CharStart(p);
    return start + CharLengthAt(start);
  }

  std::size_t Snap(std::size_t p) const {
    // Cutting to the size comes first; the end is a boundary, so CharStart is reached only with a
    // position that holds a byte.
    p = std::min(p, store.Size());
    return IsBoundary(p) ? p : CharStart(p);
  }

  std::string Range(std::size_t position, std::size_t length) const {
    std::string out;
    position = std::min(position, store.Size());
    // The position is already cut, so this subtraction cannot wrap, and a huge length simply means
    // up to the end.
    length = std::min(length, store.Size() - position);
    out.reserve(length);
    Read(position, length, [&out](std::string_view piece) { out.append(piece); });
    return out;
  }

  template <typename Sink>
  void Read(std::size_t position, std::size_t length, Sink&& sink) const {
    position = std::min(position, store.Size());
    length = std::min(length, store.Size() - position);
    while (length > 0) {
      // A piece ends where its contiguous storage ends, so a range may take several rounds. The
      // sink gets views into the store and must not change the text while reading.
      std::string_view piece = store.PieceAt(position);
      piece = piece.substr(0, std::min(piece.size(), length));
      sink(piece);
      position += piece.size();
      length -= piece.size();
    }
  }

  bool MatchesAt(std::size_t position, std::string_view needle) const {
    while (!needle.empty()) {
      std::string_view piece = store.PieceAt(position);
      const std::size_t n = std::min(piece.size(), needle.size());
      if (std::memcmp(piece.data(), needle.data(), n) != 0) return false;
      position += n;
      needle.remove_prefix(n);
    }
    return true;
  }

  // Sets the selection (snapped); true when it moved.
  bool Select(std::size_t a, std::size_t c) {
    // Snapping comes before the comparison, so asking for a position inside the character where
    // the caret already stands is no move. The caller must notify, and must end an undo run where
    // the move calls for it.
    a = Snap(a);
    c = Snap(c);
    if (a == anchor && c == caret) return false;
    anchor = a;
    caret = c;
    return true;
  }

  // Callers pass zero for both counts when only the selection moved, which skips the text call. It
  // must come last in a write, since the listener may read the model back at once.
  void Notify(std::size_t position, std::size_t removed, std::size_t inserted,
              bool selectionMoved) const {
    if (listener == nullptr) return;
    if (removed != 0 || inserted != 0) listener->TextChanged(position, removed, inserted);
    if (selectionMoved) listener->SelectionChanged();
  }

  // A write of the display modes: [position, position + removed) becomes a + b.
  void LineWrite(std::size_t position, std::size_t removed, std::string_view a,
                 std::string_view b = {}) {
    store.Replace(position, removed, a, b);
    history.Written(position);
    const std::size_t inserted = a.size() + b.size();
    // The bytes written may join with those after them into one character, so even this position
    // goes through the snap.
    const bool moved = Select(position + inserted, position + inserted);
    Notify(position, removed, inserted, moved);
  }

  void UserEdit(std::size_t position, std::size_t removed, std::string_view text, EditKind kind) {
    // Too much to keep for undo is not copied at all: the edit must not need memory
    // in proportion to what it removes.
    std::string removedText = removed <= history.MaxBytes() ? Range(position, removed) : "";
    // The step is prepared before the store changes and committed after it, so a failure to
    // allocate in between leaves text and history matching. The true count goes along with the
    // saved text, which is empty when too much was removed.
    UndoHistory::Pending pending =
        history.Prepare(position, std::move(removedText), removed, text.size(), kind);
    store.Replace(position, removed, text);
    history.Commit(std::move(pending));
    // No BreakRun here: the caret move made by the edit itself must not split a run of typing into
    // separate steps.
    const bool moved = Select(position + text.size(), position + text.size());
    Notify(position, removed, text.size(), moved);
  }

  void WholeText(ChunkStore&& replacement) {
    const std::size_t removed = store.Size();
    // After the swap the replacement holds the old text, so the old size has to be taken before
    // it.
    store.Swap(replacement);
    history.Clear();
    const bool moved = anchor != 0 || caret != 0;
    anchor = caret = 0;
    Notify(0, removed, store.Size(), moved);
  }

  // The whole text, taken without copying; this model is left empty.
  ChunkStore TakeText() {
    ChunkStore taken;
    taken.Swap(store);
    history.Clear();
    const bool moved = anchor != 0 || caret != 0;
    anchor = caret = 0;
    Notify(0, taken.Size(), 0, moved);
    return taken;
  }
};

ByteTextModel::ByteTextModel() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
ByteTextModel::~ByteTextModel() = default;

void ByteTextModel::SetListener(Listener* listener) {
  impl_->listener = listener;
}

std::size_t ByteTextModel::Size() const {
  return impl_->Size();
}
std::size_t ByteTextModel::LineCount() const {
  return impl_->LineCount();
}

std::string ByteTextModel::Line(std::size_t i) const {
  const std::size_t start = impl_->LineStart(i);
  return impl_->Range(start, impl_->LineEnd(i) - start);
}

std::size_t ByteTextModel::LineStart(std::size_t i) const {
  return impl_->LineStart(i);
}

std::size_t ByteTextModel::LineLength(std::size_t i) const {
  return impl_->LineEnd(i) - impl_->LineStart(i);
}

std::size_t ByteTextModel::LineOfPosition(std::size_t position) const {
  return impl_->store.BreaksBefore(std::min(position, impl_->Size()));
}

std::string ByteTextModel::Text() const {
  return impl_->Range(0, impl_->Size());
}

std::string ByteTextModel::TextRange(std::size_t position, std::size_t length) const {
  return impl_->Range(position, length);
}

unsigned char ByteTextModel::ByteAt(std::size_t position) const {
  if (position >= impl_->Size()) throw std::out_of_range("ByteTextModel::ByteAt");
  return impl_->store.ByteAt(position);
}

void ByteTextModel::ReadChunks(std::size_t position, std::size_t length,
                               const std::function<void(std::string_view)>& sink) const {
  impl_->Read(position, length, sink);
}

bool ByteTextModel::EndsWithBreak() const {
  return impl_->EndsWithBreak();
}

void ByteTextModel::ReplaceLine(std::size_t i, std::string_view x) {
  // i == LineCount() is allowed: start and end are then both Size(), so the write becomes an
  // append.
  if (i > LineCount()) throw std::out_of_range("ByteTextModel::ReplaceLine: no such line");
  const std::size_t start = impl_->LineStart(i);
  impl_->LineWrite(start, impl_->LineEnd(i) - start, x);
}

void ByteTextModel::AppendToLine(std::size_t i, std::string_view s) {
  if (i > LineCount()) throw std::out_of_range("ByteTextModel::AppendToLine: no such line");
  impl_->LineWrite(impl_->LineEnd(i), 0, s);
}

void ByteTextModel::AddLine(std::string_view x) {
  static constexpr std::string_view kBreak = "\r\n";
  const std::size_t end = impl_->Size();
  // Either way the text keeps its form: "AB\r\n" plus "C" becomes "AB\r\nC\r\n" and still ends in
  // a break, while "AB" plus "C" becomes "AB\r\nC" and still does not.
  if (end == 0 || impl_->EndsWithBreak()) {
    impl_->LineWrite(end, 0, x, kBreak);
  } else {
    impl_->LineWrite(end, 0, kBreak, x);
  }
}

void ByteTextModel::RemovePrefix(std::size_t length) noexcept {
  Impl& m = *impl_;
  length = std::min(length, m.Size());
  if (!m.IsBoundary(length)) length = m.CharEnd(length);
  if (length == 0) return;
  // Removing 5 bytes moves an end at 8 to 3 and an end at 4 to 0. No snap is needed, because the
  // cut lies on a boundary and the characters after it stay as they were.
  const auto shifted = [length](std::size_t p) { return p > length ? p - length : 0; };
  const std::size_t anchor = shifted(m.anchor);
  const std::size_t caret = shifted(m.caret);
  m.store.RemoveFront(length);
  m.history.FrontRemoved(length);
  const bool moved = anchor != m.anchor || caret != m.caret;
  m.anchor = anchor;
  m.caret = caret;
  m.Notify(0, length, 0, moved);
}

void ByteTextModel::Clear() {
  impl_->WholeText(ChunkStore());
}

void ByteTextModel::SetText(std::string_view text) {
  ChunkStore replacement;
  replacement.Replace(0, 0, text);
  impl_->WholeText(std::move(replacement));
}

void ByteTextModel::SetText(ByteTextModel&& source) {
  if (&source == this) return;
  // The source is emptied and its listener told before this model changes. The self check above
  // keeps a model from losing its history and selection to its own text.
  impl_->WholeText(source.impl_->TakeText());
}

void ByteTextModel::ReplaceSelection(std::string_view text, EditKind kind) {
  const std::size_t start = SelStart();
  const std::size_t length = SelLength();
  // Returning here keeps an edit that changes nothing from becoming an undo step.
  if (length == 0 && text.empty()) return;
  impl_->UserEdit(start, length, text, kind);
}

void ByteTextModel::DeleteRange(std::size_t position, std::size_t length, EditKind kind) {
  const std::size_t size = impl_->Size();
  position = std::min(position, size);
  const std::size_t start = impl_->Snap(position);
  // The end is counted from the position asked for, not from the snapped start, and then widened.
  // With a two-byte character at 1, deleting one byte at 2 gives start 1 and end 3, so both bytes
  // go.
  std::size_t end = position + std::min(length, size - position);
  if (!impl_->IsBoundary(end)) end = impl_->CharEnd(end);
  // Nothing to remove, but the caret still goes to the start, and a move ends the run of typing or
  // deleting as any caret move does.
  if (end == start) {
    if (impl_->Select(start, start)) {
      impl_->history.BreakRun();
      impl_->Notify(start, 0, 0, true);
    }
    return;
  }
  impl_->UserEdit(start, end - start, {}, kind);
}

bool ByteTextModel::CanUndo() const {
  return !impl_->history.Empty();
}

void ByteTextModel::Undo() {
  Impl& m = *impl_;
  if (m.history.Empty()) return;
  const UndoHistory::Step& step = m.history.Top();
  if (step.position + step.inserted > m.Size()) {  // cannot happen; never undo blindly
    m.history.Clear();
    return;
  }
  // Copied out because the step is gone after Pop. Pop waits until the replacement has succeeded,
  // so a failed allocation leaves the step to be tried again. If 3 typed bytes at 5 replaced 2,
  // undo puts the 2 back and selects 5 to 7.
  const std::size_t position = step.position;
  const std::size_t removed = step.inserted;
  const std::size_t inserted = step.removed.size();
  m.store.Replace(position, removed, step.removed);
  m.history.Pop();
  const bool moved = m.Select(position, position + inserted);
  m.Notify(position, removed, inserted, moved);
}

std::size_t ByteTextModel::SelStart() const {
  return std::min(impl_->anchor, impl_->caret);
}

std::size_t ByteTextModel::SelLength() const {
  return std::max(impl_->anchor, impl_->caret) - SelStart();
}

std::size_t ByteTextModel::Anchor() const {
  return impl_->anchor;
}
std::size_t ByteTextModel::Caret() const {
  return impl_->caret;
}

void ByteTextModel::SetSelStart(std::size_t position) {
  SetSelection(position, position);
}

void ByteTextModel::SetSelLength(std::size_t length) {
  const std::size_t start = SelStart();
  // Cutting the length before adding keeps the sum from overflowing for a huge length.
  SetSelection(start, start + std::min(length, impl_->Size() - start));
}

void ByteTextModel::SetSelection(std::size_t anchor, std::size_t caret) {
  if (impl_->Select(anchor, caret)) {
    impl_->history.BreakRun();
    impl_->Notify(0, 0, 0, true);
  }
}

void ByteTextModel::SelectAll() {
  SetSelection(0, impl_->Size());
}

std::string ByteTextModel::SelectedText() const {
  return impl_->Range(SelStart(), SelLength());
}

bool ByteTextModel::IsCharBoundary(std::size_t position) const {
  return impl_->IsBoundary(position);
}

std::size_t ByteTextModel::PrevCharBoundary(std::size_t position) const {
  const std::size_t size = impl_->Size();
  if (position == 0) return 0;
  if (position > size) return size;
  // The character holding the byte before the position starts at the boundary wanted, whether the
  // position is itself a boundary or inside that character.
  return impl_->CharStart(position - 1);
}

std::size_t ByteTextModel::NextCharBoundary(std::size_t position) const {
  const Impl& m = *impl_;
  const std::size_t size = m.Size();
  if (position >= size) return size;
  if (!m.IsBoundary(position)) return m.CharEnd(position);
  return position + m.CharLengthAt(position);
}

void ByteTextModel::SetEncoding(Encoding encoding) {
  Impl& m = *impl_;
  if (encoding == m.encoding) return;
  m.encoding = encoding;
  // The stored ends may now split a character, so they are snapped again. The bytes are the same,
  // so the listener hears at most of a moved selection.
  if (m.Select(m.anchor, m.caret)) {
    m.history.BreakRun();
    m.Notify(0, 0, 0, true);
  }
}

Encoding ByteTextModel::GetEncoding() const {
  return impl_->encoding;
}

std::optional<std::size_t> ByteTextModel::Find(std::string_view needle, std::size_t from) const {
  return Find(needle, from, Size());
}

std::optional<std::size_t> ByteTextModel::Find(std::string_view needle, std::size_t from,
                                               std::size_t to) const {
  const Impl& m = *impl_;
  const std::size_t size = m.Size();
  // The order matters: from > size is ruled out before size - from is computed.
  if (needle.empty() || from > size || needle.size() > size - from) return std::nullopt;
  // Each needs its own value: a match's end lies ahead of the next candidate's start, and a known
  // boundary must not be past the position tested. Candidates must therefore come in rising order.
  std::size_t startBoundary = 0;  // known boundaries, moving forward with the search
  std::size_t endBoundary = 0;
  const NeedleSearch search(needle);
  return search.Find([&m](std::size_t p) { return m.store.PieceAt(p); }, from, to, size,
                     [&](std::size_t p) {
                       // In code page 936 the byte 41 can be a trail byte, so a search for "A" in
                       // B0 41 must refuse the match at 1.
                       return m.IsBoundary(p, startBoundary) &&
                              m.IsBoundary(p + needle.size(), endBoundary);
                     });
}

void ByteTextModel::Check() const {
  const Impl& m = *impl_;
  m.store.Check();
  const std::size_t size = m.Size();
  auto broken = [](const std::string& what) { throw std::logic_error("ByteTextModel: " + what); };
  auto checkEnd = [&](const char* name, std::size_t position) {
    // IsBoundary accepts positions past the end, so this has to be tested separately.
    if (position > size)
      broken(std::string(name) + " " + std::to_string(position) + " past the end " +
             std::to_string(size));
    if (!m.IsBoundary(position))
      broken(std::string(name) + " " + std::to_string(position) + " inside a character");
  };
  checkEnd("anchor", m.anchor);
  checkEnd("caret", m.caret);
  if (m.history.Empty()) return;
  if (m.history.Reach() > size)
    broken("undo reaches to " + std::to_string(m.history.Reach()) + ", past the end");
  const UndoHistory::Step& top = m.history.Top();
  if (top.position + top.inserted > m.history.Reach())
    broken("the last undo step ends after the reach of the history");
}

}  // namespace tarsimo::textedit
