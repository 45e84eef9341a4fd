// The about box opened from the main window's button: modal, kept between showings,
// and the window behind it still receiving and ticking.

#include <QLabel>
#include <QTabWidget>
#include <QWindow>

#include "about/about.h"
#include "app/clock_text.h"
#include "commands_fixture.h"

namespace tarsimo::app::testing {
namespace {

// Drives one about box through two modal runs opened by the same button. Before the first run, a
// click on the clear button empties the view; during the run the same click must leave the text
// alone, so the blocking is measured against a click known to work. What the first run leaves
// behind, page, position and overwritten labels, is what the second run inspects.
TEST_F(CommandsTest, AboutBoxFromTheButtonIsModalKeepsItsPageAndPlaceWhileTheWindowGoesOn) {
  Start();
  QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30));
  form->SetClock([&] { return now; });
  about::TAboutBox* box = form->AboutBox;
  // The point is in the form's coordinates because the clicks go to the native window, where Qt
  // applies modal blocking, rather than straight to the button widget.
  const QPoint clearButton =
      form->Btn_ClearView->mapTo(form.get(), form->Btn_ClearView->rect().center());
  View()->SetText("x");
  QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, clearButton);
  ASSERT_EQ(View()->Text(), "") << "a click on the window reaches the clear button";
  QPoint leftAt;
  DuringModalRun(
      [&] { QTest::mouseClick(form->Btn_About, Qt::LeftButton); },
      [&](QWidget* modal) {
        ASSERT_EQ(modal, box);
        EXPECT_TRUE(box->isModal());
        EXPECT_EQ(box->ProductName->text(), "Tarsimo");

        // Clicks on the window behind are blocked ...
        View()->SetText("kept");
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, clearButton);
        EXPECT_EQ(View()->Text(), "kept");
        // ... but arrivals, counters and the clock go on.
        Arrive("AB");
        EXPECT_EQ(View()->Text(), "keptAB");
        EXPECT_EQ(form->StatusBar->PanelText(2), "接收：2");
        // The clock lambda reads `now` by reference, so moving it from 10:20:30 to 10:21:35 is
        // enough; the panel has to pick up the new time while the box is still open.
        now = now.addSecs(65);
        EXPECT_TRUE(WaitUntil(
            [&] { return form->StatusBar->PanelText(0) == ClockText(now, QLocale::system()); }));

        box->PageControl1->setCurrentIndex(1);
        box->windowHandle()->setFramePosition(box->frameGeometry().topLeft() + QPoint(40, -25));
        QApplication::processEvents();
        // Read back after events are processed, since a move made through the window handle may
        // reach the widget later.
        leftAt = box->pos();
        // Overwriting both labels shows in the second run that opening the box fills them again,
        // while the page and position stay as left.
        box->ProductName->setText("x");
        box->LblVer->setText("y");
        QTest::mouseClick(box->OKButton, Qt::LeftButton);
      });
  EXPECT_FALSE(box->isVisible());

  DuringModalRun([&] { QTest::mouseClick(form->Btn_About, Qt::LeftButton); },
                 [&](QWidget* modal) {
                   ASSERT_EQ(modal, box);
                   EXPECT_EQ(box->PageControl1->currentIndex(), 1);
                   EXPECT_EQ(box->pos(), leftAt);
                   EXPECT_EQ(box->ProductName->text(), "Tarsimo");
                   EXPECT_EQ(box->LblVer->text(), "版本号：V1.18");
                   box->close();
                 });
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace tarsimo::app::testing
