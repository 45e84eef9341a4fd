#pragma once
// What a prepared text holds: the model and its rows. Private to the widget.

#include "textedit/layout/row_layout.h"
#include "textedit/model/byte_text_model.h"
#include "textedit/widget/prepared_text.h"

namespace tarsimo::textedit {

struct PreparedText::Parts {
  ByteTextModel model;
  RowLayout layout;
};

}  // namespace tarsimo::textedit
