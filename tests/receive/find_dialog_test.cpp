/*
 * Exercises TFindDialog through real windows, with activation, keys, clicks and input-method text.
 * The fixture shows the main window before each test, and the tests then pass the activation back
 * and forth with OpenActive and ActivateMain, which wait because the window system grants it some
 * time after the request. The characters shown in the field are checked alongside the code page
 * 936 bytes that SearchText returns for them.
 */
#include "receive/find_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>

namespace tarsimo::receive {
namespace {

// "你好" in code page 936, written out independently of the program's codec.
const std::string kNihao = "\xC4\xE3\xBA\xC3";

// Delivers the text as an input method does, all in one insertion, whereas keyClicks types one
// character at a time.
void Commit(QWidget* target, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(target, &commit);
}

// A main window and the find dialog it owns.
struct FindDialogFixture : ::testing::Test {
  QWidget main;
  // The main window is its Qt parent and deletes it, so the fixture does not.
  TFindDialog* dialog = new TFindDialog(&main);

  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a window
  // that never appeared.
  void SetUp() override {
    main.resize(600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 30000));
  }

  // Opens the dialog and waits until it holds the activation itself (a tool window
  // also counts as active while its owner is).
  void OpenActive() {
    dialog->Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == dialog; }, 30000));
  }
  void ActivateMain() {
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &main; }, 30000));
  }
  QLineEdit* Field() const { return dialog->FindField(); }
};

TEST_F(FindDialogFixture, OpensModelessInFrontOfTheMainWindowWithDirectionDownAndOptionsOff) {
  EXPECT_FALSE(dialog->isVisible());
  OpenActive();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("查找"));
  EXPECT_EQ(dialog->windowType(), Qt::Tool);
  EXPECT_EQ(dialog->parentWidget(), &main);
  EXPECT_TRUE(dialog->DownButton()->isChecked());
  EXPECT_FALSE(dialog->UpButton()->isChecked());
  EXPECT_FALSE(dialog->MatchCaseBox()->isChecked());
  EXPECT_FALSE(dialog->WholeWordBox()->isChecked());
  EXPECT_TRUE(dialog->FindNextButton()->isDefault());
  EXPECT_EQ(dialog->SearchText(), "");
  EXPECT_EQ(dialog->focusWidget(), Field());

  // It blocks nothing: the main window can be used while it stays open.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ActivateMain();
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FindDialogFixture, OpenWhileOpenBringsTheSameDialogToTheFrontKeepingItsText) {
  OpenActive();
  QTest::keyClicks(Field(), "abc");
  // Position 1 is neither the start nor the end, so selecting the text or moving the cursor on the
  // second Open would show.
  Field()->setCursorPosition(1);
  ActivateMain();

  OpenActive();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Field()->text(), QStringLiteral("abc"));
  EXPECT_EQ(Field()->cursorPosition(), 1) << "the text is left as the user had it";
  EXPECT_EQ(main.findChildren<TFindDialog*>().size(), 1);
}

TEST_F(FindDialogFixture, EveryWayOfClosingKeepsTextAndPlaceForTheNextOpening) {
  // The loop runs these in turn on the same dialog, so text and place have to survive three
  // closings in a row.
  const std::pair<const char*, std::function<void(TFindDialog*)>> closers[] = {
      {"Cancel", [](TFindDialog* d) { QTest::mouseClick(d->CancelButton(), Qt::LeftButton); }},
      {"Esc in the field", [](TFindDialog* d) { QTest::keyClick(d->FindField(), Qt::Key_Escape); }},
      {"title bar close", [](TFindDialog* d) { d->close(); }},
  };
  OpenActive();
  Commit(Field(), QStringLiteral("你好"));
  // Dragged by the user: the window system moves it, not the program.
  const QPoint place = dialog->pos() + QPoint(30, 20);
  dialog->windowHandle()->setFramePosition(place);
  // The new position comes back from the window system as an event. Closing before it arrives
  // could test the old place instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->pos() == place; }, 30000));
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE(name);
    close(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->SearchText(), kNihao) << "kept while closed, for F3";
    // The main window takes over, and the hidden field drops its selection then.
    ActivateMain();
    // Handles the pending focus events first. Otherwise a selection found after reopening could be
    // one left over from before, not one made by Open.
    QCoreApplication::processEvents();

    OpenActive();
    EXPECT_EQ(Field()->text(), QStringLiteral("你好"));
    EXPECT_EQ(Field()->selectedText(), QStringLiteral("你好"));
    EXPECT_EQ(dialog->focusWidget(), Field());
    EXPECT_EQ(dialog->pos(), place);
  }
}

TEST_F(FindDialogFixture, SearchTextIsCodePage936AndShowsWhatIsSearched) {
  OpenActive();
  QTest::keyClicks(Field(), "a");
  Commit(Field(), QStringLiteral("你好"));
  EXPECT_EQ(dialog->SearchText(), "a" + kNihao);

  // Characters the code page lacks cannot be in the view: the field shows them as
  // the "?" that is searched for, the cursor staying after them.
  Commit(Field(), QString::fromUtf8("한😀"));
  QTest::keyClicks(Field(), "z");
  // The second of the two characters takes two UTF-16 units, yet it gives one "?" like the first.
  EXPECT_EQ(Field()->text(), QStringLiteral("a你好??z"));
  EXPECT_EQ(dialog->SearchText(), "a" + kNihao + "??z");
}

TEST_F(FindDialogFixture, TextStopsAt255BytesWithoutSplittingACharacter) {
  const QString zhong127 = QString(127, QChar(0x4E2D));  // 中, two bytes each: 254
  struct Case {
    const char* name;
    QString before;
    // Counted in characters, not bytes: 127 is the end of the text that takes 254 bytes.
    int cursor;
    std::function<void(QLineEdit*)> edit;
    QString after;
  };
  // After 254 bytes there is room for one more, so "a" fits and a double-byte character does not.
  // After 250 bytes, five are free: "你好" takes four, and the last stays unused because 世 needs
  // two. With 254 bytes behind the cursor, "b" goes in and 你 is refused; the existing text is not
  // pushed out to make room.
  const Case cases[] = {
      {"a double-byte character does not fit in the last byte", zhong127, 127,
       [](QLineEdit* f) { Commit(f, QStringLiteral("中")); }, zhong127},
      {"a single byte fills the last byte", zhong127, 127,
       [](QLineEdit* f) { QTest::keyClicks(f, "ab"); }, zhong127 + "a"},
      {"typed text keeps what fits", QString(250, 'a'), 250,
       [](QLineEdit* f) { Commit(f, QStringLiteral("你好世界")); }, QString(250, 'a') + "你好"},
      {"text after the cursor stays", QString(254, 'a'), 0,
       [](QLineEdit* f) { Commit(f, QStringLiteral("b你")); }, "b" + QString(254, 'a')},
      {"paste", "", 0,
       [](QLineEdit* f) {
         // These 300 characters would take 600 bytes. 127 of them are kept, as the 128th would end
         // at byte 256.
         QApplication::clipboard()->setText(QString(300, QChar(0x4E2D)));
         QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
       },
       zhong127},
      {"text set by the program", "", 0,
       [](QLineEdit* f) { f->setText(QString(300, QChar(0x4E2D))); }, zhong127},
  };
  OpenActive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting texts take at most 254 bytes, so nothing is cut before the edit under test.
    Field()->setText(c.before);
    Field()->setCursorPosition(c.cursor);
    c.edit(Field());
    EXPECT_EQ(Field()->text(), c.after);
    EXPECT_LE(dialog->SearchText().size(), TFindDialog::kMaxSearchBytes);
  }
}

TEST_F(FindDialogFixture, FindNextFromButtonAndEnterEvenForEmptyTextAndStaysOpen) {
  // Qt reports the main Return key and the keypad Enter as different keys, so each needs its own
  // case.
  const std::pair<const char*, std::function<void(TFindDialog*)>> triggers[] = {
      {"button", [](TFindDialog* d) { QTest::mouseClick(d->FindNextButton(), Qt::LeftButton); }},
      {"Return in the field",
       [](TFindDialog* d) { QTest::keyClick(d->FindField(), Qt::Key_Return); }},
      {"Enter in the field",
       [](TFindDialog* d) { QTest::keyClick(d->FindField(), Qt::Key_Enter); }},
  };
  OpenActive();
  QSignalSpy findNext(dialog, &TFindDialog::FindNext);
  // The dialog passes an empty search on as well; the find step is what treats it as a miss.
  for (const QString& text : {QString("abc"), QString()}) {
    Field()->setText(text);
    for (const auto& [name, trigger] : triggers) {
      SCOPED_TRACE(std::string(name) + " with text \"" + text.toStdString() + "\"");
      // Cleared for each trigger, so a size of 1 means that this trigger alone raised the signal,
      // and raised it once.
      findNext.clear();
      trigger(dialog);
      EXPECT_EQ(findNext.size(), 1);
      EXPECT_TRUE(dialog->isVisible());
    }
  }
}

}  // namespace
}  // namespace tarsimo::receive
