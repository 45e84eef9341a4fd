/*
 * Drives a real SelectorBox with simulated keys and clicks and checks the shown text, the entry
 * index, the highlighted part and how often Select was raised. Make has to run first in each test,
 * since box_ and selects_ are empty until then. Typing raises Select when it lands on a different
 * entry and picking from the list raises it even for the same one, while setting the entry from
 * code raises nothing.
 */
#include "portsetup/selector_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace tarsimo::portsetup {
namespace {

// A shown selector holding `entries` and showing `text` with no entry selected, its
// whole text highlighted as when the user tabs into it.
class Selector : public ::testing::Test {
 protected:
  void Make(const QStringList& entries, const QString& text) {
    box_ = std::make_unique<SelectorBox>();
    box_->addItems(entries);
    box_->SetText(text);
    box_->show();
    box_->activateWindow();
    box_->setFocus();
    // With the whole text selected, the first typed character replaces it instead of being added
    // to it.
    box_->lineEdit()->selectAll();
    // Attached last, so signals raised while the box is being filled are not counted and each test
    // starts from 0.
    selects_ = std::make_unique<QSignalSpy>(box_.get(), &SelectorBox::Select);
  }
  QString Highlighted() const { return box_->lineEdit()->selectedText(); }
  void Type(char c) { QTest::keyClick(box_.get(), c); }

  std::unique_ptr<SelectorBox> box_;
  // Declared after box_, so it is destroyed first, while the box it watches still exists.
  std::unique_ptr<QSignalSpy> selects_;
};

// All entries start with p, so that letter alone picks the first one, and a second letter is
// needed to tell them apart.
const QStringList kParities = {"pEven", "pMark", "pNone", "pOdd", "pSpace"};
const QStringList kBauds = {"150",  "300",   "600",   "1200",  "2400",  "4800",
                            "9600", "19200", "38400", "57600", "115200"};
const QStringList kPorts = {"Com1", "Com2", "Com3", "Com4",  "Com5",  "Com6",
                            "Com7", "Com8", "Com9", "Com10", "Com11", "Com12"};

TEST_F(Selector, DesignStateHasTextButNoEntry) {
  Make(kPorts, "Com1");
  // SetText does not look for an entry that spells the text: Com1 is entry 0 here, yet none is
  // selected.
  EXPECT_EQ(box_->ItemIndex(), -1);
  EXPECT_EQ(box_->Text(), "Com1");
  // An editable QComboBox normally brings its own completer; without one, the completion seen in
  // these tests is the box's own work.
  EXPECT_EQ(box_->completer(), nullptr);
}

TEST_F(Selector, ParityCompletionSelectsOnlyOnChange) {
  Make(kParities, "pNone");
  Type('p');
  EXPECT_EQ(box_->ItemIndex(), 0);
  EXPECT_EQ(box_->Text(), "pEven");
  EXPECT_EQ(Highlighted(), "Even");
  EXPECT_EQ(selects_->count(), 1);

  // The o replaces the highlighted "Even", and "po" matches pOdd although the case differs.
  Type('o');
  EXPECT_EQ(box_->ItemIndex(), 3);
  EXPECT_EQ(box_->Text(), "pOdd");
  EXPECT_EQ(Highlighted(), "dd");
  EXPECT_EQ(selects_->count(), 2);

  Type('d');
  Type('d');
  EXPECT_EQ(box_->ItemIndex(), 3);
  EXPECT_EQ(box_->Text(), "pOdd");
  EXPECT_EQ(Highlighted(), "");
  EXPECT_EQ(selects_->count(), 2);
}

TEST_F(Selector, UnmatchedDigitsAreTypedAsUsualAndLeaveNoEntry) {
  Make(kBauds, "9600");
  Type('2');
  EXPECT_EQ(box_->ItemIndex(), 4);
  EXPECT_EQ(box_->Text(), "2400");
  EXPECT_EQ(selects_->count(), 1);
  // The 5 replaces the highlighted "400". No entry starts with "25", so the selection is dropped,
  // and dropping it does not raise Select.
  for (char c : std::string("5000"))
    Type(c);
  EXPECT_EQ(box_->Text(), "25000");
  EXPECT_EQ(box_->ItemIndex(), -1);
  EXPECT_EQ(selects_->count(), 1);
}

TEST_F(Selector, TypedNameWithoutEntryStaysUnselectedAfterLeavingTheBox) {
  Make(kPorts, "Com1");
  for (char c : std::string("Com13"))
    Type(c);
  EXPECT_EQ(box_->Text(), "Com13");
  EXPECT_EQ(box_->ItemIndex(), -1);
  EXPECT_EQ(selects_->count(), 1);  // the "C" completed to Com1

  // Backspace leaves no entry even though the text now spells one; nor does
  // finishing the edit select it.
  QTest::keyClick(box_.get(), Qt::Key_Backspace);
  EXPECT_EQ(box_->Text(), "Com1");
  EXPECT_EQ(box_->ItemIndex(), -1);
  QTest::keyClick(box_.get(), Qt::Key_Return);
  emit box_->lineEdit()->editingFinished();
  EXPECT_EQ(box_->ItemIndex(), -1);
  EXPECT_EQ(box_->count(), 12);
  EXPECT_EQ(selects_->count(), 1);
}

TEST_F(Selector, BackspaceLeavesNoEntry) {
  Make(kParities, "pNone");
  Type('p');
  ASSERT_EQ(box_->ItemIndex(), 0);
  // Only the highlighted "Even" goes. Completing the remaining p again would bring it straight
  // back.
  QTest::keyClick(box_.get(), Qt::Key_Backspace);
  EXPECT_EQ(box_->ItemIndex(), -1);
  EXPECT_EQ(box_->Text(), "p");
  EXPECT_EQ(selects_->count(), 1);
}

TEST_F(Selector, SettingTheEntryFromCodeRaisesNothing) {
  Make(kBauds, "9600");
  box_->SetItemIndex(6);
  EXPECT_EQ(box_->Text(), "9600");
  EXPECT_EQ(box_->ItemIndex(), 6);
  box_->SetItemIndex(-1);
  EXPECT_EQ(box_->ItemIndex(), -1);
  box_->SetItemIndex(42);  // no such entry: none selected, nothing shown
  EXPECT_EQ(box_->ItemIndex(), -1);
  EXPECT_EQ(box_->Text(), "");
  EXPECT_EQ(selects_->count(), 0);
}

TEST_F(Selector, PickingFromTheListRaisesSelectEvenForTheSameEntry) {
  Make(kPorts, "Com1");
  bool hookRan = false;
  box_->SetBeforePopup([&] { hookRan = true; });
  int picks = 0;
  // The second round picks the entry already selected, so a signal raised only on change would
  // leave the wait below to time out.
  for (int pick : {2, 2}) {
    box_->showPopup();
    QAbstractItemView* list = box_->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), 30000));
    const QRect item = list->visualRect(list->model()->index(pick, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ++picks;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return selects_->count() == picks && !list->window()->isVisible(); }, 30000));
  }
  EXPECT_TRUE(hookRan);
  EXPECT_EQ(box_->ItemIndex(), 2);
  EXPECT_EQ(box_->Text(), "Com3");
  EXPECT_EQ(selects_->count(), 2);

  QTest::keyClick(box_.get(), Qt::Key_Down);
  EXPECT_EQ(box_->ItemIndex(), 3);
  EXPECT_EQ(selects_->count(), 3);
}

}  // namespace
}  // namespace tarsimo::portsetup
