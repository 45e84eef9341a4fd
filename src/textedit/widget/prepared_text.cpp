/*
 * Feeds appended bytes to a text model and tells the row layout about each addition, so both stay
 * in step.
 */
#include "textedit/widget/prepared_text.h"

#include "prepared_text_parts.h"

namespace tarsimo::textedit {

PreparedText::PreparedText(int columns, Encoding encoding) : parts_(std::make_unique<Parts>()) {
  parts_->model.SetEncoding(encoding);
  parts_->layout.SetWidth(parts_->model, columns);
}

// Defaulted here, where Parts is a complete type, as the unique_ptr needs to delete it.
PreparedText::~PreparedText() = default;
PreparedText::PreparedText(PreparedText&&) noexcept = default;
PreparedText& PreparedText::operator=(PreparedText&&) noexcept = default;

void PreparedText::Append(std::string_view bytes) {
  ByteTextModel& model = parts_->model;
  // Taken before the append, since the layout is told where the new bytes begin.
  const std::size_t end = model.Size();
  model.AppendToLine(model.LineOfPosition(end), bytes);
  parts_->layout.TextChanged(model, end, 0, bytes.size());
}

std::size_t PreparedText::Size() const {
  return parts_->model.Size();
}

}  // namespace tarsimo::textedit
