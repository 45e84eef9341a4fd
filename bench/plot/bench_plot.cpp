// The plot window's cost while 1,000 lines a second of 8 values each arrive, drawn
// with our QPainter plot and with Qt Charts (each series replaced whole at every
// refresh). A thread of its own stands in for the port's worker and hands the lines
// to the plot's feed; the window is shown on the offscreen platform, its store full
// (the samples held, 10,000 per series by default) before the measured run.
// Figures per drawing: CPU of the process (getrusage, user + system) as a share of
// one core, the lateness of a 10 ms timer on the user-interface thread (median, p99,
// max), the plot's paints per second, and the resident memory that filling the store
// took, per sample held. Qt Charts is measured where the benchmark was built with it.
//
// bench_plot [--seconds N] [--samples N] [--surface ours|charts|both|none|all]
// (none: the same run with a plot that draws nothing, the cost of all but drawing)

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if TARSIMO_BENCH_CHARTS
#include "charts_surface.h"
#endif
#include "plot/plot_feed.h"
#include "plot/window/painter_surface.h"
#include "plot/window/plot_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using tarsimo::plot::PlotFeed;
using tarsimo::plot::PlotWindow;

constexpr int kSeries = 8;
constexpr int kLinesPerSecond = 1000;

struct Options {
  int seconds = 10;
  std::size_t samples = 10000;
  std::string surface = "both";
};

std::size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long size = 0, resident = 0;
  if (statm) {
    if (std::fscanf(statm, "%lu %lu", &size, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

std::string Line(std::uint64_t n) {
  std::string line;
  for (int s = 0; s < kSeries; ++s) {
    char cell[32];
    const double v = 100 * std::sin(double(n) / (50.0 + 13 * s)) + 10 * s;
    std::snprintf(cell, sizeof cell, s ? ",%.3f" : "%.3f", v);
    line += cell;
  }
  return line + "\r\n";
}

// Takes and counts like the others and draws nothing: what the feed, the store, the
// window and this benchmark's own device cost.
class NullSurface : public QWidget, public tarsimo::plot::PlotSurface {
 public:
  explicit NullSurface(QWidget* parent) : QWidget(parent) {}
  QWidget* Widget() override { return this; }
  QWidget* PaintedWidget() override { return this; }
  void Show(const tarsimo::plot::SampleStore&, const tarsimo::plot::PlotLook&) override {
    update();
  }
};

struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Run(std::string key, PlotWindow::SurfaceFactory factory, const Options& options) {
  if (options.samples != 10000) key += "_" + std::to_string(options.samples);
  auto feed = std::make_shared<PlotFeed>(options.samples);
  PlotWindow window(feed, nullptr, std::move(factory));
  window.SetSamplesHeld(options.samples);
  window.resize(1000, 600);
  window.show();
  PaintCounter counter;
  window.Surface().PaintedWidget()->installEventFilter(&counter);
  QApplication::processEvents();
  const std::size_t residentBefore = ResidentBytes();

  // A full store: the steady state of a plot that has run for a while.
  std::uint64_t n = 0;
  for (std::string block; n < options.samples;) {
    block.clear();
    for (int i = 0; i < 1000 && n < options.samples; ++i)
      block += Line(n++);
    feed->Received(block.data(), block.size());
    window.Take();
  }
  const double perSample =
      (double(ResidentBytes()) - double(residentBefore)) / double(options.samples * kSeries);
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500)
    QApplication::processEvents(QEventLoop::AllEvents, 50);

  std::atomic<bool> stop{false};
  std::thread worker([&, first = n] {
    std::uint64_t k = first;
    auto due = Clock::now();
    while (!stop) {
      const std::string line = Line(k++);
      feed->Received(line.data(), line.size());
      due += std::chrono::microseconds(1000000 / kLinesPerSecond);
      std::this_thread::sleep_until(due);
    }
  });

  std::vector<double> lateMs;
  const int paintsBefore = counter.paints;
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(options.seconds);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  auto armed = Clock::now();
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    lateMs.push_back(
        std::max(0.0, std::chrono::duration<double, std::milli>(now - armed).count() - 10.0));
    if (now >= end) return loop.quit();
    armed = now;
    timer.start(10);
  });
  timer.start(10);
  loop.exec();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = (CpuSeconds() - cpuBefore) / wall * 100;
  const double paints = (counter.paints - paintsBefore) / wall;
  stop = true;
  worker.join();

  std::sort(lateMs.begin(), lateMs.end());
  const auto at = [&](double q) {
    return lateMs[std::min(lateMs.size() - 1, static_cast<std::size_t>(q * double(lateMs.size())))];
  };
  std::printf(
      "%s: %d lines/s of %d values, %zu samples per series held, %d s: CPU %.1f %% of a "
      "core, 10 ms timer lateness median %.2f ms, p99 %.2f ms, max %.2f ms, %.1f paints/s\n",
      key.c_str(), kLinesPerSecond, kSeries, options.samples, options.seconds, cpu, at(0.5),
      at(0.99), lateMs.back(), paints);
  std::printf("%s: resident memory %.1f bytes per sample held\n", key.c_str(), perSample);
  // The bar on the processor holds at the default samples held.
  std::printf("figure: plot_%s_cpu %.1f %% %s\n", key.c_str(), cpu,
              options.samples == 10000 ? "<=20" : "-");
  std::printf("figure: plot_%s_timer_lateness_p99 %.2f ms <50\n", key.c_str(), at(0.99));
  std::printf("figure: plot_%s_paints %.1f /s -\n", key.c_str(), paints);
  std::printf("figure: plot_%s_memory %.1f B/sample -\n", key.c_str(), perSample);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds"))
      options.seconds = std::max(1, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--samples"))
      options.samples = std::clamp<std::size_t>(std::strtoul(argv[i + 1], nullptr, 10), 1, 1000000);
    else if (!std::strcmp(argv[i], "--surface"))
      options.surface = argv[i + 1];
  }
  QApplication app(argc, argv);
  if (options.surface == "none" || options.surface == "all")
    Run(
        "none", [](QWidget* parent) { return std::make_unique<NullSurface>(parent); }, options);
  if (options.surface == "ours" || options.surface == "both" || options.surface == "all")
    Run(
        "ours",
        [](QWidget* parent) { return std::make_unique<tarsimo::plot::PainterSurface>(parent); },
        options);
#if TARSIMO_BENCH_CHARTS
  if (options.surface == "charts" || options.surface == "both" || options.surface == "all")
    Run(
        "charts", [](QWidget* parent) { return std::make_unique<ChartsSurface>(parent); }, options);
#else
  if (options.surface == "charts") std::fprintf(stderr, "bench_plot: built without Qt Charts\n");
#endif
  return 0;
}
