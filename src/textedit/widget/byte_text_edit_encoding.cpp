// The encoding of the byte text edit: a new one finds the rows again (for a large
// text a slice at a time) and keeps the user's place.
#include "byte_text_edit_impl.h"

namespace tarsimo::textedit {

void ByteTextEdit::SetEncoding(Encoding encoding) {
  if (encoding == impl_->model.GetEncoding()) return;
  const bool follow = impl_->AtEnd();
  impl_->model.SetEncoding(encoding);
  if (impl_->model.Size() > kQuickRewrapBytes) {
    impl_->layout.StartMeasuring(impl_->model, impl_->layout.Width());
    impl_->measureTimer.start(0, this);
  } else {
    impl_->layout.Rebuild(impl_->model);
  }
  impl_->changedAll = true;
  impl_->caretAtRowEnd = false;
  SetTopRow(follow ? impl_->MaxTopRow() : impl_->RowOf(impl_->topPosition));
}

Encoding ByteTextEdit::GetEncoding() const {
  return impl_->model.GetEncoding();
}

}  // namespace tarsimo::textedit
