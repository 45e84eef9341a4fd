#pragma once
// Tells a layout of every change of its model, as the widget does.

#include "textedit/layout/row_layout.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {

struct LayoutListener : ByteTextModel::Listener {
  LayoutListener(ByteTextModel& m, RowLayout& l, std::size_t rescanLimit = RowLayout::kNoLimit)
      : model(m), layout(l), limit(rescanLimit) {}
  void TextChanged(std::size_t p, std::size_t r, std::size_t i) override {
    layout.TextChanged(model, p, r, i, limit);
  }
  void SelectionChanged() override {}

  ByteTextModel& model;
  RowLayout& layout;
  std::size_t limit;
};

}  // namespace tarsimo::textedit
