// End-to-end receive benchmark: a pseudo-terminal device floods the real main
// window (shown on the offscreen platform, its receive view painting as for a
// user) through Com1, in four modes: text line by line (64-byte lines), text
// accumulated into one endless line, hex accumulated and hex line by line.
//
// For each mode it prints the rate of every successive block of view text (view
// text and received bytes per second, and paints per second), the resident memory
// that the view text took per byte, the user-interface thread's CPU time per MB of
// view text (steadier than the rates on a busy machine), and, with the full view, the lateness of a
// 10 ms single-shot timer on the user-interface thread while a steady 1 MB/s
// arrives (median, p99, max).
//
// Then it floods with the display stopped (停止显示) and in text accumulated, each
// without and with a recording into a file of the temporary folder, and prints the
// receive rates and the rate at which the recording reaches the file system (bytes
// the system has taken, from the start of the flood until the last of them).
//
// Usage: bench_receive [--total-mib N] [--block-mib N] [--steady-seconds N]
//                      [--record-mib N] [--record-rounds N] [--record-only 1]
//                      [--encoding gb18030|utf8|latin1] [--chinese 1]
//                      [--cpu-seconds N] [--cpu-only 1] [--cpu-filter TEXT]
//                      [--versus-read ROUNDS] [--versus-mib N] [--versus-filter TEXT]
//   defaults: 1024 MiB of view text per mode, 64 MiB blocks, 5 s of steady stream,
//   512 MiB per recording run, one round (a run without and one with recording);
//   --record-only 1 runs the recording floods alone.
//   --encoding sets the views' encoding (视图 → 编码; GB18030 by default); --chinese 1
//   makes the text lines Chinese (and ASCII) in that encoding instead of ASCII alone.
//   First it measures the process's CPU under small arrivals (cpu_patterns.h), N s
//   per pattern and mode (default 3, 0 leaves it out); --cpu-only 1 stops there;
//   --cpu-filter TEXT measures only the patterns whose figure names contain TEXT.
//   --versus-read ROUNDS runs, instead of everything else, rounds of floods of N MiB
//   (default 64) in each mode, each beside a bare read() loop on a pseudo-terminal
//   of its own fed the same way: the rates, their ratio per mode (median of the
//   rounds' ratios) and the line-by-line text's resident memory per byte of view text;
//   --versus-filter TEXT floods only the modes whose figure names contain TEXT.
// Each figure is also printed on a line "figure: NAME VALUE UNIT TARGET" for
// scripts/report.sh.

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/commmain.h"
#include "bench_window.h"
#include "common/codec.h"
#include "cpu_patterns.h"
#include "raw_pty.h"
#include "support/pty_device.h"
#include "support/resident_memory.h"
#include "textedit/widget/byte_text_edit.h"

using Clock = std::chrono::steady_clock;
using tarsimo::app::TMainForm;
using tarsimo::bench::PaintCounter;
using tarsimo::testing::PtyDevice;

namespace {

struct Options {
  std::size_t totalBytes = std::size_t{1024} << 20;
  std::size_t blockBytes = std::size_t{64} << 20;
  int steadySeconds = 5;
  std::size_t recordBytes = std::size_t{512} << 20;
  bool recordOnly = false;
  tarsimo::Encoding encoding = tarsimo::Encoding::kGb18030;
  bool chinese = false;
  int recordRounds = 1;
  int cpuSeconds = 3;
  bool cpuOnly = false;
  std::string cpuFilter;
  int versusReadRounds = 0;
  std::size_t versusBytes = std::size_t{64} << 20;
  std::string versusFilter;
};

struct Mode {
  const char* name;
  bool hex;
  bool lineByLine;
  bool lineBreaks;  // the device sends 64-byte lines (62 characters and CR LF)
  const char* key;  // the mode's name in "figure:" lines
};

// CPU time of the calling thread: what the user-interface thread spends on the
// arrivals, whatever else the machine is running.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}
constexpr double kMB = 1e6;

// What the device sends: printable text, as 64-byte lines or without any break.
std::string Pattern(bool lineBreaks) {
  std::string p(std::size_t{1} << 20, 'x');
  std::mt19937 rng(1);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (lineBreaks && i % 64 == 62) {
      p[i] = '\r';
      p[++i] = '\n';
    } else {
      p[i] = static_cast<char>(' ' + rng() % 95);
    }
  }
  return p;
}

// Chinese text with some ASCII in `encoding`: characters of the commonest block,
// lines of about 64 bytes (whole characters, then CR LF) or no breaks at all.
std::string ChinesePattern(bool lineBreaks, tarsimo::Encoding encoding) {
  constexpr int kCharacters = 3000;
  std::vector<std::string> chinese(kCharacters);  // each converted once
  for (int k = 0; k < kCharacters; ++k)
    chinese[static_cast<std::size_t>(k)] =
        tarsimo::ToBytes(encoding, QString(QChar(static_cast<char16_t>(0x4E00 + k))));
  std::mt19937 rng(1);
  std::string p;
  std::string line;
  while (p.size() + line.size() < (std::size_t{1} << 20)) {
    const std::string bytes = rng() % 4 == 0 ? std::string(1, static_cast<char>(' ' + rng() % 95))
                                             : chinese[rng() % kCharacters];
    if (lineBreaks && line.size() + bytes.size() > 62) {
      p += line + "\r\n";
      line.clear();
    }
    line += bytes;
  }
  return p + line;
}

// What the device sends in a mode: the text lines the options ask for.
std::string TextOf(const Mode& mode, const Options& options) {
  return options.chinese ? ChinesePattern(mode.lineBreaks, options.encoding)
                         : Pattern(mode.lineBreaks);
}

// Writes to the device's master side from a thread of its own: as fast as the
// line takes it, or at a steady rate, until told to stop.
class Feeder {
 public:
  Feeder(int masterFd, std::string pattern, double bytesPerSecond)
      : fd_(masterFd), pattern_(std::move(pattern)) {
    thread_ = std::thread([this, bytesPerSecond] { Run(bytesPerSecond); });
  }
  ~Feeder() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run(double bytesPerSecond) {
    const auto start = Clock::now();
    std::size_t at = 0;
    std::size_t sent = 0;
    while (!stop_) {
      std::size_t n = 65536;
      if (bytesPerSecond > 0) {
        const double due = Seconds(Clock::now() - start) * bytesPerSecond;
        if (due <= static_cast<double>(sent)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        n = std::min<std::size_t>(n, static_cast<std::size_t>(due) - sent + 1);
      }
      n = std::min(n, pattern_.size() - at);
      pollfd p{fd_, POLLOUT, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t w = ::write(fd_, pattern_.data() + at, n);
      if (w <= 0) continue;
      sent += static_cast<std::size_t>(w);
      at = (at + static_cast<std::size_t>(w)) % pattern_.size();
    }
  }

  int fd_;
  std::string pattern_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// Runs events until the port has handed over every byte the device sent.
// Lets every arrival reach the window, and a cleared view's text go back to the
// system, so that neither falls into what is measured next.
void Drain(TMainForm& form) {
  std::int32_t last = -1;
  while (last != form.RecvCount || form.ReleasingClearedText()) {
    last = form.RecvCount;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

void Flood(TMainForm& form, PtyDevice& device, PaintCounter& painter, const Mode& mode,
           const Options& options) {
  form.CB_HexGet->setChecked(mode.hex);
  form.CB_Show->setChecked(mode.lineByLine);
  form.Btn_CountReset->click();
  form.Btn_ClearView->click();
  QApplication::processEvents();
  malloc_trim(0);
  const std::size_t residentBefore = tarsimo::testing::ResidentBytes();
  const auto& model = form.Memo_Show->Model();

  std::printf("\n== %s\n", mode.name);
  std::printf("%8s %10s %10s %10s %10s\n", "view MiB", "view MB/s", "recv MB/s", "paints/s",
              "RSS MB");
  QEventLoop loop;
  std::size_t nextBlock = options.blockBytes;
  auto blockStart = Clock::now();
  std::int32_t blockRecv = 0;
  int blockPaints = painter.paints;
  std::vector<double> rates;
  std::vector<std::pair<std::size_t, std::size_t>> residentAt;  // view bytes, resident bytes
  bool flooding = true;
  const double cpuStart = ThreadCpuSeconds();
  double cpuSeconds = 0;
  std::size_t cpuBytes = 0;  // the view text when cpuSeconds was taken
  form.ComPort1->SetOnTrigger([&](tarsimo::port::TApdComPort& cp, std::uint16_t msg,
                                  std::uint16_t handle, std::uint16_t data) {
    form.ComPort1Trigger(cp, msg, handle, data);
    if (!flooding || model.Size() < nextBlock) return;
    cpuSeconds = ThreadCpuSeconds() - cpuStart;
    cpuBytes = model.Size();
    const auto now = Clock::now();
    const double s = Seconds(now - blockStart);
    const double viewRate = static_cast<double>(options.blockBytes) / s / kMB;
    rates.push_back(viewRate);
    residentAt.emplace_back(model.Size(), tarsimo::testing::ResidentBytes());
    std::printf("%8zu %10.1f %10.1f %10.1f %10.0f\n", nextBlock >> 20, viewRate,
                (form.RecvCount - blockRecv) / s / kMB, (painter.paints - blockPaints) / s,
                static_cast<double>(residentAt.back().second) / kMB);
    std::fflush(stdout);
    blockStart = now;
    blockRecv = form.RecvCount;
    blockPaints = painter.paints;
    nextBlock += options.blockBytes;
    if (model.Size() >= options.totalBytes) {
      flooding = false;
      loop.quit();
    }
  });
  {
    Feeder feeder(device.masterFd(), TextOf(mode, options), 0);
    loop.exec();
  }
  Drain(form);
  if (rates.size() >= 2) {
    std::printf("last block / first block: %.2f\n", rates.back() / rates.front());
    std::printf("figure: receive_%s_first_block %.1f MB/s -\n", mode.key, rates.front());
    std::printf("figure: receive_%s_last_block %.1f MB/s -\n", mode.key, rates.back());
    std::printf("figure: receive_%s_last_over_first %.2f ratio >=0.8\n", mode.key,
                rates.back() / rates.front());
    // Memory as a line through the block ends: bytes per byte of view text, and what
    // does not grow with the text (the port's staging queue, fonts, the window).
    const auto [view0, resident0] = residentAt.front();
    const auto [view1, resident1] = residentAt.back();
    const double perByte = (static_cast<double>(resident1) - static_cast<double>(resident0)) /
                           static_cast<double>(view1 - view0);
    const double fixed = static_cast<double>(resident1) - static_cast<double>(residentBefore) -
                         perByte * static_cast<double>(view1);
    std::printf("resident memory: %.3f bytes per byte of view text, plus %.0f MB fixed\n", perByte,
                fixed / kMB);
    std::printf("figure: receive_%s_memory %.3f B/B <=1.3\n", mode.key, perByte);
  }
  // The user-interface thread's CPU time per MB of view text, painting included.
  std::printf("figure: receive_%s_ui_cpu %.2f ms/MB -\n", mode.key,
              cpuSeconds * 1e3 / (static_cast<double>(cpuBytes) / kMB));

  // A steady 1 MB/s while a 10 ms timer runs on the user-interface thread.
  form.ComPort1->SetOnTrigger(
      [&](tarsimo::port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle,
          std::uint16_t data) { form.ComPort1Trigger(cp, msg, handle, data); });
  std::vector<double> lateMs;
  const std::int32_t recvBefore = form.RecvCount;
  const int paintsBefore = painter.paints;
  {
    Feeder feeder(device.masterFd(), TextOf(mode, options), 1e6);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    auto armed = Clock::now();
    const auto end = armed + std::chrono::seconds(options.steadySeconds);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      const auto now = Clock::now();
      lateMs.push_back(std::max(0.0, Seconds(now - armed) * 1e3 - 10.0));
      if (now >= end) {
        loop.quit();
        return;
      }
      armed = now;
      timer.start(10);
    });
    timer.start(10);
    loop.exec();
  }
  const double steadyRate = (form.RecvCount - recvBefore) / kMB / options.steadySeconds;
  const double steadyPaints = (painter.paints - paintsBefore) / double(options.steadySeconds);
  Drain(form);
  std::sort(lateMs.begin(), lateMs.end());
  const auto at = [&](double q) {
    return lateMs[std::min(lateMs.size() - 1, static_cast<std::size_t>(q * lateMs.size()))];
  };
  std::printf(
      "10 ms timer at %.2f MB/s (%.0f paints/s): lateness median %.2f ms, p99 %.2f ms, max "
      "%.2f ms\n",
      steadyRate, steadyPaints, at(0.5), at(0.99), lateMs.back());
  std::printf("figure: receive_%s_timer_lateness_p99 %.2f ms <50\n", mode.key, at(0.99));
  std::printf("figure: receive_%s_timer_lateness_max %.2f ms <50\n", mode.key, lateMs.back());
  std::fflush(stdout);
}

struct RecordRun {
  double receiveRate = 0;  // MB/s counted by the window
  double fileRate = 0;     // MB/s taken by the file system; 0 without a recording
  double processCpu = 0;   // CPU seconds of the whole process per GB received
  double windowCpu = 0;    // CPU seconds of the user-interface thread per GB received
};

double CpuSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Floods `bytes` with the display stopped or in text accumulated, recording into
// `recordPath` unless it is empty.
RecordRun FloodRecording(TMainForm& form, PtyDevice& device, bool stopShow,
                         const QString& recordPath, std::size_t bytes) {
  form.CB_HexGet->setChecked(false);
  form.CB_Show->setChecked(false);
  form.CB_StopShow->setChecked(stopShow);
  form.Btn_ClearView->click();
  form.Btn_CountReset->click();
  Drain(form);
  form.Btn_CountReset->click();
  if (!recordPath.isEmpty())
    form.StartRecording(recordPath, tarsimo::record::FileRecorder::Mode::Replace);
  const auto target = static_cast<std::int32_t>(bytes);
  QEventLoop loop;
  const double processCpuStart = CpuSeconds(RUSAGE_SELF);
  const double windowCpuStart = CpuSeconds(RUSAGE_THREAD);
  const auto start = Clock::now();
  Clock::time_point received{};
  form.ComPort1->SetOnTrigger([&](tarsimo::port::TApdComPort& cp, std::uint16_t msg,
                                  std::uint16_t handle, std::uint16_t data) {
    form.ComPort1Trigger(cp, msg, handle, data);
    if (form.RecvCount >= target && received == Clock::time_point{}) {
      received = Clock::now();
      loop.quit();
    }
  });
  std::uint64_t recorded = 0;
  {
    Feeder feeder(device.masterFd(), Pattern(false), 0);
    loop.exec();
  }
  RecordRun run;
  run.receiveRate = static_cast<double>(target) / Seconds(received - start) / kMB;
  const double gigabytes = static_cast<double>(target) / 1e9;
  run.processCpu = (CpuSeconds(RUSAGE_SELF) - processCpuStart) / gigabytes;
  run.windowCpu = (CpuSeconds(RUSAGE_THREAD) - windowCpuStart) / gigabytes;
  if (!recordPath.isEmpty()) {
    // The bytes received by then are in the file once the writer has caught up.
    while (form.RecordedBytes() < bytes)
      QApplication::processEvents(QEventLoop::AllEvents, 1);
    const auto inFile = Clock::now();
    recorded = form.RecordedBytes();
    run.fileRate = static_cast<double>(recorded) / Seconds(inFile - start) / kMB;
  }
  Drain(form);
  if (!recordPath.isEmpty()) {
    form.StopRecording();
    QFile::remove(recordPath);
  }
  form.ComPort1->SetOnTrigger(
      [&form](tarsimo::port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle,
              std::uint16_t data) { form.ComPort1Trigger(cp, msg, handle, data); });
  form.CB_StopShow->setChecked(false);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs without and with recording in pairs, the order alternating from round to
// round, so that a change of the machine's load falls on both alike; the ratio of
// each pair compares runs made within seconds of each other.
void FloodsWithRecording(TMainForm& form, PtyDevice& device, const QString& folder,
                         std::size_t bytes, int rounds) {
  std::printf("\n== recording, %zu MiB per run, %d rounds\n", bytes >> 20, rounds);
  std::printf("%-22s %6s %14s %14s %14s %10s %17s %17s\n", "view", "round", "recv MB/s",
              "recv+rec MB/s", "file MB/s", "rec/plain", "cpu s/GB plain/rec", "ui s/GB plain/rec");
  const QString path = QDir(folder).filePath("bench-record.log");
  for (const bool stopShow : {true, false}) {
    const char* name = stopShow ? "display stopped" : "text accumulated";
    const char* key = stopShow ? "stopped" : "text_accumulated";
    std::vector<double> plainRates, recordRates, fileRates, ratios;
    std::vector<double> plainCpu, recordCpu, plainUi, recordUi;
    for (int round = 0; round < rounds; ++round) {
      RecordRun plain, recording;
      if (round % 2 == 0) {
        plain = FloodRecording(form, device, stopShow, QString(), bytes);
        recording = FloodRecording(form, device, stopShow, path, bytes);
      } else {
        recording = FloodRecording(form, device, stopShow, path, bytes);
        plain = FloodRecording(form, device, stopShow, QString(), bytes);
      }
      plainRates.push_back(plain.receiveRate);
      recordRates.push_back(recording.receiveRate);
      fileRates.push_back(recording.fileRate);
      ratios.push_back(recording.receiveRate / plain.receiveRate);
      plainCpu.push_back(plain.processCpu);
      recordCpu.push_back(recording.processCpu);
      plainUi.push_back(plain.windowCpu);
      recordUi.push_back(recording.windowCpu);
      std::printf("%-22s %6d %14.1f %14.1f %14.1f %10.3f %8.2f /%8.2f %8.2f /%8.2f\n", name,
                  round + 1, plain.receiveRate, recording.receiveRate, recording.fileRate,
                  ratios.back(), plain.processCpu, recording.processCpu, plain.windowCpu,
                  recording.windowCpu);
      std::fflush(stdout);
    }
    std::printf("%-22s %6s %14.1f %14.1f %14.1f %10.3f %8.2f /%8.2f %8.2f /%8.2f\n", name, "median",
                Median(plainRates), Median(recordRates), Median(fileRates), Median(ratios),
                Median(plainCpu), Median(recordCpu), Median(plainUi), Median(recordUi));
    std::printf("figure: receive_%s_plain %.1f MB/s -\n", key, Median(plainRates));
    std::printf("figure: receive_%s_recording %.1f MB/s -\n", key, Median(recordRates));
    std::printf("figure: receive_%s_recording_over_plain %.3f ratio >=0.9\n", key, Median(ratios));
    std::printf("figure: record_%s_file %.1f MB/s -\n", key, Median(fileRates));
    std::printf("figure: receive_%s_cpu_plain %.2f s/GB -\n", key, Median(plainCpu));
    std::printf("figure: receive_%s_cpu_recording %.2f s/GB -\n", key, Median(recordCpu));
    std::printf("figure: receive_%s_ui_cpu_plain %.2f s/GB -\n", key, Median(plainUi));
    std::printf("figure: receive_%s_ui_cpu_recording %.2f s/GB -\n", key, Median(recordUi));
    std::printf("figure: record_%s_file_over_receive %.3f ratio >=0.9\n", key,
                Median(fileRates) / Median(recordRates));
    std::fflush(stdout);
  }
}

// A bare read() loop: `text` written to a raw pseudo-terminal's master by a Feeder,
// exactly as the window's device is fed, and `bytes` read from its slave 64 KiB at a
// time. Returns MB/s.
double BareReadRate(const std::string& text, std::size_t bytes) {
  tarsimo::bench::RawPty pty;
  ::fcntl(pty.master, F_SETFL, ::fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  std::vector<char> buffer(std::size_t{1} << 16);
  const auto start = Clock::now();
  Feeder feeder(pty.master, text, 0);
  for (std::size_t got = 0; got < bytes;) {
    const ssize_t n = ::read(pty.slave, buffer.data(), buffer.size());
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      std::perror("read");
      std::exit(1);
    }
  }
  return static_cast<double>(bytes) / Seconds(Clock::now() - start) / kMB;
}

struct WindowFloodRun {
  double receiveRate = 0;    // MB/s counted by the window
  double memoryPerByte = 0;  // resident bytes per byte of view text, from a quarter on
};

// Floods the window in `mode` until it has received `bytes`, the view cleared first.
WindowFloodRun WindowFloodRate(TMainForm& form, PtyDevice& device, const Mode& mode,
                               const Options& options, std::size_t bytes) {
  form.CB_HexGet->setChecked(mode.hex);
  form.CB_Show->setChecked(mode.lineByLine);
  form.Btn_ClearView->click();
  form.Btn_CountReset->click();
  Drain(form);  // also lets the cleared text go back to the system
  form.Btn_CountReset->click();
  malloc_trim(0);
  const auto& model = form.Memo_Show->Model();
  const auto target = static_cast<std::int32_t>(bytes);
  const auto quarter = static_cast<std::int32_t>(bytes / 4);
  std::pair<std::size_t, std::size_t> atQuarter{0, 0};  // view bytes, resident bytes
  QEventLoop loop;
  Clock::time_point received{};
  form.ComPort1->SetOnTrigger([&](tarsimo::port::TApdComPort& cp, std::uint16_t msg,
                                  std::uint16_t handle, std::uint16_t data) {
    form.ComPort1Trigger(cp, msg, handle, data);
    if (atQuarter.first == 0 && form.RecvCount >= quarter)
      atQuarter = {model.Size(), tarsimo::testing::ResidentBytes()};
    if (form.RecvCount >= target && received == Clock::time_point{}) {
      received = Clock::now();
      loop.quit();
    }
  });
  const std::string text = TextOf(mode, options);
  const auto start = Clock::now();
  {
    Feeder feeder(device.masterFd(), text, 0);
    loop.exec();
  }
  WindowFloodRun run;
  run.receiveRate = static_cast<double>(target) / Seconds(received - start) / kMB;
  Drain(form);
  const std::size_t viewEnd = model.Size();
  if (viewEnd > atQuarter.first)
    run.memoryPerByte = (static_cast<double>(tarsimo::testing::ResidentBytes()) -
                         static_cast<double>(atQuarter.second)) /
                        static_cast<double>(viewEnd - atQuarter.first);
  form.ComPort1->SetOnTrigger(
      [&form](tarsimo::port::TApdComPort& cp, std::uint16_t msg, std::uint16_t handle,
              std::uint16_t data) { form.ComPort1Trigger(cp, msg, handle, data); });
  return run;
}

// Each mode's flood through the window beside a bare read() loop of the same
// bytes, one right after the other and the order alternating from round to round,
// so that the machine's load of the moment falls on both.
template <std::size_t N>
void FloodsVersusRead(TMainForm& form, PtyDevice& device, const Mode (&modes)[N],
                      const Options& options) {
  const std::size_t bytes = options.versusBytes;
  std::printf("\n== window against a bare read() loop, %zu MiB per flood, %d rounds\n", bytes >> 20,
              options.versusReadRounds);
  std::printf("%-36s %6s %12s %12s %8s %10s\n", "mode", "round", "window MB/s", "read MB/s",
              "ratio", "B/B");
  for (const Mode& mode : modes) {
    if (std::strstr(mode.key, options.versusFilter.c_str()) == nullptr) continue;
    const std::string text = TextOf(mode, options);
    std::vector<double> windowRates, readRates, ratios, memory;
    for (int round = 0; round < options.versusReadRounds; ++round) {
      double readRate = 0;
      WindowFloodRun run;
      if (round % 2 == 0) {
        readRate = BareReadRate(text, bytes);
        run = WindowFloodRate(form, device, mode, options, bytes);
      } else {
        run = WindowFloodRate(form, device, mode, options, bytes);
        readRate = BareReadRate(text, bytes);
      }
      windowRates.push_back(run.receiveRate);
      readRates.push_back(readRate);
      ratios.push_back(run.receiveRate / readRate);
      memory.push_back(run.memoryPerByte);
      std::printf("%-36s %6d %12.1f %12.1f %8.2f %10.3f\n", mode.name, round + 1, run.receiveRate,
                  readRate, ratios.back(), run.memoryPerByte);
      std::fflush(stdout);
    }
    std::printf("%-36s %6s %12.1f %12.1f %8.2f %10.3f\n", mode.name, "median", Median(windowRates),
                Median(readRates), Median(ratios), Median(memory));
    std::printf("figure: flood_%s_window %.1f MB/s -\n", mode.key, Median(windowRates));
    std::printf("figure: flood_%s_bare_read %.1f MB/s -\n", mode.key, Median(readRates));
    std::printf("figure: flood_%s_over_bare_read %.2f ratio >=0.8\n", mode.key, Median(ratios));
    if (mode.lineByLine && !mode.hex)
      std::printf("figure: flood_%s_memory %.3f B/B <=1.3\n", mode.key, Median(memory));
    std::fflush(stdout);
  }
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--cpu-filter") == 0) {
      o.cpuFilter = argv[i + 1];
      continue;
    }
    if (std::strcmp(argv[i], "--versus-filter") == 0) {
      o.versusFilter = argv[i + 1];
      continue;
    }
    const std::size_t n = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--total-mib") == 0) {
      o.totalBytes = n << 20;
    } else if (std::strcmp(argv[i], "--block-mib") == 0) {
      o.blockBytes = n << 20;
    } else if (std::strcmp(argv[i], "--record-mib") == 0) {
      o.recordBytes = n << 20;
    } else if (std::strcmp(argv[i], "--record-rounds") == 0) {
      o.recordRounds = std::max(1, static_cast<int>(n));
    } else if (std::strcmp(argv[i], "--record-only") == 0) {
      o.recordOnly = n != 0;
    } else if (std::strcmp(argv[i], "--cpu-seconds") == 0) {
      o.cpuSeconds = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--cpu-only") == 0) {
      o.cpuOnly = n != 0;
    } else if (std::strcmp(argv[i], "--versus-read") == 0) {
      o.versusReadRounds = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--versus-mib") == 0) {
      o.versusBytes = std::max<std::size_t>(1, n) << 20;
    } else if (std::strcmp(argv[i], "--steady-seconds") == 0) {
      o.steadySeconds = static_cast<int>(n);
    } else if (std::strcmp(argv[i], "--chinese") == 0) {
      o.chinese = n != 0;
    } else if (std::strcmp(argv[i], "--encoding") == 0) {
      const std::string name = argv[i + 1];
      o.encoding = name == "utf8"     ? tarsimo::Encoding::kUtf8
                   : name == "latin1" ? tarsimo::Encoding::kLatin1
                                      : tarsimo::Encoding::kGb18030;
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  if (o.blockBytes == 0 || o.totalBytes < o.blockBytes || o.steadySeconds <= 0) {
    std::fprintf(stderr, "usage: %s [--total-mib N] [--block-mib N] [--steady-seconds N]\n",
                 argv[0]);
    std::exit(2);
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarsimo"));

  const std::unique_ptr<tarsimo::bench::BenchWindow> window = tarsimo::bench::StartBenchWindow();
  if (!window) return 1;
  PtyDevice& device = window->device;
  const std::unique_ptr<TMainForm>& form = window->form;
  PaintCounter painter;
  form->Memo_Show->viewport()->installEventFilter(&painter);
  QApplication::processEvents();
  if (!form->ComPort1->Open()) {
    std::fprintf(stderr, "Com1 did not open\n");
    return 1;
  }
  form->SetViewEncoding(options.encoding);
  std::printf("view: %d columns x %d rows; %zu MiB of view text per mode in %zu MiB blocks\n",
              form->Memo_Show->Columns(), form->Memo_Show->VisibleRowCount(),
              options.totalBytes >> 20, options.blockBytes >> 20);
  std::printf("encoding: %s; text: %s\n",
              std::string(tarsimo::EncodingName(options.encoding)).c_str(),
              options.chinese ? "Chinese and ASCII" : "ASCII");

  const Mode modes[] = {
      {"text, line by line, 64-byte lines", false, true, true, "text_lines"},
      {"text, accumulated, no line breaks", false, false, false, "text_accumulated"},
      {"hex, accumulated", true, false, false, "hex_accumulated"},
      {"hex, line by line", true, true, false, "hex_lines"},
  };
  if (options.versusReadRounds > 0) {
    FloodsVersusRead(*form, device, modes, options);
    form->ComPort1->SetOpen(false);
    return 0;
  }
  if (options.cpuSeconds > 0 && !options.recordOnly)
    tarsimo::bench::MeasureCpuPatterns(*form, device.masterFd(), painter, options.cpuSeconds,
                                       options.cpuFilter);
  if (!options.recordOnly && !options.cpuOnly)
    for (const Mode& mode : modes)
      Flood(*form, device, painter, mode, options);
  if (!options.cpuOnly)
    FloodsWithRecording(*form, device, window->folder.path(), options.recordBytes,
                        options.recordRounds);
  form->ComPort1->SetOpen(false);
  return 0;
}
