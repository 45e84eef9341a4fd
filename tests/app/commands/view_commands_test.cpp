// The receive view's commands through the real window: clearing, saving through the
// save dialog, the context menu and the automatic clearing.

#include <sys/resource.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QWindow>
#include <csignal>

#include "commands_fixture.h"
#include "support/file_size_limit.h"

namespace tarsimo::app::testing {
namespace {

// Each test starts the form, feeds it bytes with Arrive, drives its buttons, menu entries or
// handlers, and then compares the view's text, selection, counters, clipboard and files on disk.
// Start has to come first, because everything else goes through the form it sets up. A dialog runs
// inside the click that opens it, so a ModalWatcher must exist before that click. SaveDialogAnswer
// supplies the watcher's answer and records how each save dialog opened, which lets a test look
// back over several saves.
TEST_F(CommandsTest, ClearEmptiesTheViewAndNothingElse) {
  Start();
  Arrive("xyz");
  QTest::mouseClick(form->Btn_ClearView, Qt::LeftButton);
  EXPECT_EQ(View()->Text(), "");
  EXPECT_EQ(View()->SelStart(), 0u);
  // The counter follows bytes received, not bytes shown: it stays at 3 after the clearing, and the
  // two bytes of "AB" later make it 5.
  EXPECT_EQ(form->RecvCount, 3);
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：3");
  EXPECT_TRUE(form->ComPort1->Open());
  QTest::mouseClick(form->Btn_ClearView, Qt::LeftButton);  // on an empty view
  EXPECT_EQ(View()->Text(), "");
  Arrive("AB");
  EXPECT_EQ(View()->Text(), "AB");
  EXPECT_EQ(form->StatusBar->PanelText(2), "接收：5");
}

TEST_F(CommandsTest, SaveWritesRichTextOnlyWhenConfirmedAndReplacesWithoutAQuestion) {
  Start();
  Arrive("AB\r\nC");
  const QString target = InFolder("log.txt");
  WriteFile(target, "an older file, much longer than what replaces it");
  SaveDialogAnswer answer;
  {
    ModalWatcher watcher(answer.Cancel(target));
    QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
    EXPECT_EQ(watcher.Seen().size(), 1u);
  }
  EXPECT_EQ(FileBytes(target), "an older file, much longer than what replaces it");

  answer.beforeConfirm = [&] { Arrive("D"); };  // the file takes what the view holds at the end
  ModalWatcher watcher(answer.Type(target));
  QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
  ASSERT_EQ(watcher.Seen().size(), 1u) << "no question before replacing, no error";
  EXPECT_EQ(watcher.Seen()[0].title, "保存为");
  const QByteArray saved = FileBytes(target);
  EXPECT_TRUE(saved.startsWith("{\\rtf1")) << "rich text, though the name ends in .txt";
  EXPECT_NE(saved, "AB\r\nCD") << "opened as plain text it shows the markup";
  EXPECT_TRUE(saved.contains("\\par"));
  EXPECT_FALSE(saved.contains("older"));
  // Reading back gives a plain line feed for each line end and one more after the last line, so
  // "AB\r\nCD" returns as "AB\nCD\n".
  EXPECT_EQ(ReadBackRichText(target), "AB\nCD\n");
  EXPECT_EQ(View()->Text(), "AB\r\nCD");
  // Nothing else whose name begins with "log" may remain, such as a temporary file, a backup or a
  // name with the extension added twice.
  EXPECT_EQ(QDir(folder.path()).entryList({"log*"}, QDir::Files), QStringList{"log.txt"});
}

TEST_F(CommandsTest, SaveDialogOpensWithTheLastConfirmedNameAndType) {
  Start();
  View()->SetText("AB");
  SaveDialogAnswer answer;
  // Every call opens one dialog under its own watcher, while the shared answer outlives them and
  // gains one opening per call. A count of 1 also shows that no error box followed.
  const auto save = [&](const ModalWatcher::Answer& how) {
    ModalWatcher watcher(how);
    QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
    EXPECT_EQ(watcher.Seen().size(), 1u) << watcher.Texts().join('|').toStdString();
  };
  save(answer.Cancel(InFolder("never.txt"), "All File (*)"));
  save(answer.Type(InFolder("first")));  // no extension typed: .txt is added
  save(answer.Type(InFolder("second.log"), "All File (*)"));
  // A cancelled dialog must not change what is remembered, even with another name and type chosen
  // in it, so the next two openings still show second.log and All File.
  save(answer.Cancel(InFolder("abandoned.txt"), "*.txt (*.txt)"));
  save(answer.Cancel());
  save(answer.Type(InFolder("third")));

  ASSERT_EQ(answer.openings.size(), 6u);
  // Opening 1 comes after a cancelled save only, so neither never.txt nor All File may appear in
  // it.
  for (std::size_t i : {0u, 1u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answer.openings[i].typedName, "") << "before any confirmed save: no name";
    EXPECT_EQ(answer.openings[i].filter, "*.txt");
  }
  EXPECT_EQ(answer.openings[2].typedName, "first.txt");
  EXPECT_EQ(answer.openings[2].filter, "*.txt");
  for (std::size_t i : {3u, 4u, 5u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answer.openings[i].typedName, "second.log");
    EXPECT_EQ(answer.openings[i].filter, "All File");
    EXPECT_EQ(answer.openings[i].directory, QDir(folder.path()).absolutePath());
  }
  EXPECT_EQ(ReadBackRichText(InFolder("first.txt")), "AB\n");
  EXPECT_EQ(ReadBackRichText(InFolder("second.log")), "AB\n");
  EXPECT_FALSE(QFile::exists(InFolder("abandoned.txt")));
  EXPECT_FALSE(QFile::exists(InFolder("never.txt")));
  // The default extension applies to a name without one whatever the file type.
  EXPECT_TRUE(QFile::exists(InFolder("third.txt")));
}

TEST_F(CommandsTest, EmptyViewSavesADocumentWithoutText) {
  Start();
  const QString target = InFolder("empty.rtf");
  SaveDialogAnswer answer;
  ModalWatcher watcher(answer.Type(target));
  QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
  EXPECT_TRUE(FileBytes(target).startsWith("{\\rtf1"));
  EXPECT_EQ(ReadBackRichText(target), "");
}

using tarsimo::testing::FileSizeLimit;

TEST_F(CommandsTest, SaveErrorsAreShownByTheDefaultHandlerAndChangeNothing) {
  Start();
  Arrive("AB");
  const QString missing = InFolder("no-such-folder/view.txt");
  SaveDialogAnswer answer;
  {
    ModalWatcher watcher(answer.Type(missing));
    QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
    // Entry 0 is the save dialog itself and entry 1 the error message that follows it.
    ASSERT_EQ(watcher.Seen().size(), 2u);
    const QString text = watcher.Seen()[1].text;
    const QString start = QStringLiteral("Cannot create file \"%1\". ").arg(missing);
    EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
    // More than one character must follow the prefix, so a lone full stop does not pass for a
    // reason.
    EXPECT_GT(text.size(), start.size() + 1) << "the system's reason follows";
    EXPECT_TRUE(text.endsWith('.')) << "the default handler's full stop";
    EXPECT_FALSE(text.endsWith("..")) << text.toStdString();
    EXPECT_EQ(watcher.Seen()[1].icon, QMessageBox::Critical);
  }
  EXPECT_FALSE(QFile::exists(missing));

  const std::string big(100000, 'x');
  Arrive(big);
  const QString target = InFolder("kept.rtf");
  WriteFile(target, "old content");
  {
    ModalWatcher watcher(answer.Type(target));
    // The view now holds 100002 bytes, so its document cannot fit in 4096 and the write fails. The
    // old file is written before the limit begins.
    FileSizeLimit limit(4096);
    QTest::mouseClick(form->Btn_SaveView, Qt::LeftButton);
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[1].text, "Failed to Save Stream.");
  }
  // The earlier content survives only if a failed save leaves the target untouched until the new
  // document is complete.
  EXPECT_EQ(FileBytes(target), "old content");
  EXPECT_EQ(QDir(folder.path()).entryList({"kept*"}, QDir::Files), QStringList{"kept.rtf"});
  EXPECT_EQ(View()->Text(), "AB" + big);
}

// Opens the context menu with a real right click on the view.
QMenu* RightClickMenu(textedit::ByteTextEdit* view) {
  // The click goes to the native window rather than to the widget, so its position has to be
  // mapped from the viewport to window coordinates.
  QWindow* window = view->window()->windowHandle();
  const QPoint at = view->viewport()->mapTo(view->window(), QPoint(20, 10));
  QTest::mouseClick(window, Qt::RightButton, {}, at);
  auto* menu = view->window()->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
  // A failed expectation does not leave this function: after 30 seconds the menu is returned still
  // hidden, which is why the step loop asserts its visibility again.
  EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 30000));
  return menu;
}

TEST_F(CommandsTest, ContextMenuOpensOnARightClickAndActsOnTheSelection) {
  Start();
  Arrive("hello world");
  // The steps share one view and one clipboard, so each starts from what the one before left and
  // their order matters. Pasting over 0 to 3 of " worldhello" replaces " wo" with " world" and
  // gives " worldrldhello".
  struct Step {
    const char* name;
    QAction* TMainForm::*entry;
    std::size_t anchor, caret;
    std::string text;
    QString clipboard;
  };
  // A known starting text proves that the first copy really replaces the clipboard.
  QApplication::clipboard()->setText("-");
  const Step steps[] = {
      {"copy", &TMainForm::N1, 0, 5, "hello world", "hello"},
      {"cut", &TMainForm::N2, 5, 11, "hello", " world"},
      {"copy with nothing selected", &TMainForm::N1, 2, 2, "hello", " world"},
      {"cut with nothing selected", &TMainForm::N2, 2, 2, "hello", " world"},
      {"paste at the caret", &TMainForm::N3, 0, 0, " worldhello", " world"},
      {"paste over a selection", &TMainForm::N3, 0, 3, " worldrldhello", " world"},
      {"undo the paste", &TMainForm::N6, 0, 0, " worldhello", " world"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Equal anchor and caret mean no selection. The right click that follows must leave both
    // alone, or the paste at 0 would land elsewhere.
    View()->Model().SetSelection(step.anchor, step.caret);
    QMenu* menu = RightClickMenu(View());
    ASSERT_TRUE(menu->isVisible());
    for (QAction* action : menu->actions())
      EXPECT_TRUE(action->isEnabled() && action->isVisible()) << action->text().toStdString();
    (form.get()->*step.entry)->trigger();
    // Triggering an action directly does not close the popup as choosing its entry would.
    menu->close();
    EXPECT_EQ(View()->Text(), step.text);
    EXPECT_EQ(QApplication::clipboard()->text(), step.clipboard);
  }
  form->N4->trigger();
  EXPECT_EQ(View()->SelStart(), 0u);
  EXPECT_EQ(View()->SelLength(), View()->Model().Size());

  QTest::mouseClick(form->Btn_ClearView, Qt::LeftButton);
  QMenu* menu = RightClickMenu(View());
  for (QAction* action : menu->actions())
    EXPECT_TRUE(action->isEnabled()) << "on an empty view too";
  menu->close();
}

TEST_F(CommandsTest, ReceivedTextOutlivesUndoSelectAllAndPaste) {
  Start();
  Arrive("AB");
  form->N6->trigger();  // nothing of the user's to undo
  EXPECT_EQ(View()->Text(), "AB");

  View()->setFocus();
  // The caret moves to the end so that the typing follows "AB" and the next arrival follows the
  // typing. Undo then has to take "xy" out of the middle.
  QTest::keyClick(View(), Qt::Key_End);
  QTest::keyClicks(View(), "xy");
  Arrive("CD");
  EXPECT_EQ(View()->Text(), "ABxyCD");
  form->N6->trigger();
  EXPECT_EQ(View()->Text(), "ABCD") << "undo takes the typing back, not the arrival";
  form->N6->trigger();
  EXPECT_EQ(View()->Text(), "ABCD");

  form->N4->trigger();
  Arrive("EF");
  // The arrival drops the selection and puts the caret at the end; otherwise the paste below would
  // replace the whole text.
  EXPECT_EQ(View()->SelLength(), 0u);
  EXPECT_EQ(View()->Model().Caret(), 6u);
  EXPECT_EQ(View()->Text(), "ABCDEF");

  QApplication::clipboard()->setText("\r\nGH");
  form->N3->trigger();  // at the caret, after the arrival
  Arrive("IJ");
  EXPECT_EQ(View()->Text(), "ABCDEF\r\nGHIJ") << "the arrival continues the pasted line";
}

TEST_F(CommandsTest, AutomaticClearingIsShownButClearsNothingByItself) {
  Start();
  // With the box unchecked, the sizes below would prove nothing.
  ASSERT_TRUE(form->CB_Clear->isChecked());
  const std::string block(4000, 'a');
  for (int i = 0; i < 3; ++i)
    Arrive(block);
  EXPECT_EQ(View()->Model().Size(), 12000u) << "the view keeps what arrived";
  View()->SetText(std::string(9000, 'b'));
  View()->setFocus();
  QTest::keyClick(View(), Qt::Key_End);
  QApplication::clipboard()->setText(QString(2000, 'c'));
  // The 2000 pasted bytes bring 9000 to 11000, past the 10000 at which the clearing routine acts.
  form->N3->trigger();
  EXPECT_EQ(View()->Model().Size(), 11000u) << "nor what the user pasted";
}

TEST_F(CommandsTest, AutomaticClearingRoutineClearsOnlyPast10000Bytes) {
  Start();
  // A line break counts as two bytes: 9998 and a break make exactly 10000, which stays, while 9999
  // and a break make 10001, which is cleared.
  struct Case {
    bool checked;
    std::string text;
    std::size_t sizeAfter;
  };
  const Case cases[] = {
      {true, std::string(10001, 'a'), 0},
      {true, std::string(9998, 'a') + "\r\n", 10000},
      {true, std::string(9999, 'a') + "\r\n", 0},
      {false, std::string(10001, 'a'), 10001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    form->CB_Clear->setChecked(c.checked);
    View()->SetText(c.text);
    // The routine is called directly because arrivals and pastes do not set off the clearing.
    form->Memo_ShowChange();
    EXPECT_EQ(View()->Model().Size(), c.sizeAfter);
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
