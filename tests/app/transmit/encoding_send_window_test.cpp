// The send box in each encoding of 视图 → 编码: what a user types or loads from a
// file goes out as the encoding writes it, a character it cannot express as "?".

#include <QDir>
#include <QFile>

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

// A rich-text document's text is written in the box's encoding; a plain file's bytes
// are kept as they are, whatever the encoding.
TEST_F(SendWindowTest, LoadedFilesFollowTheViewsEncoding) {
  QFile rtf(QStringLiteral(TARSIMO_RTF_FIXTURES "/plain_lines.rtf"));
  ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
  const QString letter = QDir(folder.path()).filePath("letter.rtf");
  ASSERT_TRUE(rtf.copy(letter));
  const QString plain = QDir(folder.path()).filePath("plain.txt");
  {
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xE4\xB8\xAD\xFF\xC3");
  }
  const QString text = QString::fromUtf8(
      "Hello, world\r\n你好，世界\r\n\r\nBraces {x} and back\\slash\r\n"
      "Tab\there\r\nCafé naïve\r\n中文 mixed ASCII 123");
  const std::pair<Encoding, QByteArray> cases[] = {
      {Encoding::kUtf8, text.toUtf8()},
      {Encoding::kLatin1,
       "Hello, world\r\n?????\r\n\r\nBraces {x} and back\\slash\r\n"
       "Tab\there\r\nCaf\xE9 na\xEFve\r\n?? mixed ASCII 123"},
  };
  StartOnCom1();
  for (const auto& [encoding, bytes] : cases) {
    SCOPED_TRACE(std::string(EncodingName(encoding)));
    form->SetViewEncoding(encoding);
    for (const auto& [path, expected] :
         {std::pair{letter, bytes}, std::pair{plain, QByteArray("\xE4\xB8\xAD\xFF\xC3")}}) {
      ModalWatcher watcher(OpenDialogAnswer(path));
      Click(form->Btn_OpenFile);
      EXPECT_EQ(QByteArray::fromStdString(form->SendMemo->Text()), expected);
      Click(form->Btn_Send);
      EXPECT_EQ(Line(1, static_cast<std::size_t>(expected.size())), expected);
    }
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
