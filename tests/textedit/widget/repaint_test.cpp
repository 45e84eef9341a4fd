// The view repaints only what a write changed, at most once a frame: what the screen
// then shows must be what a full repaint of the same text shows.
#include <QScrollBar>

#include "screen_picture.h"
#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

// A part of the window as its backing store holds it, against a full repaint.
bool ShowsWhatAFullRepaintShows(ByteTextEdit& edit, QWidget* part) {
  const QImage screen = ScreenPicture(edit, part);
  return !screen.isNull() && screen == GrabPicture(part);
}

bool ScreenShowsWhatAFullRepaintShows(ByteTextEdit& edit) {
  return ShowsWhatAFullRepaintShows(edit, edit.viewport()) &&
         ShowsWhatAFullRepaintShows(edit, edit.verticalScrollBar());
}

class PaintCount : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

class RepaintTest : public WidgetTest {
 protected:
  void SetUp() override {
    QApplication::setCursorFlashTime(0);  // the caret stays shown
    WidgetTest::SetUp();
  }
  void TearDown() override { QApplication::setCursorFlashTime(1000); }
  void Settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenShowsWhatAFullRepaintShows(edit); }, 10000));
  }
};

TEST_F(RepaintTest, SmallWritesShowAsAFullRepaintWould) {
  ByteTextModel& m = edit.Model();
  // One endless line, a byte at a time, with a double-byte character whose bytes come
  // in two writes at a row's end; without the focus, so that no caret is drawn.
  edit.clearFocus();
  m.AppendToLine(0, "start");
  for (int i = 0; i < 300; ++i) {
    const std::size_t rowEnd = static_cast<std::size_t>(edit.Columns()) - 1;
    if (m.Size() % edit.Columns() == rowEnd) {
      m.AppendToLine(0, kZhong.substr(0, 1));
      Settle();  // the lone lead byte is on the screen
      m.AppendToLine(0, kZhong.substr(1));
    } else {
      m.AppendToLine(0, std::string(1, static_cast<char>('a' + i % 26)));
    }
    if (i % 7 == 0) QApplication::processEvents();
  }
  Settle();
  edit.setFocus();
  // Lines that scroll the view, then a write above the rows in sight.
  for (int i = 0; i < 40; ++i) {
    m.AddLine("line " + std::to_string(i));
    QApplication::processEvents();
  }
  Settle();
  // One line at a time, each drawn before the next: the rows in sight move up by
  // one, in accumulate mode the last one also growing.
  for (int i = 0; i < 5; ++i) {
    m.AddLine("one more " + std::to_string(i));
    Settle();
    m.AppendToLine(m.LineCount() - 1, " and its end");
    Settle();
  }
  // Scrolled back by the scroll bar, and forth again.
  QScrollBar* bar = edit.verticalScrollBar();
  bar->setValue(bar->value() - 2);
  Settle();
  bar->setValue(bar->value() + 1);
  Settle();
  bar->setValue(bar->maximum());
  Settle();
  m.ReplaceLine(m.LineCount() - 3, "replaced");
  Settle();
  // The caret moves without a text change; then a selection shows and goes.
  edit.SetSelStart(3);
  Settle();
  edit.SetSelStart(m.Size());
  edit.SetSelLength(0);
  m.AddLine("after");
  edit.SetSelStart(m.Size() - 3);
  edit.SetSelLength(2);
  Settle();
  edit.SetSelStart(m.Size());
  Settle();
  // Removing the front (a full receive view) while the view follows the end.
  m.RemovePrefix(m.Size() / 2);
  m.AddLine("tail");
  Settle();
}

// A view far longer than its height, following its end: the slider is as short as it
// gets and stays at the bottom, so new rows leave the bar as it is, though its range
// and value change at every write.
TEST_F(RepaintTest, AGrowingViewAtItsEndLeavesItsScrollBarAlone) {
  ByteTextModel& m = edit.Model();
  for (int i = 0; i < 5000; ++i)
    m.AddLine("row " + std::to_string(i));
  Settle();
  QScrollBar* bar = edit.verticalScrollBar();
  ASSERT_EQ(bar->value(), bar->maximum());
  PaintCount barPaints;
  bar->installEventFilter(&barPaints);
  for (int i = 0; i < 30; ++i) {
    m.AddLine("more " + std::to_string(i));
    QTest::qWait(20);
  }
  QTest::qWait(200);  // a repaint the bar had put off would have come
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(barPaints.paints, 0);
  // Scrolled away from the end, the slider moves and is drawn where it now is.
  bar->setValue(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return barPaints.paints > 0; }, 10000));
  Settle();
}

// The view's scroll bar is painted in bands; put together they show what a plain
// scroll bar in the same state shows, at the screen's pixel ratio and at twice it.
TEST_F(RepaintTest, TheScrollBarInBandsShowsWhatAPlainOneShows) {
  ByteTextModel& m = edit.Model();
  QScrollBar* bar = edit.verticalScrollBar();
  QScrollBar plain(Qt::Vertical);
  const auto picture = [](QScrollBar& b, qreal ratio) {
    QImage image((QSizeF(b.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    b.render(&image, QPoint(), QRegion(), {});
    return image;
  };
  for (int lines : {0, 40, 5000}) {
    while (m.LineCount() < static_cast<std::size_t>(lines))
      m.AddLine("row " + std::to_string(m.LineCount()));
    QApplication::processEvents();
    for (int value : {bar->minimum(), (bar->minimum() + bar->maximum()) / 2, bar->maximum()}) {
      SCOPED_TRACE(::testing::Message() << lines << " lines, at " << value);
      bar->setValue(value);
      plain.resize(bar->size());
      plain.setRange(bar->minimum(), bar->maximum());
      plain.setPageStep(bar->pageStep());
      plain.setValue(bar->value());
      plain.setEnabled(bar->isEnabled());
      ASSERT_GT(bar->height(), 2 * 64);  // more than one band
      for (qreal ratio : {1.0, 2.0})
        EXPECT_EQ(picture(*static_cast<QScrollBar*>(bar), ratio), picture(plain, ratio)) << ratio;
    }
  }
}

}  // namespace
}  // namespace tarsimo::textedit
