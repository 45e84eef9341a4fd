// Timestamps in the receive view through the real window: bytes from the test device
// behind Com1, the window's clock replaced by the test's.

#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

// Each test feeds pieces of bytes at chosen times and compares the view's whole text with rows
// built from the expected stamps. ArriveAt sets `now` before it delivers, and the clock given to
// the window reads `now`, so a row shows the time of the arrival that opened it. At spells the
// same time as the view's prefix.
class TimestampsWindowTest : public MainFormTest {
 protected:
  // `bytes` arrive as one piece at 08:30:0n.n00 and are counted.
  void ArriveAt(int n, const std::string& bytes) {
    // n has to stay within 0 to 9, since At writes it as one digit; n = 2 gives 08:30:02.200.
    now = QDateTime(QDate(2026, 12, 21), QTime(8, 30, n, 100 * n));
    Arrive(bytes);
  }
  static std::string At(int n) {
    const char digit = static_cast<char>('0' + n);
    return std::string("[08:30:0") + digit + '.' + digit + "00] ";
  }

  QDateTime now;
};

TEST_F(TimestampsWindowTest, EachModeStampsItsRowsAndCountsOnlyReceivedBytes) {
  struct Case {
    const char* name;
    bool hex;
    bool lineByLine;
    std::vector<std::string> arrivals;  // arrival n (from 1) at At(n)
    std::string text;
  };
  // In hex accumulate, the 0A of arrival 2 still closes row 1, and 42 opens the row stamped 2,
  // which 43 from arrival 3 joins unstamped.
  const Case cases[] = {
      {"text, accumulate: a break split over two arrivals",
       false,
       false,
       {"A\r", "\nB", "C\r\n", "\r\nD"},
       At(1) + "A\r\n" + At(2) + "BC\r\n" + At(4) + "D\r\n"},
      {"text, line by line",
       false,
       true,
       {"AB", "C\r\nD"},
       At(1) + "AB\r\n" + At(2) + "C\r\n" + At(2) + "D\r\n"},
      {"hex, accumulate: a received line end ends the line",
       true,
       false,
       {"A\r", "\nB", "C"},
       At(1) + "41 0D 0A \r\n" + At(2) + "42 43 "},
      {"hex, line by line",
       true,
       true,
       {"A\r", "\nB"},
       At(1) + "41 0D \r\n" + At(2) + "0A 42 \r\n"},
  };
  Start();
  form->SetClock([&] { return now; });
  form->SetTimestamps(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Btn_ClearView->click();
    form->Btn_CountReset->click();
    form->CB_HexGet->setChecked(c.hex);
    form->CB_Show->setChecked(c.lineByLine);
    std::size_t sent = 0;
    for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
      ArriveAt(static_cast<int>(i) + 1, c.arrivals[i]);
      sent += c.arrivals[i].size();
    }
    EXPECT_EQ(form->Memo_Show->Text(), c.text);
    // Stamps and added line ends must not count: the third case expects 5, from 2 + 2 + 1.
    EXPECT_EQ(form->RecvCount, static_cast<std::int32_t>(sent));
    EXPECT_EQ(form->StatusBar->PanelText(2), "接收：" + QString::number(sent));
  }
  EXPECT_EQ(At(1), "[08:30:01.100] ");
}

TEST_F(TimestampsWindowTest, OffByDefaultAndFromASwitchOnlyLaterRowsChange) {
  Start();
  form->SetClock([&] { return now; });
  EXPECT_FALSE(form->Timestamps());
  ArriveAt(1, "A\r\n\r\nB");
  EXPECT_EQ(form->Memo_Show->Text(), "A\r\n\r\nB");
  form->SetTimestamps(true);
  EXPECT_TRUE(form->Timestamps());
  ArriveAt(2, "C\r\nD");
  // C joins the row that B opened while stamps were off, so only D's row gets one.
  EXPECT_EQ(form->Memo_Show->Text(), "A\r\n\r\nBC\r\n" + At(2) + "D");
  form->SetTimestamps(false);
  ArriveAt(3, "\r\nE");
  EXPECT_EQ(form->Memo_Show->Text(), "A\r\n\r\nBC\r\n" + At(2) + "D\r\nE");
  // The three arrivals hold 6, 4 and 3 bytes.
  EXPECT_EQ(form->RecvCount, 13);
}

}  // namespace
}  // namespace tarsimo::app::testing
