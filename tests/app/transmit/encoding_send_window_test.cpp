// The send box in each encoding of 视图 → 编码: what a user types goes out as the
// encoding writes it, a character it cannot express as "?".

#include "send_window_fixture.h"

namespace tarsimo::app::testing {
namespace {

TEST_F(SendWindowTest, TypedTextGoesOutInTheViewsEncoding) {
  const std::pair<Encoding, QByteArray> cases[] = {
      {Encoding::kGb18030, "A\xD6\xD0\xA8\xA6?"},
      {Encoding::kUtf8, "A\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80"},
      {Encoding::kLatin1, "A?\xE9?"},
  };
  StartOnCom1();
  for (const auto& [encoding, bytes] : cases) {
    SCOPED_TRACE(std::string(EncodingName(encoding)));
    form->SetViewEncoding(encoding);
    form->Btn_ClearMome->click();
    TypeIntoSendBox("A");
    CommitIntoSendBox(QString::fromUtf8("中é😀"));
    Click(form->Btn_Send);
    EXPECT_EQ(Line(1, static_cast<std::size_t>(bytes.size())), bytes);
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
