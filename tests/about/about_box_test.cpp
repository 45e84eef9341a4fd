/*
 * Drives real About boxes with Qt's test tools and checks their layout, texts, keys and what lasts
 * from one showing to the next. Tests that need the modal run hand a callback to ShowModally,
 * which queues it and then enters exec; the callback acts on the shown box and has to end it.
 * Results that matter after the run are carried out through captured variables.
 */
#include "about/about.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "about/app_icon.h"
#include "about/click_label.h"
#include "common/codec.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::about {
namespace {

// The version history as code page 936 bytes, written out here independently of
// the program's codec.
const std::string kHistoryBytes =
    "\xC8\xED\xBC\xFE\xB0\xE6\xB1\xBE\xC9\xFD\xBC\xB6\xBC\xC7\xC2\xBC:\r\n"
    "1.10:\xD4\xF6\xBC\xD3\xB4\xB0\xBF\xDA\xB6\xA8\xCE\xBB\xBC\xC7\xD2\xE4\xB9\xA6\xC4\xDC\xA3"
    "\xBB\xB1\xA3\xB4\xE6\xCF\xE0\xD3\xA6\xC9\xE8\xD6\xC3 \xA3\xBB\r\n"
    "1.12:\xCF\xFB\xB3\xFD\xC0\xDB\xBC\xD3\xCF\xD4\xCA\xBE\xCA\xB1\xB5\xC4\xC9\xC1\xCB\xB8\xB8"
    "\xD0\r\n"
    "1.14:\xD2\xB2\xCA\xC7\xCE\xAA\xC1\xCB\xCF\xFB\xB3\xFD\xC0\xDB\xBC\xD3\xCF\xD4\xCA\xBE\xCA"
    "\xB1\xB5\xC4\xC9\xC1\xCB\xB8\xB8\xD0\xA3\xAC\xD4\xAD\xC0\xB4\xD3\xC3memo,\xB8\xC4\xCE\xAA"
    "richedit\xA3\xBB\r\n"
    "1.16:\xD4\xF6\xBC\xD3\xC1\xCB"
    "ctrl+F,F3\xBC\xFC\xD7\xE9\xBA\xCF\xCA\xB9\xD3\xC3\xA3\xAC\xCB\xD1\xCB\xF7\xD7\xD6\xB7\xFB"
    "\xB4\xAE\xB9\xA6\xC4\xDC;\r\n"
    "1.18:\xB5\xF7\xD5\xFB\xB7\xA2\xCB\xCD\xBD\xCF\xB4\xF3\xCA\xFD\xBE\xDD\xC1\xBF\xCA\xB1\xB5"
    "\xC4\xD2\xEC\xB3\xA3\xCE\xCA\xCC\xE2\xA1\xA3\r\n"
    "\xCF\xE0\xB9\xD8\xD7\xE9\xBC\xFE\xBF\xC9\xD2\xD4\xB5\xBD\xB1\xBE\xB3\xCC\xD0\xF2\xD6\xA7"
    "\xB3\xD6\xD5\xDF\xD6\xF7\xD2\xB3\xCF\xC2\xD4\xD8\xA1\xA3\r\n";

// Differs from QDialog::Rejected (0) and Accepted (1), so a result tells how the box was ended.
constexpr int kStillOpen = 99;

// Shows the box modally and runs `whileShown` inside its modal run. A box that is
// still open a minute later is ended with kStillOpen, so no test hangs.
int ShowModally(TAboutBox& box, const std::function<void()>& whileShown) {
  // The zero timer fires once exec's event loop runs, which is what puts the callback inside the
  // modal run.
  QTimer::singleShot(0, &box, whileShown);
  // Local to the call, so a guard left over from one showing cannot end a later one.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &box, [&box] { box.done(kStillOpen); });
  guard.start(60000);
  return box.exec();
}

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper, not the
// caller, which goes on with its next statement.
void Activate(TAboutBox& box) {
  box.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box, 30000));
}

// The bar is looked up among the children of PageControl1; the result is null when there is none.
QTabBar* TabBar(TAboutBox& box) {
  return box.PageControl1->findChild<QTabBar*>();
}

class AboutBoxTest : public ::testing::Test {
 protected:
  // Set once, before the first test of the suite; the showings below expect this name in
  // ProductName.
  static void SetUpTestSuite() { QApplication::setApplicationDisplayName("Tarsimo"); }
};

TEST_F(AboutBoxTest, ShowsItsControlsAndTextsInAFixedFrame) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "About");
  const Qt::WindowFlags flags = box.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  // The three hints are tested as one mask, so a single one of them being set fails the check.
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                        Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(box.minimumSize(), QSize(394, 308));
  EXPECT_EQ(box.maximumSize(), QSize(394, 308));
  // Equal minimum and maximum sizes make Qt clamp the request, so the size has to come out
  // unchanged.
  box.resize(600, 500);
  EXPECT_EQ(box.size(), QSize(394, 308));
  EXPECT_EQ(box.font().family(), "WenQuanYi Zen Hei Mono");
  EXPECT_EQ(box.font().pixelSize(), 13);

  EXPECT_EQ(box.PageControl1->size(), QSize(377, 257));
  ASSERT_EQ(box.PageControl1->count(), 2);
  EXPECT_EQ(box.PageControl1->tabText(0), "系统信息");
  EXPECT_EQ(box.PageControl1->tabText(1), "软件建设者信息");
  EXPECT_EQ(box.PageControl1->widget(0), box.TabSheet1);
  EXPECT_EQ(box.PageControl1->widget(1), box.TabSheet2);
  EXPECT_EQ(box.PageControl1->currentIndex(), 0);
  EXPECT_EQ(box.OKButton->text(), "确 定");
  EXPECT_TRUE(box.OKButton->isDefault());
  // The button lies below the pages, and its right edge is flush with theirs.
  EXPECT_GT(box.OKButton->geometry().top(), box.PageControl1->geometry().bottom());
  EXPECT_EQ(box.OKButton->geometry().right(), box.PageControl1->geometry().right());

  ASSERT_FALSE(box.ProgramIcon->pixmap().isNull());  // the icon resource is built in
  EXPECT_EQ(box.ProgramIcon->pixmap().size(), QSize(32, 32));
  EXPECT_EQ(box.ProgramIcon->size(), QSize(32, 32));
  EXPECT_EQ(ApplicationIcon().availableSizes(),
            (QList<QSize>{{32, 32}, {48, 48}, {128, 128}, {256, 256}}));
  EXPECT_EQ(box.ProductName->font().pixelSize(), 24);
  EXPECT_EQ(box.PublisherLabel->palette().color(QPalette::WindowText), QColor(Qt::blue));
  EXPECT_EQ(box.PublisherLabel->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(box.PublisherLabel->text().isEmpty());
  EXPECT_FALSE(box.LicenceLabel->text().isEmpty());
  EXPECT_EQ(box.LicenceLabel->parentWidget(), box.TabSheet1);

  // Five contact lines, the seven lines of the history, then the empty line.
  const std::string text = box.Memo->Text();
  EXPECT_EQ(box.Memo->Model().LineCount(), 12u);
  // Lines are indexed from 0, so index 12 lies just after the twelve counted ones: the empty rest
  // behind the final line break.
  EXPECT_EQ(box.Memo->Model().Line(12), "");
  // Needed before the subtraction below: with a shorter text the unsigned difference would wrap
  // round and substr would throw.
  ASSERT_GE(text.size(), kHistoryBytes.size());
  EXPECT_EQ(text.substr(text.size() - kHistoryBytes.size()), kHistoryBytes);
  EXPECT_EQ(box.Memo->Model().Line(3), "\xD6\xF7\xD2\xB3\xA3\xBAhttps://tarsimo.org/");
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string line = box.Memo->Model().Line(i);
    EXPECT_FALSE(line.empty()) << i;
    // A character without a code page 936 form would not survive the way there and back unchanged.
    EXPECT_EQ(ToCp936(FromCp936(line)), line) << i;  // pure code page 936
  }
  // Filling the memo with its initial text must not count as an edit.
  EXPECT_FALSE(box.Memo->Modified());
  EXPECT_EQ(box.Memo->font().pixelSize(), 13);
  EXPECT_EQ(box.Memo->parentWidget(), box.TabSheet2);
  EXPECT_EQ(box.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(box.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// True when every pixel of `rows` of `image` has the colour `background`.
bool Blank(const QImage& image, int fromRow, int toRow, QColor background) {
  // fromRow is included and toRow is not: 200 and 400 examine rows 200 to 399. An empty range
  // counts as blank.
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) return false;
  return true;
}

TEST_F(AboutBoxTest, EveryLineOfTheSecondPageShowsWholeWithoutScrollBars) {
  TAboutBox box;
  box.PageControl1->setCurrentIndex(1);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  textedit::ByteTextEdit& memo = *box.Memo;
  // Lets pending layout and paint events finish before rows and scroll bars are examined.
  QApplication::processEvents();
  EXPECT_FALSE(memo.verticalScrollBar()->isVisible());
  EXPECT_FALSE(memo.horizontalScrollBar()->isVisible());
  // The 1.14 line wraps, so the twelve lines take thirteen rows; the row that ends
  // the last line is among the whole rows in sight.
  const std::string text = memo.Text();
  // The break is the two bytes CR LF, so this position is the end of the last line's own text. Its
  // row, counted from 0, is 12, the thirteenth.
  const std::size_t lastLineEnd = text.size() - 2;  // before the final line break
  EXPECT_EQ(memo.RowOfPosition(lastLineEnd), 12u);
  EXPECT_EQ(memo.FirstVisibleRow(), 0u);
  // Strictly less, since rows are counted from 0: row 12 is in sight when at least 13 rows are.
  EXPECT_LT(memo.RowOfPosition(lastLineEnd), static_cast<std::uint64_t>(memo.VisibleRowCount()));
  // Rows keep the glyphs' whole height, so that lines do not run into each other.
  EXPECT_GE(memo.CellSize().height(), QFontMetricsF(memo.font()).height());

  // On the grab: a memo taller than the page paints nothing below the page's edge,
  // and at the page's edge the same as the memo in the box.
  const QImage shown = memo.viewport()->grab().toImage();
  const QColor background = memo.viewport()->palette().color(QPalette::Base);
  // Without this an empty grab would pass the blank test below and prove nothing.
  ASSERT_FALSE(Blank(shown, 0, shown.height(), background)) << "the text is drawn";
  // Twice the height gives a line that crosses the page's edge the space to paint its lower part,
  // where the grab can reveal it.
  memo.resize(memo.width(), memo.height() * 2);
  QApplication::processEvents();
  const QImage tall = memo.viewport()->grab().toImage();
  // Makes sure the resize took effect, so that the range tested next is at least one page high.
  ASSERT_GE(tall.height(), 2 * shown.height());
  EXPECT_TRUE(Blank(tall, shown.height(), tall.height(), background))
      << "a line is cut at the page's lower edge";
  // Compares the part both grabs share pixel by pixel, so the taller memo must not shift or redraw
  // the text differently.
  EXPECT_EQ(tall.copy(0, 0, shown.width(), shown.height()), shown);
}

TEST_F(AboutBoxTest, SecondShowingKeepsPageAndPlaceAndWritesTheLabelsAgain) {
  // A main window in a corner: the box centres on the screen, not over its owner.
  QWidget mainWindow;
  mainWindow.setGeometry(0, 0, 300, 200);
  mainWindow.show();
  TAboutBox box(&mainWindow);
  EXPECT_TRUE(box.ProductName->text().isEmpty());  // written by the showing, not before
  // Declared outside the callbacks because the second showing compares its place with the one the
  // first left.
  QPoint leftAt;
  const int first = ShowModally(box, [&] {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // manhattanLength adds the horizontal and vertical offsets: (1, 1) gives 2 and passes, (2, 1)
    // gives 3 and fails. The slack covers the rounding when odd sizes are halved.
    EXPECT_LE((box.frameGeometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(box.ProductName->text(), "Tarsimo");
    EXPECT_EQ(box.LblVer->text(), "版本号：V1.18");
    box.PageControl1->setCurrentIndex(1);
    // The user drags the box: the window system moves it, not the program.
    const QPoint centred = box.pos();
    box.windowHandle()->setFramePosition(box.frameGeometry().topLeft() + QPoint(-57, 31));
    // The move is reported back through events, so they are handled before the new position is
    // read.
    QApplication::processEvents();
    leftAt = box.pos();
    EXPECT_EQ(leftAt, centred + QPoint(-57, 31));
    // Overwrites the labels, so that the second showing passes only if it writes them anew rather
    // than keeping them.
    box.ProductName->setText("x");
    box.LblVer->setText("y");
    box.OKButton->click();
  });
  EXPECT_EQ(first, QDialog::Accepted);
  EXPECT_FALSE(box.isVisible());

  const int second = ShowModally(box, [&] {
    EXPECT_EQ(box.PageControl1->currentIndex(), 1);
    // A second centring would undo the drag and fail here.
    EXPECT_EQ(box.pos(), leftAt);
    EXPECT_EQ(box.ProductName->text(), "Tarsimo");
    EXPECT_EQ(box.LblVer->text(), "版本号：V1.18");
    box.close();  // the title bar's close button
  });
  // Closing by the title bar counts as rejecting, unlike the OK button that ended the first
  // showing.
  EXPECT_EQ(second, QDialog::Rejected);
  EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, EnterClosesOutsideTheMemoEscNeverCloses) {
  enum class Target { OkButton, TabBar, Memo };
  struct Case {
    Target target;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
  };
  // The Enter key of the keypad is a key code of its own with a modifier, so it has its own rows
  // beside Return.
  const std::vector<Case> cases = {
      {Target::OkButton, Qt::Key_Return, Qt::NoModifier, true},
      {Target::OkButton, Qt::Key_Enter, Qt::KeypadModifier, true},
      {Target::TabBar, Qt::Key_Return, Qt::NoModifier, true},
      {Target::TabBar, Qt::Key_Enter, Qt::KeypadModifier, true},
      {Target::Memo, Qt::Key_Return, Qt::NoModifier, false},
      {Target::OkButton, Qt::Key_Escape, Qt::NoModifier, false},
      {Target::TabBar, Qt::Key_Escape, Qt::NoModifier, false},
      {Target::Memo, Qt::Key_Escape, Qt::NoModifier, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // A new box for each case keeps text and focus from one key press out of the next case.
    TAboutBox fresh;
    // The memo lies on the second page and could not take the focus while that page is hidden.
    if (c.target == Target::Memo) fresh.PageControl1->setCurrentIndex(1);
    const std::string before = fresh.Memo->Text();
    bool closedByKey = false;
    const int result = ShowModally(fresh, [&] {
      Activate(fresh);
      QWidget* target = c.target == Target::OkButton ? static_cast<QWidget*>(fresh.OKButton)
                        : c.target == Target::TabBar ? static_cast<QWidget*>(TabBar(fresh))
                                                     : static_cast<QWidget*>(fresh.Memo);
      target->setFocus();
      // Checked before the key is sent, as a key sent to a widget without focus would say little
      // about real typing.
      EXPECT_EQ(QApplication::focusWidget(), target) << i;
      QTest::keyClick(target, c.key, c.modifiers);
      QApplication::processEvents();
      // Taken before done below, which hides the box too and would make a refused key look like a
      // closing one.
      closedByKey = !fresh.isVisible();
      // Ends the modal run at once; otherwise a key that does not close would leave the box to the
      // one-minute guard.
      if (!closedByKey) fresh.done(kStillOpen);
    });
    EXPECT_EQ(closedByKey, c.closes) << i;
    // Enter has to end the box with the same result as a click on OK, not merely hide it.
    EXPECT_EQ(result, c.closes ? QDialog::Accepted : kStillOpen) << i;
    // Return in the memo is typing: the caret stands at the start, so a CR LF appears in front of
    // the old text. The other rows must leave the text untouched.
    const bool newLine = c.target == Target::Memo && c.key == Qt::Key_Return;
    EXPECT_EQ(fresh.Memo->Text(), newLine ? "\r\n" + before : before) << i;
  }
}

TEST_F(AboutBoxTest, TextTypedIntoTheMemoStaysForTheNextShowing) {
  TAboutBox box;
  std::string typed;
  ShowModally(box, [&] {
    Activate(box);
    box.PageControl1->setCurrentIndex(1);
    box.Memo->setFocus();
    QTest::keyClicks(box.Memo, "ab");
    // Chinese text comes from an input method as a committed string, not as key presses, so it is
    // sent as such an event.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("串口"));
    QApplication::sendEvent(box.Memo, &commit);
    typed = box.Memo->Text();
    box.OKButton->click();
  });
  // Six bytes: two for "ab" and two for each of the Chinese characters in code page 936, at the
  // start where the caret stood.
  EXPECT_EQ(typed.substr(0, 6), "ab\xB4\xAE\xBF\xDA");
  std::string seen;
  ShowModally(box, [&] {
    seen = box.Memo->Text();
    box.OKButton->click();
  });
  EXPECT_EQ(seen, typed);
  // The modified mark, like the text, has to outlast both closings.
  EXPECT_TRUE(box.Memo->Modified());
}

TEST_F(AboutBoxTest, PublisherClickOpensTheProjectPageAndIgnoresAFailure) {
  TAboutBox box;
  std::vector<QUrl> opened;
  // Replaces the opener, so no browser starts: the address is recorded, and false plays the
  // failure the box has to ignore.
  box.SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return false;  // no browser here
  });
  bool stillOpen = false;
  ShowModally(box, [&] {
    const QString product = box.ProductName->text();
    QTest::mouseClick(box.PublisherLabel, Qt::LeftButton);
    QApplication::processEvents();
    // Read before the OK click below, which closes the box itself.
    stillOpen = box.isVisible();
    EXPECT_EQ(box.ProductName->text(), product);
    EXPECT_EQ(box.PageControl1->currentIndex(), 0);
    box.OKButton->click();
  });
  EXPECT_TRUE(stillOpen);
  // Fatal on failure, since the lines below read opened[0].
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://tarsimo.org/"));
  EXPECT_EQ(opened[0].scheme(), "https");

  // A press that ends outside the label is no click.
  QTest::mousePress(box.PublisherLabel, Qt::LeftButton);
  // The point is relative to the label, so (-5, -5) lies beyond its upper left corner; the count
  // must stay at the one real click.
  QTest::mouseRelease(box.PublisherLabel, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace tarsimo::about
