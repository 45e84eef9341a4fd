// Cut, copy and paste of the byte text edit through the system clipboard. The
// clipboard holds Unicode; the view's bytes go through the codec of the view's
// encoding, and characters the encoding cannot express become "?". Pasted line ends of any kind
// become CR LF, the view's line break.
#include <QClipboard>
#include <QGuiApplication>

#include "byte_text_edit_impl.h"
#include "common/codec.h"
#include "textedit/model/line_breaks.h"

namespace tarsimo::textedit {

void ByteTextEdit::Copy() {
  const std::size_t length = impl_->model.SelLength();
  if (length == 0) return;
  if (length > kMaxCopyBytes) {
    emit CopyRefused(length);
    return;
  }
  QGuiApplication::clipboard()->setText(
      FromBytes(impl_->model.GetEncoding(), impl_->model.SelectedText()));
}

void ByteTextEdit::Cut() {
  const std::size_t length = impl_->model.SelLength();
  if (length == 0) return;
  if (length > kMaxCopyBytes) {
    emit CopyRefused(length);
    return;
  }
  Copy();
  UserDelete(impl_->model.SelStart(), impl_->model.SelLength(), EditKind::kCut);
}

void ByteTextEdit::Paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  UserReplaceSelection(WithCrLfBreaks(ToBytes(impl_->model.GetEncoding(), text)), EditKind::kPaste);
}

}  // namespace tarsimo::textedit
