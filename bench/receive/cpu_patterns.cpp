#include "cpu_patterns.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <dirent.h>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/commmain.h"
#include "app/status_bar.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::bench {

namespace {

// Where a widget's paint event draws; QWidget keeps it to itself and its subclasses.
struct PaintTarget : QWidget {
  using QWidget::redirected;
};

}  // namespace

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
  // Only paints into the window's backing store: a widget that renders itself in
  // parts, into pictures of its own, gets paint events for those too.
  if (event->type() == QEvent::Paint) {
    auto* widget = static_cast<QWidget*>(watched);
    QBackingStore* store = widget->backingStore();
    if (store == nullptr || (widget->*(&PaintTarget::redirected))(nullptr) == store->paintDevice())
      ++paints;
  }
  return QObject::eventFilter(watched, event);
}

namespace {

struct Pattern {
  const char* name;
  const char* key;
  int bytesPerMs;
  const char* target;  // share of a core, as "<=N"
};

struct ViewMode {
  const char* name;
  const char* key;
  bool hex;
  bool lineByLine;
  bool stopped;
};

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

// CPU time and sleeps of the user-interface thread and of all the process's other
// threads together (the port's thread; the pool threads stay idle): a sleep ended is
// a wake-up, which on a virtual machine costs more than most of the work it wakes for.
struct ThreadTimes {
  double uiSeconds = 0;
  double otherSeconds = 0;
  long uiWakes = 0;
  long otherWakes = 0;
};

ThreadTimes ReadThreadTimes() {
  ThreadTimes times;
  const std::string self = std::to_string(getpid());
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return times;
  while (const dirent* entry = readdir(dir)) {
    const std::string tid = entry->d_name;
    if (tid == "." || tid == "..") continue;
    const std::string base = "/proc/self/task/" + tid + "/";
    double ns = 0;
    std::ifstream(base + "schedstat") >> ns;
    long wakes = 0;
    std::ifstream status(base + "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) wakes = std::stol(line.substr(24));
    }
    (tid == self ? times.uiSeconds : times.otherSeconds) += ns / 1e9;
    (tid == self ? times.uiWakes : times.otherWakes) += wakes;
  }
  closedir(dir);
  return times;
}

// Printable 64-byte lines, ready before the fork (the child only writes).
std::string Lines() {
  std::string text(std::size_t{1} << 16, 'x');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = i % 64 == 62 ? '\r' : i % 64 == 63 ? '\n' : static_cast<char>(' ' + (i * 7) % 95);
  return text;
}

// A child process that writes `bytesPerMs` bytes every millisecond until killed.
pid_t StartWriter(int fd, const std::string& text, int bytesPerMs) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  std::size_t at = 0;
  for (;;) {
    next.tv_nsec += 1000000;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    std::size_t n = static_cast<std::size_t>(bytesPerMs);
    if (at + n > text.size()) at = 0;
    const ssize_t w = ::write(fd, text.data() + at, n);
    if (w > 0) at += static_cast<std::size_t>(w);
  }
}

void RunEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

void MeasureCpuPatterns(app::TMainForm& form, int masterFd, const PaintCounter& viewPaints,
                        int seconds, const std::string& only) {
  const Pattern patterns[] = {
      {"1000 one-byte arrivals/s", "byte_per_ms", 1, "<=10"},
      {"92 KB/s in 1 ms writes", "92kbs", 92, "<=13"},
      {"steady 1 MB/s", "1mbs", 1000, "<=15"},
  };
  const ViewMode modes[] = {
      {"text accumulated", "text_accumulated", false, false, false},
      {"text line by line", "text_lines", false, true, false},
      {"hex accumulated", "hex_accumulated", true, false, false},
      {"hex line by line", "hex_lines", true, true, false},
      {"display stopped", "stopped", false, false, true},
  };
  const std::string text = Lines();
  // The view's scroll bar and the status bar's panels, counted apart from the view.
  PaintCounter barPaints;
  PaintCounter panelPaints;
  form.Memo_Show->verticalScrollBar()->installEventFilter(&barPaints);
  for (int i = 0; i < app::TStatusBar::kPanelCount; ++i)
    form.StatusBar->Panel(i)->installEventFilter(&panelPaints);
  std::printf("\n== CPU of the process per arrival pattern, %d s each\n", seconds);
  std::printf("%-26s %-18s %8s %9s %9s %9s %9s %6s %6s %7s %7s\n", "pattern", "view", "% core",
              "paints/s", "bar/s", "panels/s", "recv KB/s", "ui %", "port %", "ui w/s", "port w/s");
  for (const Pattern& pattern : patterns) {
    for (const ViewMode& mode : modes) {
      // Display stopped is measured with the 92 KB/s line only.
      if (mode.stopped && pattern.bytesPerMs != 92) continue;
      const std::string key = std::string(pattern.key) + "_" + mode.key;
      if (key.find(only) == std::string::npos) continue;
      form.CB_HexGet->setChecked(mode.hex);
      form.CB_Show->setChecked(mode.lineByLine);
      form.CB_StopShow->setChecked(mode.stopped);
      form.Btn_ClearView->click();
      form.Btn_CountReset->click();
      const pid_t writer = StartWriter(masterFd, text, pattern.bytesPerMs);
      RunEvents(1000);  // settle
      const std::int32_t recvBefore = form.RecvCount;
      const int paintsBefore = viewPaints.paints;
      const int barBefore = barPaints.paints;
      const int panelsBefore = panelPaints.paints;
      const double cpuBefore = CpuSeconds();
      const ThreadTimes threadsBefore = ReadThreadTimes();
      QElapsedTimer wall;
      wall.start();
      RunEvents(seconds * 1000);
      const double cpu = CpuSeconds() - cpuBefore;
      const ThreadTimes threadsAfter = ReadThreadTimes();
      const double elapsed = double(wall.nsecsElapsed()) / 1e9;
      const double paints = (viewPaints.paints - paintsBefore) / elapsed;
      const double bar = (barPaints.paints - barBefore) / elapsed;
      const double panels = (panelPaints.paints - panelsBefore) / elapsed;
      const double received = (form.RecvCount - recvBefore) / elapsed / 1e3;
      kill(writer, SIGKILL);
      waitpid(writer, nullptr, 0);
      RunEvents(200);
      const double share = 100 * cpu / elapsed;
      const char* target = mode.stopped ? "<=5" : pattern.target;
      std::printf("%-26s %-18s %8.1f %9.0f %9.0f %9.0f %9.1f %6.1f %6.1f %7.0f %7.0f\n",
                  pattern.name, mode.name, share, paints, bar, panels, received,
                  100 * (threadsAfter.uiSeconds - threadsBefore.uiSeconds) / elapsed,
                  100 * (threadsAfter.otherSeconds - threadsBefore.otherSeconds) / elapsed,
                  double(threadsAfter.uiWakes - threadsBefore.uiWakes) / elapsed,
                  double(threadsAfter.otherWakes - threadsBefore.otherWakes) / elapsed);
      std::printf("figure: cpu_%s %.1f %%core %s\n", key.c_str(), share, target);
      std::fflush(stdout);
    }
  }
  form.CB_StopShow->setChecked(false);
  form.Btn_ClearView->click();
}

}  // namespace tarsimo::bench
