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
  if (impl_->model.SelLength() == 0) return;
  QGuiApplication::clipboard()->setText(
      FromBytes(impl_->model.GetEncoding(), impl_->model.SelectedText()));
}

void ByteTextEdit::Cut() {
  if (impl_->model.SelLength() == 0) return;
  Copy();
  UserDelete(impl_->model.SelStart(), impl_->model.SelLength(), EditKind::kCut);
}

void ByteTextEdit::Paste() {
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  UserReplaceSelection(WithCrLfBreaks(ToBytes(impl_->model.GetEncoding(), text)), EditKind::kPaste);
}

}  // namespace tarsimo::textedit
