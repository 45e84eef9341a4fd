// Start-up benchmark: the time from process start to the first painted main
// window, over real child processes of tarsimo_startup_probe (a program that
// starts exactly as Tarsimo does and reports its first paint), on the offscreen
// platform.
//
// The probe is copied into a temporary folder, so that its settings file (beside
// it, named after it) is the benchmark's own. Two kinds of start:
// - first start: the settings file holds only the "Ports" section;
// - with settings: the file as the window itself writes it when it closes (made by
//   one run of the probe with --close), plus the "Ports" section.
// In both, Com1 to Com11 are mapped to pseudo-terminals that the benchmark holds
// open and Com12 to a path that does not exist, so that no serial device of the
// machine is ever opened. The stamp is CLOCK_MONOTONIC, taken just before each
// child is started and passed in TARSIMO_START_NS.
//
// Usage: bench_startup [--runs N] (default 10). Prints median, min and max per kind
// of start, and a "figure:" line for each median.

#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kTargetMs = 300.0;

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Pseudo-terminals held open for the whole run: the probe opens their slaves.
struct Terminals {
  std::vector<int> masters;
  std::vector<int> slaves;
  std::vector<std::string> paths;
  explicit Terminals(int count) {
    for (int i = 0; i < count; ++i) {
      int master = -1, slave = -1;
      char name[256] = {};
      if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        std::exit(1);
      }
      masters.push_back(master);
      slaves.push_back(slave);
      paths.emplace_back(name);
    }
  }
  ~Terminals() {
    for (int fd : masters)
      ::close(fd);
    for (int fd : slaves)
      ::close(fd);
  }
};

QByteArray PortsSection(const Terminals& terminals, const QString& folder) {
  QByteArray text = "[Ports]\r\n";
  for (std::size_t i = 0; i < terminals.paths.size(); ++i)
    text += "Com" + QByteArray::number(static_cast<int>(i) + 1) + "=" +
            QByteArray::fromStdString(terminals.paths[i]) + "\r\n";
  text += "Com12=" + QDir(folder).filePath("no-such-device").toUtf8() + "\r\n";
  return text;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Runs the probe once; returns its milliseconds to the first paint, or a negative
// number when it did not report one.
double RunProbe(const QString& probe, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const long long start = MonotonicNs();
  environment.insert(QStringLiteral("TARSIMO_START_NS"), QString::number(start));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(probe, arguments);
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  const QByteArray out = process.readAllStandardOutput();
  const qsizetype at = out.indexOf("first paint: ");
  if (at < 0) return -1;
  return out.mid(at + 13).split(' ').first().toDouble();
}

struct Figures {
  double median = 0, min = 0, max = 0;
};

Figures Summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return {median, times.front(), times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return 2;
    }
  }

  const QString built = QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("tarsimo_startup_probe"));
  QTemporaryDir folder;
  const QString probe = QDir(folder.path()).filePath(QStringLiteral("tarsimo_startup_probe"));
  if (!folder.isValid() || !QFile::copy(built, probe)) {
    std::fprintf(stderr, "bench_startup: cannot copy %s into a temporary folder\n",
                 qPrintable(built));
    return 1;
  }
  const QString settings =
      QDir(folder.path()).filePath(QStringLiteral("tarsimo_startup_probe.INI"));
  Terminals terminals(11);
  const QByteArray ports = PortsSection(terminals, folder.path());

  // The settings file as the window writes it, made once by a closing run.
  if (!WriteFile(settings, ports) || RunProbe(probe, {QStringLiteral("--close")}) < 0) {
    std::fprintf(stderr, "bench_startup: the probe did not start\n");
    return 1;
  }
  QFile written(settings);
  const QByteArray full = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
  if (full.size() <= ports.size()) {
    std::fprintf(stderr, "bench_startup: the closing run wrote no settings\n");
    return 1;
  }

  std::printf("bench_startup: %d runs per kind of start, offscreen platform, target %.0f ms\n",
              runs, kTargetMs);
  struct Kind {
    const char* name;
    const char* figure;
    QByteArray file;
  };
  const Kind kinds[] = {{"first start (only the Ports section)", "startup_first_ms", ports},
                        {"with a settings file written at close", "startup_settings_ms", full}};
  bool failed = false;
  for (const Kind& kind : kinds) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      WriteFile(settings, kind.file);  // each run starts from the same file
      const double ms = RunProbe(probe, {});
      if (ms < 0) {
        std::fprintf(stderr, "bench_startup: run %d reported no first paint\n", i + 1);
        failed = true;
        continue;
      }
      times.push_back(ms);
    }
    if (times.empty()) continue;
    const Figures f = Summarise(times);
    std::printf("%s: median %.1f ms, min %.1f ms, max %.1f ms (%zu runs)\n", kind.name, f.median,
                f.min, f.max, times.size());
    std::printf("figure: %s %.1f ms <%.0f\n", kind.figure, f.median, kTargetMs);
  }
  return failed ? 1 : 0;
}
