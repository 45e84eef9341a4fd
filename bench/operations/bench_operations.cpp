// The user's operations on the real main window (offscreen) while its receive view
// holds a large text and a steady 1 MB/s arrives through Com1: for each operation
// its duration and the lateness of a 10 ms timer on the user-interface thread while
// it runs and settles (median, p99, max). Then the figures of the operations
// themselves: the search's rate on the view and on a worst-case text, the save's
// rate and how much the process's memory grew during it, and the memory a clear
// hands back.
//
// Usage: bench_operations [--view-mib N] [--mode NAME|all] [--resize-seconds N]
//   defaults: 1024 MiB of view text, mode hex_accumulated (one endless line), 10 s of
//   resizing. Modes: text_lines, text_accumulated, hex_accumulated, hex_lines.
// Each figure is also printed on a line "figure: NAME VALUE UNIT TARGET" for
// scripts/report.sh.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/commmain.h"
#include "bench_window.h"
#include "receive/find_dialog.h"
#include "support/pty_device.h"
#include "support/resident_memory.h"
#include "textedit/model/byte_text_model.h"
#include "textedit/widget/byte_text_edit.h"

using Clock = std::chrono::steady_clock;
using tarsimo::app::TMainForm;
using tarsimo::testing::PtyDevice;
using tarsimo::testing::ResidentBytes;

namespace {

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// `hex` and `lineByLine` drive both the window's check boxes and the shape of the text that Fill
// writes, so the prefilled text and the arrivals follow the same mode.
struct Mode {
  const char* key;
  bool hex;
  bool lineByLine;
};

struct Options {
  std::size_t viewBytes = std::size_t{1024} << 20;
  std::string mode = "hex_accumulated";
  int resizeSeconds = 10;
};

// 1 MB/s of 64-byte text lines into the device, from a thread of its own.
class Feeder {
 public:
  explicit Feeder(int fd) : fd_(fd) {
    thread_ = std::thread([this] { Run(); });
  }
  // The flag must be set before the join, or Run would loop for ever; the join itself is needed
  // because destroying a joinable std::thread ends the process.
  ~Feeder() {
    stop_ = true;
    thread_.join();
  }

 private:
  // Paces by the total due since the start, not by a fixed amount per wake-up, so late sleeps do
  // not lower the rate. After 10 ms, 10,000 bytes are due and 156 lines (9,984 bytes) go out; a
  // 157th would pass the mark.
  void Run() {
    std::string line(64, 'x');
    line[62] = '\r';
    line[63] = '\n';
    const auto start = Clock::now();
    std::size_t sent = 0;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto due = static_cast<std::size_t>(Seconds(Clock::now() - start) * 1e6);
      while (sent + line.size() <= due && !stop_) {
        pollfd p{fd_, POLLOUT, 0};
        // The 10 ms limit lets a stop request be seen while the device is full. Bytes not sent
        // stay due and follow in a burst once there is room again.
        if (poll(&p, 1, 10) <= 0) break;
        const ssize_t w = ::write(fd_, line.data(), line.size());
        if (w <= 0) break;
        sent += static_cast<std::size_t>(w);
      }
    }
  }
  int fd_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// The lateness of a 10 ms single-shot timer, re-armed at every timeout.
class LatenessProbe {
 public:
  LatenessProbe() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // A timeout 37 ms after arming counts as 27 ms late. A thread blocked for 500 ms yields one
    // sample of about 490, not fifty, so the percentiles are over timeouts, not over time. Memory
    // is sampled at these same moments, so a peak that comes and goes between two timeouts is not
    // seen.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      late_.push_back(std::max(0.0, Seconds(now - armed_) * 1e3 - 10.0));
      peakResident_ = std::max(peakResident_, ResidentBytes());
      armed_ = now;
      timer_.start(10);
    });
  }
  // Drops the samples of the previous operation, so one probe serves them all in turn.
  void Start() {
    late_.clear();
    peakResident_ = ResidentBytes();
    armed_ = Clock::now();
    timer_.start(10);
  }
  void Stop() { timer_.stop(); }
  // Sorts the samples in place and picks by rank: of 150 samples, 0.99 gives index 148, and 1.0
  // gives 150, which is clamped to 149, the largest. Without samples the result is 0.
  double At(double q) {
    if (late_.empty()) return 0;
    std::sort(late_.begin(), late_.end());
    return late_[std::min(late_.size() - 1, static_cast<std::size_t>(q * late_.size()))];
  }
  std::size_t PeakResident() const { return peakResident_; }

 private:
  QTimer timer_;
  Clock::time_point armed_;
  std::vector<double> late_;
  std::size_t peakResident_ = 0;
};

// Waits while the user-interface thread goes on handling events. A plain sleep here would stall
// the window and the probe's timer, and would itself show up as lateness.
void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Answers the modal dialogs an operation opens: the save dialog with `savePath`,
// message boxes with OK; progress dialogs are left to run.
class DialogAnswerer : public QObject {
 public:
  explicit DialogAnswerer(QString savePath) : savePath_(std::move(savePath)) {
    // Polling works because a modal dialog runs an event loop of its own, in which this timer
    // still fires although the operation has not returned. The wait for the next poll is part of
    // the measured duration.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

 private:
  // Without a modal widget both casts give null and nothing happens; a progress dialog matches
  // neither class.
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(savePath_);
      // Called by name because QFileDialog declares accept as protected, and queued so that the
      // dialog closes from its own event loop after this slot has returned.
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QMetaObject::invokeMethod(box, "accept", Qt::QueuedConnection);
    }
  }
  QString savePath_;
  QTimer timer_;
};

struct Row {
  std::string name;
  double durationMs;
  double median, p99, max;
};

class Operations {
 public:
  explicit Operations(std::string key) : key_(std::move(key)) {}

  // The duration covers `op` alone, while the lateness also covers the settling time. That time is
  // essential: an operation that blocks the thread lets the probe fire only after it returns, so
  // its stall is recorded during RunEvents.
  void Measure(const std::string& name, const std::function<void()>& op, int settleMs = 300) {
    probe_.Start();
    const auto start = Clock::now();
    op();
    const double duration = Seconds(Clock::now() - start) * 1e3;
    RunEvents(settleMs);
    probe_.Stop();
    rows_.push_back({name, duration, probe_.At(0.5), probe_.At(0.99), probe_.At(1.0)});
    std::printf("%-34s %10.1f %8.2f %8.2f %8.2f\n", name.c_str(), duration, rows_.back().median,
                rows_.back().p99, rows_.back().max);
    std::string figure = name;
    // The report line is split at spaces, so the name must have none. Each character is replaced
    // on its own: "search F3, text absent" becomes "search_F3__text_absent", with two underscores.
    for (char& c : figure)
      if (c == ' ' || c == ',' || c == '(' || c == ')' || c == '+') c = '_';
    std::printf("figure: ops_%s_%s_p99 %.2f ms <50\n", key_.c_str(), figure.c_str(),
                rows_.back().p99);
    std::printf("figure: ops_%s_%s_max %.2f ms <200\n", key_.c_str(), figure.c_str(),
                rows_.back().max);
    std::fflush(stdout);
  }
  std::size_t PeakResident() const { return probe_.PeakResident(); }

 private:
  std::string key_;
  LatenessProbe probe_;
  std::vector<Row> rows_;
};

// Builds one piece of about 1 MiB and repeats it until the model holds at least `bytes`,
// overshooting by less than one piece. Only the first copy begins with START, which gives the
// search a single match at offset 0.
void Fill(tarsimo::textedit::ByteTextModel& view, const Mode& mode, std::size_t bytes) {
  std::string piece;
  if (mode.hex) {
    for (int i = 0; piece.size() < (std::size_t{1} << 20); ++i) {
      static const char digits[] = "0123456789ABCDEF";
      piece += digits[(i * 7) % 16];
      piece += digits[(i * 3) % 16];
      piece += ' ';
    }
  } else {
    piece.assign(std::size_t{1} << 20, 'x');
    // 7 and 95 have no common factor, so the text runs through all 95 printable ASCII characters
    // before it repeats, and neighbouring letters never spell START.
    for (std::size_t i = 0; i < piece.size(); ++i)
      piece[i] = static_cast<char>(' ' + (i * 7) % 95);
  }
  piece.replace(0, 5, "START");
  view.Clear();
  if (mode.lineByLine) {
    // Lines of 64 bytes, as line-by-line mode writes one per arrival.
    std::string lines;
    // 62 characters and the line end make 64 bytes, the same length as the Feeder's lines. A
    // remainder shorter than 62 is dropped.
    for (std::size_t i = 0; i + 62 <= piece.size(); i += 62)
      lines.append(piece, i, 62).append("\r\n");
    piece = lines;
  }
  view.SetText(piece);
  // Takes the marker out again before the piece is repeated. The replacement has the same five
  // characters in length, so the rest of the piece does not shift.
  piece.replace(0, 5, mode.hex ? "00 00" : "xxxxx");
  while (view.Size() < bytes)
    view.AppendToLine(view.LineCount() - 1, piece);
}

void KeyClick(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Runs the operations in a fixed order on one filled view: the searches need the START from Fill,
// and the clear comes last because the others need the text. The Feeder lives until the function
// returns, so the load is present throughout.
void RunMode(TMainForm& form, PtyDevice& device, const Mode& mode, const Options& options,
             const QString& folder) {
  auto* view = form.Memo_Show;
  form.CB_HexGet->setChecked(mode.hex);
  form.CB_Show->setChecked(mode.lineByLine);
  form.Btn_ClearView->click();
  std::printf("\n== %s, %zu MiB of view text, 1 MB/s arriving\n", mode.key,
              options.viewBytes >> 20);
  Fill(view->Model(), mode, options.viewBytes);
  RunEvents(2000);  // the view finds its rows at the new size first
  std::printf("%-34s %10s %8s %8s %8s\n", "operation", "ms", "median", "p99", "max");
  Operations ops(mode.key);
  // Read before the Feeder starts and before any operation, as the baseline for the memory that
  // the clear gives back.
  const std::size_t residentWithView = ResidentBytes();
  Feeder feeder(device.masterFd());
  RunEvents(500);

  ops.Measure("idle", [] { RunEvents(1000); });
  ops.Measure("resize continuously", [&] {
    QElapsedTimer t;
    t.start();
    int i = 0;
    while (t.elapsed() < options.resizeSeconds * 1000) {
      // Widths go from 700 to 990 in steps of 10 and then jump back to 700, with about 16 ms
      // between steps.
      form.resize(700 + (i++ % 30) * 10, 700);
      RunEvents(16);
    }
  });
  ops.Measure("maximise and restore", [&] {
    form.showMaximized();
    RunEvents(500);
    form.showNormal();
    RunEvents(500);
  });
  ops.Measure("scroll end to start", [&] {
    QScrollBar* bar = view->verticalScrollBar();
    // 61 positions from the end (i = 0) to 0 (i = 60). The maximum is read anew at each step
    // because arriving text can move it, and the product is 64-bit because a maximum of
    // 100,000,000 times 60 does not fit an int.
    for (int i = 0; i <= 60; ++i) {
      bar->setValue(bar->maximum() -
                    static_cast<int>(static_cast<qint64>(bar->maximum()) * i / 60));
      RunEvents(16);
    }
  });
  auto* findField = form.FindDialog1->findChild<QLineEdit*>();
  if (findField) findField->setText(QStringLiteral("START"));
  // No DialogAnswerer is alive here, so the step relies on the marker being found: a modal message
  // would wait with nobody to accept it.
  ops.Measure("search F3, text at the start", [&] { form.FindDialog1Find(); });
  // Fill never writes two "a" in a row, so this text cannot occur in what it wrote.
  const QString absent = QString(254, QLatin1Char('a')) + QLatin1Char('b');
  if (findField) findField->setText(absent);
  {
    DialogAnswerer answerer{QString()};
    const auto start = Clock::now();
    ops.Measure("search F3, text absent", [&] { form.FindDialog1Find(); });
    // Takes off the default settling time of Measure, 300 ms, which this clock includes; the two
    // must change together. With 1.4 s on the clock, 1.1 s remain, and 1,074 MB of text then gives
    // 0.98 GB/s.
    const double s = Seconds(Clock::now() - start) - 0.3;
    std::printf("search rate through the window %.2f GB/s\n",
                static_cast<double>(view->Model().Size()) / s / 1e9);
  }
  ops.Measure("select all and copy", [&] {
    view->SelectAll();
    form.N1Click();
  });
  // Switches there and back, so later operations find the mode they expect. The duration includes
  // the 200 ms between the switches.
  ops.Measure("change display mode", [&] {
    form.CB_HexGet->setChecked(!mode.hex);
    RunEvents(200);
    form.CB_HexGet->setChecked(mode.hex);
  });
  ops.Measure("type and delete in the text", [&] {
    view->setFocus();
    // Editing in the middle leaves half of the text behind the caret. Ten characters are typed and
    // ten deleted, and the waits alone make up about 400 ms of the duration.
    view->SetSelStart(view->Model().Size() / 2);
    for (int i = 0; i < 10; ++i) {
      KeyClick(view, Qt::Key_X, QStringLiteral("x"));
      RunEvents(20);
    }
    for (int i = 0; i < 10; ++i) {
      KeyClick(view, Qt::Key_Backspace, QString());
      RunEvents(20);
    }
  });
  const QString savePath = QDir(folder).filePath(QStringLiteral("saved.rtf"));
  {
    DialogAnswerer answerer(savePath);
    const auto start = Clock::now();
    const std::size_t residentBefore = ResidentBytes();
    ops.Measure("save the view", [&] { form.Btn_SaveView->click(); });
    const double s = Seconds(Clock::now() - start) - 0.3;
    // The size is 0 if no file was written, and the rate then prints as 0.
    const double fileBytes = static_cast<double>(QFile(savePath).size());
    std::printf(
        "save: %.0f MB at %.0f MB/s, memory grew by %.1f MB at most\n", fileBytes / 1e6,
        fileBytes / s / 1e6,
        (static_cast<double>(ops.PeakResident()) - static_cast<double>(residentBefore)) / 1e6);
    std::printf("figure: ops_%s_save_rate %.0f MB/s -\n", mode.key, fileBytes / s / 1e6);
    std::printf(
        "figure: ops_%s_save_memory_growth %.1f MB <=16\n", mode.key,
        (static_cast<double>(ops.PeakResident()) - static_cast<double>(residentBefore)) / 1e6);
    // Every mode saves under this same name, so the next save must not meet an existing file.
    QFile::remove(savePath);
  }
  ops.Measure("clear", [&] { form.Btn_ClearView->click(); });
  std::printf("clear: resident memory %.0f MB with the view, %.0f MB after\n",
              static_cast<double>(residentWithView) / 1e6,
              static_cast<double>(ResidentBytes()) / 1e6);
  std::printf("figure: ops_%s_clear_returned %.0f MB -\n", mode.key,
              (static_cast<double>(residentWithView) - static_cast<double>(ResidentBytes())) / 1e6);
}

// The model's search alone: an absent text in ordinary text, and the needle that
// makes a naive search slow in a run of "a".
void SearchRates(std::size_t bytes) {
  tarsimo::textedit::ByteTextModel m;
  std::string piece(std::size_t{1} << 20, 'a');
  m.SetText(piece);
  while (m.Size() < bytes)
    m.AppendToLine(0, piece);
  const std::string worst = std::string(254, 'a') + "b";
  auto start = Clock::now();
  const bool found = m.Find(worst, 0).has_value();
  const double worstRate = static_cast<double>(bytes) / Seconds(Clock::now() - start) / 1e9;
  for (std::size_t i = 0; i < piece.size(); ++i)
    piece[i] = static_cast<char>(' ' + (i * 7) % 95);
  m.SetText(piece);
  while (m.Size() < bytes)
    m.AppendToLine(0, piece);
  start = Clock::now();
  const bool foundOrdinary = m.Find("no such text here", 0).has_value();
  const double ordinaryRate = static_cast<double>(bytes) / Seconds(Clock::now() - start) / 1e9;
  std::printf(
      "\n== search of %zu MiB: %.2f GB/s ordinary text, %.2f GB/s for 254 x a + b in a "
      "run of a%s\n",
      bytes >> 20, ordinaryRate, worstRate, found || foundOrdinary ? " (FOUND?)" : "");
  std::printf("figure: search_rate %.2f GB/s >=1\n", ordinaryRate);
  std::printf("figure: search_worst_needle_rate %.2f GB/s >=1\n", worstRate);
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--view-mib") == 0) {
      o.viewBytes = std::strtoull(argv[i + 1], nullptr, 10) << 20;
    } else if (std::strcmp(argv[i], "--mode") == 0) {
      o.mode = argv[i + 1];
    } else if (std::strcmp(argv[i], "--resize-seconds") == 0) {
      o.resizeSeconds = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "usage: %s [--view-mib N] [--mode NAME|all] [--resize-seconds N]\n",
                   argv[0]);
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  // QApplication picks its platform plugin when it is constructed, so this has to come first. A
  // value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarsimo"));

  const std::unique_ptr<tarsimo::bench::BenchWindow> window = tarsimo::bench::StartBenchWindow();
  if (!window) return 1;
  PtyDevice& device = window->device;
  const std::unique_ptr<TMainForm>& form = window->form;
  QApplication::processEvents();
  if (!form->ComPort1->Open()) {
    std::fprintf(stderr, "Com1 did not open\n");
    return 1;
  }
  const Mode modes[] = {
      {"text_lines", false, true},
      {"text_accumulated", false, false},
      {"hex_accumulated", true, false},
      {"hex_lines", true, true},
  };
  for (const Mode& mode : modes)
    if (options.mode == "all" || options.mode == mode.key)
      RunMode(*form, device, mode, options, window->folder.path());
  // Capped at 512 MiB, since this model is built in addition to whatever the window still holds.
  SearchRates(std::min<std::size_t>(options.viewBytes, std::size_t{512} << 20));
  form->ComPort1->SetOpen(false);
  return 0;
}
