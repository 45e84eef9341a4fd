// The plot through the real window: the device behind Com1 prints numbers, in
// columns and in pairs, among lines of words; the plot window (视图 → 绘图) gets
// every sample whatever the receive view does, through pauses and while it is closed,
// and its CSV export, its picture and its stored choices show it.

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <optional>
#include <random>
#include <thread>

#include "app/main_menu.h"
#include "main_form_fixture.h"
#include "plot/window/plot_window.h"
#include "settings/ini_file.h"
#include "support/file_helpers.h"
#include "support/file_size_limit.h"

namespace tarsimo::app::testing {
namespace {

using tarsimo::testing::FileSizeLimit;
using tarsimo::testing::NamesIn;
using tarsimo::testing::ReadBytes;
using tarsimo::testing::WriteBytes;

constexpr int kSeries = 8;
constexpr std::size_t kHeld = 10000;

// The value of series s (0..7) on numeric line i, as the device prints it; the CSV
// writes each back as the same text.
QByteArray Value(int i, int s) {
  return (s % 2 ? "-" : "") + QByteArray::number(i) + "." + QByteArray::number(s + 1);
}

// Numeric line i: columns on even lines, pairs named like the header on odd ones.
QByteArray Line(int i) {
  QByteArray line;
  for (int s = 0; s < kSeries; ++s) {
    if (i % 2)
      line += QByteArray(1, char('a' + s)) + "=" + Value(i, s) + " ";
    else
      line += (s ? "," : "") + Value(i, s);
  }
  return line + (i % 3 ? "\r\n" : "\n");
}

// The header, then numeric lines from..to-1 with a line of words before each 100th.
QByteArray Lines(int from, int to, bool header = false) {
  QByteArray text = header ? "a b c d e f g h\r\n" : "";
  for (int i = from; i < to; ++i)
    text += (i % 100 ? "" : "status: ok\r\n") + Line(i);
  return text;
}

// The CSV rows' cells.
std::vector<QList<QByteArray>> CsvRows(const QString& path) {
  QFile file(path);
  std::vector<QList<QByteArray>> rows;
  if (!file.open(QIODevice::ReadOnly)) return rows;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (!line.isEmpty()) rows.push_back(line.trimmed().split(','));
  return rows;
}

class PlotWindowTest : public MainFormTest {
 protected:
  plot::PlotWindow* OpenPlot() {
    for (QAction* entry : form->MainMenu1->View->actions())
      if (entry->objectName() == QStringLiteral("PlotAction")) entry->trigger();
    plot::PlotWindow* window = form->Plot();
    EXPECT_NE(window, nullptr);
    if (window) {
      EXPECT_TRUE(WaitUntil([&] { return window->isVisible(); }));
    }
    return window;
  }
  void Arrive(const QByteArray& bytes) {
    const std::int32_t before = form->RecvCount;
    Device(1).write(bytes);
    ASSERT_TRUE(WaitUntil([&] { return form->RecvCount == before + bytes.size(); }));
  }
  // True once the plot holds numeric lines first..last-1 in every series.
  bool HoldsSoon(plot::PlotWindow* window, int first, int last) {
    return WaitUntil([&] {
      const auto& all = window->Store().AllSeries();
      if (all.size() != kSeries) return false;
      for (const auto& s : all) {
        const auto& points = s.points;
        if (points.Size() != static_cast<std::size_t>(last - first) ||
            points[points.Size() - 1].row != static_cast<std::uint64_t>(last - 1))
          return false;
      }
      return true;
    });
  }
  // Exports through the button and its dialog, answering it with `path` (and yes to
  // replacing a file there); the texts of the message boxes that followed.
  static QStringList ExportThrough(plot::PlotWindow* window, const char* button,
                                   const QString& path) {
    QStringList boxes;
    ModalWatcher watcher([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box && qobject_cast<QFileDialog*>(box->parentWidget())) {
        box->button(QMessageBox::Yes)->click();
        return;
      }
      if (box) boxes << box->text();
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return ModalWatcher::AnswerDefault(modal);
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
      // Later, so that the watcher answers the dialog's own question meanwhile.
      QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    });
    window->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    return boxes;
  }
  std::vector<QList<QByteArray>> ExportedCsv(plot::PlotWindow* window) {
    const QString path = InFolder(QStringLiteral("plot.csv"));
    EXPECT_EQ(ExportThrough(window, "CsvButton", path), QStringList());
    return CsvRows(path);
  }
  // Every row of the CSV is numeric line first + its index, each value as sent.
  static void ExpectRows(const std::vector<QList<QByteArray>>& rows, int first, int last) {
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(last - first + 1));
    EXPECT_EQ(rows[0],
              (QList<QByteArray>{"sample", "seconds", "a", "b", "c", "d", "e", "f", "g", "h"}));
    for (int i = first; i < last; ++i) {
      const QList<QByteArray>& row = rows[static_cast<std::size_t>(i - first + 1)];
      ASSERT_EQ(row.size(), 2 + kSeries) << i;
      ASSERT_EQ(row[0], QByteArray::number(i));
      for (int s = 0; s < kSeries; ++s)
        ASSERT_EQ(row[2 + s], Value(i, s)) << i << " " << s;
    }
  }
};

TEST_F(PlotWindowTest, LinesInRandomPiecesGiveEverySampleWhateverTheViewDoes) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  const QString recording = InFolder(QStringLiteral("both.log"));
  form->StartRecording(recording, record::FileRecorder::Mode::Create);

  const QByteArray text = Lines(0, static_cast<int>(kHeld), true);
  std::mt19937 random(2112);
  qsizetype at = 0;
  int piece = 0;
  while (at < text.size()) {
    // The view stops, shows hexadecimal and text again meanwhile.
    if (piece % 40 == 0)
      QTest::mouseClick((piece / 40) % 2 ? form->CB_HexGet : form->CB_StopShow, Qt::LeftButton);
    ++piece;
    const qsizetype n = std::min<qsizetype>(text.size() - at, 1 + random() % 3000);
    Arrive(text.mid(at, n));
    at += n;
  }
  ASSERT_TRUE(HoldsSoon(window, 0, static_cast<int>(kHeld)));
  ExpectRows(ExportedCsv(window), 0, static_cast<int>(kHeld));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("SkippedLabel"))->text(),
            QStringLiteral("跳过 100 行"));
  // The recording beside the plot took every byte as well.
  form->StopRecording();
  QFile file(recording);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll() == text);
}

TEST_F(PlotWindowTest, PauseShowsNothingNewAndResumeShowsAllThatCame) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  Arrive(Lines(0, 100, true));
  ASSERT_TRUE(HoldsSoon(window, 0, 100));
  auto* pause = window->findChild<QPushButton*>(QStringLiteral("PauseButton"));
  pause->click();
  ASSERT_TRUE(window->Paused());
  EXPECT_EQ(pause->text(), QStringLiteral("继续"));
  Arrive(Lines(100, 3000));
  // Every byte has reached the port's takers; the paused plot shows none of it.
  EXPECT_EQ(window->Store().AllSeries()[0].points.Size(), 100u);
  pause->click();
  ASSERT_TRUE(HoldsSoon(window, 0, 3000));
  ExpectRows(ExportedCsv(window), 0, 3000);
}

TEST_F(PlotWindowTest, ClosedAndReopenedDuringAFloodItMissesNoLine) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  constexpr int kLines = 30000;
  const QByteArray text = Lines(0, kLines, true);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (qsizetype at = 0; at < text.size(); at += 4096)
      Device(1).write(text.mid(at, 4096));
    done = true;
  });
  int reopened = 0;
  while (!done || reopened < 3) {
    window->close();
    RunEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(OpenPlot(), window);
    RunEventsFor(std::chrono::milliseconds(20));
    ++reopened;
  }
  writer.join();
  ASSERT_TRUE(WaitUntil([&] { return form->RecvCount == text.size(); }));
  ASSERT_TRUE(HoldsSoon(window, kLines - static_cast<int>(kHeld), kLines));
  ExpectRows(ExportedCsv(window), kLines - static_cast<int>(kHeld), kLines);
}

TEST_F(PlotWindowTest, OpenedWhileALineArrivesItStartsWithTheNextLine) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  // Received before the plot was ever opened: where the line stands is known anyway.
  Arrive("1,1\n7,8,te");
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  Arrive("mp,hum\n1,2\n");
  ASSERT_TRUE(WaitUntil([&] {
    const auto& all = window->Store().AllSeries();
    return all.size() == 2 && all[1].points.Size() == 1;
  }));
  const auto& all = window->Store().AllSeries();
  EXPECT_EQ(all[0].points[0].value, 1);
  EXPECT_EQ(all[1].points[0].value, 2);
  EXPECT_EQ(window->findChild<QCheckBox*>(QStringLiteral("LegendEntry1"))->text(),
            QStringLiteral("列 2"));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("SkippedLabel"))->text(),
            QStringLiteral("跳过 0 行"));
}

TEST_F(PlotWindowTest, TheGrabShowsTheCurvesOfTheShownSeries) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  // Lines that arrive together share their time: the sample number spreads them.
  window->SetXAxis(plot::XAxis::Sample);
  QByteArray text = "up,down\n";
  for (int i = 0; i < 300; ++i)
    text += QByteArray::number(i) + "," + QByteArray::number(300 - i) + "\n";
  Arrive(text);
  ASSERT_TRUE(WaitUntil([&] {
    const auto& all = window->Store().AllSeries();
    return all.size() == 2 && all[1].points.Size() == 300;
  }));
  auto pixels = [&](const QColor& colour) {
    const QString path = InFolder(QStringLiteral("plot.png"));
    EXPECT_TRUE(window->ExportPng(path));
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += image.pixelColor(x, y) == colour;
    return n;
  };
  // Each curve crosses the plot from one side to the other.
  const int width = window->Surface().Widget()->width();
  EXPECT_GT(pixels(plot::SeriesColour(0)), width / 2);
  EXPECT_GT(pixels(plot::SeriesColour(1)), width / 2);
  auto* legendDown = window->findChild<QCheckBox*>(QStringLiteral("LegendEntry1"));
  ASSERT_NE(legendDown, nullptr);
  EXPECT_EQ(legendDown->text(), QStringLiteral("down"));
  legendDown->click();
  EXPECT_EQ(pixels(plot::SeriesColour(1)), 0);
  EXPECT_GT(pixels(plot::SeriesColour(0)), width / 2);

  // Typed limits above every value leave nothing to see; back to automatic, the
  // curve is there again.
  auto* autoY = window->findChild<QCheckBox*>(QStringLiteral("AutoYBox"));
  autoY->click();
  for (auto [name, limit] : {std::pair{"YMinEdit", "1000"}, std::pair{"YMaxEdit", "2e3"}}) {
    auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
    edit->setText(QString::fromLatin1(limit));
    emit edit->editingFinished();
  }
  EXPECT_EQ(pixels(plot::SeriesColour(0)), 0);
  autoY->click();
  EXPECT_GT(pixels(plot::SeriesColour(0)), width / 2);
}

TEST_F(PlotWindowTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesEverythingAsItWas) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  Arrive(Lines(0, 2000, true));
  ASSERT_TRUE(HoldsSoon(window, 0, 2000));
  const QString earlier = InFolder(QStringLiteral("earlier"));
  WriteBytes(earlier.toStdString(), "what was there before\n");
  const std::vector<std::string> files = NamesIn(InFolder({}).toStdString());

  struct Case {
    const char* button;
    QString path;
    rlim_t sizeLimit;  // 0: none
  };
  const Case cases[] = {
      {"CsvButton", InFolder(QStringLiteral("no-such-folder/plot.csv")), 0},
      {"PngButton", InFolder(QStringLiteral("no-such-folder/plot.png")), 0},
      // A full disk: the write stops part way.
      {"CsvButton", earlier, 4096},
      {"PngButton", earlier, 512},
  };
  for (const Case& c : cases) {
    QStringList boxes;
    {
      std::optional<FileSizeLimit> limit;
      if (c.sizeLimit) limit.emplace(c.sizeLimit);
      boxes = ExportThrough(window, c.button, c.path);
    }
    EXPECT_EQ(ReadBytes(earlier.toStdString()), "what was there before\n") << c.button;
    EXPECT_EQ(NamesIn(InFolder({}).toStdString()), files) << c.button;
    ASSERT_EQ(boxes.size(), 1) << c.button << " " << c.path.toStdString();
    // The path and the system's reason.
    const QString said = QStringLiteral("无法写入文件 %1：").arg(c.path);
    EXPECT_TRUE(boxes[0].startsWith(said) && boxes[0].size() > said.size())
        << boxes[0].toStdString();
  }
  // The plot has kept everything: an export that can be written has it all.
  ExpectRows(ExportedCsv(window), 0, 2000);
}

TEST_F(PlotWindowTest, NamesAreReadInTheViewsEncodingAndWrittenToTheCsvInUtf8) {
  Start();
  ASSERT_TRUE(LampLimeSoon());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  // 温度 in GB18030, 温度 in UTF-8, °C in Latin-1.
  Arrive("\xce\xc2\xb6\xc8=1 \xe6\xb8\xa9\xe5\xba\xa6=2 \xb0\x43=3\n");
  ASSERT_TRUE(WaitUntil([&] { return window->Store().AllSeries().size() == 3; }));
  const struct {
    Encoding encoding;
    int entry;
  } cases[] = {{Encoding::kGb18030, 0}, {Encoding::kUtf8, 1}, {Encoding::kLatin1, 2}};
  const QString expected[] = {QStringLiteral("温度"), QStringLiteral("温度"), QStringLiteral("°C")};
  for (const auto& c : cases) {
    form->SetViewEncoding(c.encoding);
    auto* entry = window->findChild<QCheckBox*>(QStringLiteral("LegendEntry%1").arg(c.entry));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), expected[c.entry]) << c.entry;
  }
  const QString path = InFolder(QStringLiteral("names.csv"));
  ASSERT_EQ(ExportThrough(window, "CsvButton", path), QStringList());
  const std::vector<QList<QByteArray>> rows = CsvRows(path);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][4], QStringLiteral("°C").toUtf8());
}

TEST_F(PlotWindowTest, ItsChoicesAreStoredOnceChanged) {
  Start();
  OpenPlot();
  form->close();
  EXPECT_FALSE(SettingsText().contains("Plot"));

  Create();
  ASSERT_TRUE(Show());
  plot::PlotWindow* window = OpenPlot();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Axis(), plot::XAxis::Seconds);
  EXPECT_EQ(window->SamplesHeld(), kHeld);
  window->SetXAxis(plot::XAxis::Sample);
  window->SetSamplesHeld(500);
  form->close();
  const settings::IniFile ini(settingsPath);
  EXPECT_EQ(ini.ReadInteger("Tarsimo", "PlotXAxis", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Tarsimo", "PlotSamples", -1), 500);

  Create();
  ASSERT_TRUE(Show());
  window = OpenPlot();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Axis(), plot::XAxis::Sample);
  EXPECT_EQ(window->SamplesHeld(), 500u);
}

}  // namespace
}  // namespace tarsimo::app::testing
