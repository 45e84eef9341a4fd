// The open and the save dialog as the user sees them: the names of their two file
// types, and the files each type lists.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QListView>

#include "commands_fixture.h"

namespace tarsimo::app::testing {
namespace {

// The entries of the dialog's file-type box, joined by "|".
std::string FileTypes(QFileDialog* dialog) {
  QStringList names;
  if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    for (int i = 0; i < combo->count(); ++i)
      names << combo->itemText(i);
  return names.join('|').toStdString();
}

// The names the dialog's file list shows in its current folder, sorted, joined by "|".
std::string Listed(QFileDialog* dialog) {
  QStringList names;
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (!view) return {};
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row)
    names << view->model()->index(row, 0, root).data().toString();
  names.sort();
  return names.join('|').toStdString();
}

// The user picks the second file type with the keyboard.
void ChooseAllFile(QFileDialog* dialog) {
  auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->currentIndex(), 0);
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentIndex(), 1);
}

TEST_F(CommandsTest, FileDialogsOfferTxtAndAllFileAndAllFileListsEveryFile) {
  Start();
  const QString files = InFolder(QStringLiteral("files"));
  ASSERT_TRUE(QDir().mkpath(files));
  for (const char* name : {"notes.txt", "README", "data.bin"})
    WriteFile(QDir(files).filePath(QString::fromLatin1(name)), "x");
  const std::string everyFile = "README|data.bin|notes.txt";

  for (QPushButton* button : {form->Btn_SaveView, form->Btn_OpenFile}) {
    SCOPED_TRACE(button->objectName().toStdString());
    std::string types;
    std::string txtListed;
    std::string allListed;
    QString nameAfterChoice;
    DuringModalRun(
        [&] { QTest::mouseClick(button, Qt::LeftButton); },
        [&](QWidget* modal) {
          auto* dialog = qobject_cast<QFileDialog*>(modal);
          ASSERT_NE(dialog, nullptr);
          dialog->setDirectory(files);
          types = FileTypes(dialog);
          WaitUntil([&] { return Listed(dialog) == "notes.txt"; }, std::chrono::seconds(10));
          txtListed = Listed(dialog);
          // A name typed before the type is chosen keeps its extension.
          SaveDialogAnswer::NameField(dialog)->setText(QStringLiteral("kept.log"));
          ChooseAllFile(dialog);
          WaitUntil([&] { return Listed(dialog) == everyFile; }, std::chrono::seconds(10));
          allListed = Listed(dialog);
          nameAfterChoice = SaveDialogAnswer::NameField(dialog)->text();
          dialog->reject();
        });
    EXPECT_EQ(types, "*.txt|All File");
    EXPECT_EQ(txtListed, "notes.txt");
    EXPECT_EQ(allListed, everyFile) << "a file without a dot is a file too";
    EXPECT_EQ(nameAfterChoice, "kept.log");
  }
  EXPECT_EQ(View()->Text(), "");
  EXPECT_EQ(form->SendMemo->Text(), "");
  EXPECT_FALSE(QFile::exists(QDir(files).filePath("kept.log")));
}

}  // namespace
}  // namespace tarsimo::app::testing
