// The views' encoding through the real window: chosen in 视图 → 编码, it decides how
// the bytes from the test device behind Com1 are drawn and searched, and it is kept
// in the settings file's section of added choices.

#include <QAction>
#include <QImage>
#include <QMenu>
#include <string>

#include "app/main_menu.h"
#include "receive/find_dialog.h"
#include "receive_view_fixture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

using namespace std::chrono_literals;

class EncodingWindowTest : public ReceiveViewTest {
 protected:
  // The entry of 视图 → 编码 whose text starts with `name`.
  QAction* EncodingEntry(const QString& name) {
    for (QAction* entry : form->MainMenu1->View->actions()) {
      if (entry->menu() == nullptr || entry->text() != QStringLiteral("编码(&E)")) continue;
      for (QAction* choice : entry->menu()->actions())
        if (choice->text().startsWith(name)) return choice;
    }
    return nullptr;
  }
  void Choose(const QString& name) {
    QAction* entry = EncodingEntry(name);
    ASSERT_NE(entry, nullptr) << name.toStdString();
    entry->trigger();
  }
};

// 中 (three bytes, two cells), é (two bytes, one cell), an emoji (four bytes, two
// cells), Ж, then ASCII.
const std::string kUtf8Text = "A\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80\xD0\x96Z";

TEST_F(EncodingWindowTest, AUtf8TextSplitAtEveryByteIsDrawnWhole) {
  Start();
  Choose("UTF-8");
  ASSERT_EQ(form->Memo_Show->GetEncoding(), Encoding::kUtf8);
  form->CB_HexGet->setFocus();  // no caret in the pictures
  Arrive(kUtf8Text);
  EXPECT_DOUBLE_EQ(Cells(0, 1), 1.0);
  EXPECT_DOUBLE_EQ(Cells(1, 4), 2.0);
  EXPECT_DOUBLE_EQ(Cells(4, 6), 1.0);
  EXPECT_DOUBLE_EQ(Cells(6, 10), 2.0);
  EXPECT_DOUBLE_EQ(Cells(0, kUtf8Text.size()), 8.0);
  const QImage whole = ViewPicture();
  for (std::size_t split = 1; split < kUtf8Text.size(); ++split) {
    SCOPED_TRACE(split);
    form->Btn_ClearView->click();
    Arrive(kUtf8Text.substr(0, split));
    Arrive(kUtf8Text.substr(split));
    EXPECT_EQ(form->Memo_Show->Text(), kUtf8Text);
    EXPECT_EQ(ViewPicture(), whole);
  }

  // Malformed bytes take one cell each and stay as they came.
  form->Btn_ClearView->click();
  const std::string malformed = "\xE4\xB8Z\xFF\xC0\xAF";
  Arrive(malformed);
  EXPECT_EQ(form->Memo_Show->Text(), malformed);
  EXPECT_DOUBLE_EQ(Cells(0, malformed.size()), 6.0);
}

TEST_F(EncodingWindowTest, ANewEncodingRedrawsTheSameBytes) {
  Start();
  form->CB_HexGet->setFocus();
  Arrive(kUtf8Text);
  const QImage gb = ViewPicture();
  EXPECT_DOUBLE_EQ(Cells(0, kUtf8Text.size()), 13.0);  // code page 936: a cell a byte
  Choose("UTF-8");
  EXPECT_EQ(form->Memo_Show->Text(), kUtf8Text);
  EXPECT_DOUBLE_EQ(Cells(0, kUtf8Text.size()), 8.0);
  EXPECT_NE(ViewPicture(), gb);
  Choose("Latin-1");
  EXPECT_DOUBLE_EQ(Cells(0, kUtf8Text.size()), 13.0);
  EXPECT_EQ(form->SendMemo->GetEncoding(), Encoding::kLatin1);
  Choose("GB18030");
  EXPECT_EQ(ViewPicture(), gb);
}

TEST_F(EncodingWindowTest, FindMatchesWholeCharactersOfTheEncoding) {
  Start();
  Choose("UTF-8");
  // 中 is E4 B8 AD; 丸 is E4 B8 B8, so the bytes B8 B8 stand across no boundary.
  Arrive("\xE4\xB8\xB8\xE4\xB8\xAD");
  form->FindDialog1->FindField()->setText(QString::fromUtf8("中"));
  EXPECT_EQ(form->FindDialog1->SearchText(), "\xE4\xB8\xAD");
  form->FindDialog1Find();
  EXPECT_EQ(form->Memo_Show->SelStart(), 3u);
  EXPECT_EQ(form->Memo_Show->SelLength(), 3u);
}

TEST_F(EncodingWindowTest, TheChoiceIsKeptOnlyOnceMade) {
  Start();
  EXPECT_EQ(form->ViewEncoding(), Encoding::kGb18030);
  EXPECT_TRUE(EncodingEntry("GB18030")->isChecked());
  form->close();
  EXPECT_FALSE(SettingsText().contains("Encoding="));

  Create();
  ASSERT_TRUE(Show());
  Choose("UTF-8");
  form->close();
  EXPECT_TRUE(SettingsText().contains("[Tarsimo]")) << SettingsText().data();
  EXPECT_TRUE(SettingsText().contains("\r\nEncoding=UTF-8\r\n")) << SettingsText().data();

  Create();
  EXPECT_EQ(form->ViewEncoding(), Encoding::kUtf8);
  EXPECT_EQ(form->SendMemo->GetEncoding(), Encoding::kUtf8);
  EXPECT_TRUE(EncodingEntry("UTF-8")->isChecked());
  EXPECT_FALSE(EncodingEntry("GB18030")->isChecked());
  // Back at the default, the key already in the file is written with it.
  Choose("GB18030");
  form->close();
  EXPECT_TRUE(SettingsText().contains("Encoding=GB18030\r\n"));
}

TEST_F(EncodingWindowTest, AnUnknownStoredNameGivesTheDefault) {
  AddSettings("[Tarsimo]\r\nEncoding=EBCDIC\r\n");
  Start();
  EXPECT_EQ(form->ViewEncoding(), Encoding::kGb18030);
}

}  // namespace
}  // namespace tarsimo::app::testing
