#include "textedit/model/byte_text_model.h"

#include <gtest/gtest.h>

namespace tarsimo::textedit {
namespace {

TEST(ByteTextModel, Smoke) {
  ByteTextModel m;
  m.AddLine("AB");
  m.AddLine("CD");
  EXPECT_EQ(m.Text(), "AB\r\nCD\r\n");
  m.AppendToLine(1, "E");
  EXPECT_EQ(m.Text(), "AB\r\nCDE\r\n");
  EXPECT_EQ(m.Find("CD", 0), 4u);
}

}  // namespace
}  // namespace tarsimo::textedit
