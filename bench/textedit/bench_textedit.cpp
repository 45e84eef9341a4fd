// bench_textedit: appends 3,000-byte pieces to the byte text edit shown on screen
// (painting forced after each append) in three shapes, and prints the time per
// append block by block and the resident memory per MB of text; then the same for
// QPlainTextEdit as the baseline, whose series stops when one append takes over 2 s
// (or its memory passes --baseline-memory).
//
//   bench_textedit [--total BYTES] [--blocks N] [--baseline-memory BYTES]
//                  [--widgets ours|plain|both] [--shape lines|endless|hex|all]
//                  [--sample N]  (time only the first N appends of each block)
//   BYTES may end in K, M or G; default total 1G, 8 blocks, baseline memory 8G.
// Each figure of the byte text edit is also printed on a line
// "figure: NAME VALUE UNIT TARGET" for scripts/report.sh.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/resident_memory.h"
#include "textedit/widget/byte_text_edit.h"

namespace {

using tarsimo::textedit::ByteTextEdit;

constexpr std::size_t kPiece = 3000;
constexpr double kBaselineLimitSeconds = 2.0;

std::size_t ParseBytes(const char* text) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  switch (end && *end ? *end : ' ') {
    case 'G':
    case 'g':
      value *= 1024.0 * 1024 * 1024;
      break;
    case 'M':
    case 'm':
      value *= 1024.0 * 1024;
      break;
    case 'K':
    case 'k':
      value *= 1024.0;
      break;
    default:
      break;
  }
  return static_cast<std::size_t>(value);
}

enum class Shape { NewLines, EndlessLine, HexEndlessLine };
const char* ShapeName(Shape s) {
  switch (s) {
    case Shape::NewLines:
      return "each piece a new line";
    case Shape::EndlessLine:
      return "one endless line";
    default:
      return "hex pieces on one endless line";
  }
}

// The shape's name in "figure:" lines.
const char* ShapeKey(Shape s) {
  switch (s) {
    case Shape::NewLines:
      return "lines";
    case Shape::EndlessLine:
      return "endless";
    default:
      return "hex_endless";
  }
}

// A 3,000-byte piece: text with some Chinese, or "41 42 ..." for hex mode.
std::string MakePiece(Shape shape, std::size_t n) {
  std::string piece;
  piece.reserve(kPiece);
  if (shape == Shape::HexEndlessLine) {
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; piece.size() < kPiece; ++i) {
      const unsigned b = static_cast<unsigned>((n * 7 + i) & 0xFF);
      piece += digits[b >> 4];
      piece += digits[b & 15];
      piece += ' ';
    }
    return piece;
  }
  for (std::size_t i = 0; piece.size() + 2 <= kPiece; ++i) {
    if (i % 40 == 39)
      piece += "\xD6\xD0";  // a double-byte character now and then
    else
      piece += static_cast<char>('a' + (n + i) % 26);
  }
  while (piece.size() < kPiece)
    piece += ' ';
  return piece;
}

bool Wanted(const std::string& shapes, Shape shape) {
  if (shapes == "all") return true;
  return (shapes == "lines" && shape == Shape::NewLines) ||
         (shapes == "endless" && shape == Shape::EndlessLine) ||
         (shapes == "hex" && shape == Shape::HexEndlessLine);
}

struct Series {
  const char* widget;
  Shape shape;
  std::function<void(const std::string&, const QString&)> append;
  std::function<void()> paint;
};

// Runs one series, block by block.
// With `sample` > 0 only the first `sample` appends of each block are timed (with
// painting forced); the rest of the block is appended without painting, to reach
// large texts in little time.
void Run(const Series& s, std::size_t total, int blocks, std::size_t memoryLimit, bool baseline,
         std::size_t sample) {
  std::printf("\n%s, %s:\n", s.widget, ShapeName(s.shape));
  std::printf("  %6s %10s %12s %12s %12s %12s\n", "block", "text MB", "us/append", "median us",
              "max us", "RSS B/B");
  const std::size_t rssStart = tarsimo::testing::ResidentBytes();
  const std::size_t appendsPerBlock =
      std::max<std::size_t>(1, total / kPiece / static_cast<std::size_t>(blocks));
  auto unicodeOf = [baseline](const std::string& piece) {
    return baseline ? QString::fromLatin1(piece.data(), qsizetype(piece.size())) : QString();
  };
  std::size_t n = 0;
  std::size_t bytes = 0;
  double firstMean = 0, lastMean = 0, firstMedian = 0, lastMedian = 0, lastPerByte = 0;
  for (int block = 0; block < blocks; ++block) {
    const std::size_t timed = sample > 0 ? std::min(sample, appendsPerBlock) : appendsPerBlock;
    std::vector<double> times;
    double worst = 0;
    std::string stop;
    for (std::size_t k = 0; k < appendsPerBlock && stop.empty(); ++k, ++n) {
      const std::string piece = MakePiece(s.shape, n);
      const QString unicode = unicodeOf(piece);
      QElapsedTimer timer;
      timer.start();
      s.append(piece, unicode);
      if (k < timed) s.paint();
      const double us = timer.nsecsElapsed() / 1000.0;
      bytes += piece.size();
      if (k < timed) {
        times.push_back(us);
        worst = std::max(worst, us);
      }
      char reason[160] = "";
      if (baseline && us > kBaselineLimitSeconds * 1e6)
        std::snprintf(reason, sizeof reason, "one append took %.2f s", us / 1e6);
      else if (baseline && tarsimo::testing::ResidentBytes() > memoryLimit)
        std::snprintf(reason, sizeof reason, "resident memory passed %.1f GB",
                      memoryLimit / 1073741824.0);
      stop = reason;
    }
    if (times.empty()) times.push_back(0);
    double sum = 0;
    for (double t : times)
      sum += t;
    const double mean = sum / static_cast<double>(times.size());
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    const double median = times[times.size() / 2];
    if (block == 0) {
      firstMean = mean;
      firstMedian = median;
    }
    lastMean = mean;
    lastMedian = median;
    const std::size_t rss = tarsimo::testing::ResidentBytes();
    const double perByte = double(rss - std::min(rss, rssStart)) / double(bytes);
    lastPerByte = perByte;
    std::printf("  %6d %10.1f %12.1f %12.1f %12.1f %12.3f%s\n", block + 1, bytes / 1048576.0, mean,
                median, worst, perByte, stop.empty() ? "" : "  (block cut short)");
    if (!stop.empty()) {
      std::printf("  stopped: %s at %.1f MB of text\n", stop.c_str(), bytes / 1048576.0);
      return;
    }
  }
  std::printf("  last block / first block time per append: %.2f (mean), %.2f (median)\n",
              lastMean / firstMean, lastMedian / firstMedian);
  if (baseline) return;
  std::printf("figure: textedit_%s_append_last_block_median %.1f us -\n", ShapeKey(s.shape),
              lastMedian);
  std::printf("figure: textedit_%s_last_over_first_median %.2f ratio <=1.5\n", ShapeKey(s.shape),
              lastMedian / firstMedian);
  std::printf("figure: textedit_%s_memory %.3f B/B <=1.3\n", ShapeKey(s.shape), lastPerByte);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::size_t total = std::size_t{1} << 30;
  int blocks = 8;
  std::size_t baselineMemory = std::size_t{8} << 30;
  std::string widgets = "both";
  std::string shapes = "all";
  std::size_t sample = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--total")
      total = ParseBytes(argv[i + 1]);
    else if (option == "--blocks")
      blocks = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--shape")
      shapes = argv[i + 1];
    else if (option == "--sample")
      sample = ParseBytes(argv[i + 1]);
    else if (option == "--widgets")
      widgets = argv[i + 1];
    else if (option == "--baseline-memory")
      baselineMemory = ParseBytes(argv[i + 1]);
  }
  std::printf("bench_textedit: %zu-byte pieces up to %.1f MB of text in %d blocks, 800x600 view\n",
              kPiece, total / 1048576.0, blocks);
  if (sample > 0) std::printf("timing the first %zu appends of each block\n", sample);

  for (Shape shape : {Shape::NewLines, Shape::EndlessLine, Shape::HexEndlessLine}) {
    if (widgets == "plain") break;
    if (!Wanted(shapes, shape)) continue;
    auto edit = std::make_unique<ByteTextEdit>();
    edit->resize(800, 600);
    edit->show();
    QApplication::processEvents();
    ByteTextEdit* e = edit.get();
    Series ours{"ByteTextEdit", shape,
                [e, shape](const std::string& piece, const QString&) {
                  auto& m = e->Model();
                  if (shape == Shape::NewLines)
                    m.AddLine(piece);
                  else if (m.LineCount() == 0)
                    m.SetText(piece);
                  else
                    m.AppendToLine(m.LineCount() - 1, piece);
                },
                [e] {
                  QApplication::processEvents();  // the coalesced refresh
                  e->viewport()->repaint();
                }};
    Run(ours, total, blocks, 0, false, sample);
    // A new width: every row is found again, for a large text once resizing pauses
    // (a pause not counted here) and a slice at a time; the first figure is the time
    // to the first paint at the new width, the second the time until all rows are
    // measured.
    const int columns = e->Columns();
    QElapsedTimer rewrap;
    rewrap.start();
    edit->resize(760, 600);
    while (e->Columns() == columns && rewrap.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    e->viewport()->repaint();
    const double pause =
        e->Model().Size() > ByteTextEdit::kQuickRewrapBytes ? ByteTextEdit::kRewrapDelayMs : 0;
    const double shown = rewrap.nsecsElapsed() / 1e6 - pause;
    while (!e->RowsMeasured() && rewrap.elapsed() < 120000)
      QApplication::processEvents();
    const double ms = rewrap.nsecsElapsed() / 1e6 - pause;
    std::printf(
        "  new width (rows over %.1f MB): shown after %.0f ms, all measured after %.0f ms\n",
        e->Model().Size() / 1048576.0, shown, ms);
    std::printf("figure: textedit_%s_new_width_shown %.0f ms -\n", ShapeKey(shape), shown);
    std::printf("figure: textedit_%s_new_width %.0f ms -\n", ShapeKey(shape), ms);
    edit.reset();
    QApplication::processEvents();
  }

  for (Shape shape : {Shape::NewLines, Shape::EndlessLine, Shape::HexEndlessLine}) {
    if (widgets == "ours") break;
    if (!Wanted(shapes, shape)) continue;
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->resize(800, 600);
    edit->setUndoRedoEnabled(false);
    edit->show();
    QApplication::processEvents();
    QPlainTextEdit* e = edit.get();
    Series plain{"QPlainTextEdit", shape,
                 [e, shape](const std::string&, const QString& piece) {
                   if (shape == Shape::NewLines) {
                     e->appendPlainText(piece);
                   } else {
                     QTextCursor cursor(e->document());
                     cursor.movePosition(QTextCursor::End);
                     cursor.insertText(piece);
                   }
                   e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum());
                 },
                 [e] {
                   QApplication::processEvents();
                   e->viewport()->repaint();
                 }};
    Run(plain, total, blocks, baselineMemory, true, sample);
    edit.reset();
    QApplication::processEvents();
  }
  return 0;
}
