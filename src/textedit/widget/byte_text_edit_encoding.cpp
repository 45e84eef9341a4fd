// The encoding of the byte text edit: a new one finds the rows again and keeps the
// user's place.
#include "byte_text_edit_impl.h"

namespace tarsimo::textedit {

void ByteTextEdit::SetEncoding(Encoding encoding) {
  if (encoding == impl_->model.GetEncoding()) return;
  const bool follow = impl_->AtEnd();
  impl_->model.SetEncoding(encoding);
  impl_->layout.Rebuild(impl_->model);
  impl_->caretAtRowEnd = false;
  SetTopRow(follow ? impl_->MaxTopRow() : impl_->RowOf(impl_->topPosition));
}

Encoding ByteTextEdit::GetEncoding() const {
  return impl_->model.GetEncoding();
}

}  // namespace tarsimo::textedit
