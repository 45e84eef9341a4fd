// Settings file benchmark: the time to the first painted main window and the time a
// close takes, with a settings file of about 100 MB of comment lines before the
// window's own keys, over real child processes of tarsimo_startup_probe with
// --close (bench/startup), on the offscreen platform.
//
// The probe is copied into a temporary folder so that its settings file, beside it,
// is the benchmark's own. Com1 to Com12 are mapped to pseudo-terminals that the
// benchmark holds open, so that no serial device of the machine is ever opened.
// Each run starts from the same file; after each, the file must still hold every
// comment line.
//
// Usage: bench_settings [--runs N] [--megabytes M] (defaults 3 and 100). Prints the
// start and close times of each run and a "figure:" line for the median of each.

#include <pty.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Pseudo-terminals held open for the whole run: the probe opens their slaves.
struct Terminals {
  std::vector<int> fds;
  QByteArray ports = "[Ports]\r\n";
  explicit Terminals(int count) {
    for (int i = 1; i <= count; ++i) {
      int master = -1, slave = -1;
      char name[256] = {};
      if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        std::exit(1);
      }
      fds.insert(fds.end(), {master, slave});
      ports += "Com" + QByteArray::number(i) + "=" + name + "\r\n";
    }
  }
  ~Terminals() {
    for (int fd : fds)
      ::close(fd);
  }
};

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

double Figure(const QByteArray& out, const char* label) {
  const qsizetype at = out.indexOf(label);
  if (at < 0) return -1;
  return out.mid(at + static_cast<qsizetype>(std::strlen(label))).split(' ').first().toDouble();
}

struct Run {
  double startMs = -1;
  double closeMs = -1;
};

Run RunProbe(const QString& probe) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("TARSIMO_START_NS"), QString::number(MonotonicNs()));
  process.setProcessEnvironment(environment);
  process.start(probe, {QStringLiteral("--close")});
  if (!process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  const QByteArray out = process.readAllStandardOutput();
  return {Figure(out, "first paint: "), Figure(out, "close: ")};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int runs = 3;
  int megabytes = 100;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--runs") == 0) {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (std::strcmp(argv[i], "--megabytes") == 0) {
      megabytes = std::max(1, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--megabytes M]\n", argv[0]);
      return 2;
    }
  }

  const QString built = QStringLiteral(STARTUP_PROBE);
  QTemporaryDir folder;
  const QString probe = QDir(folder.path()).filePath(QStringLiteral("tarsimo_startup_probe"));
  if (!folder.isValid() || !QFile::copy(built, probe)) {
    std::fprintf(stderr, "bench_settings: cannot copy %s into a temporary folder\n",
                 qPrintable(built));
    return 1;
  }
  const QString settings =
      QDir(folder.path()).filePath(QStringLiteral("tarsimo_startup_probe.INI"));
  const Terminals terminals(12);

  const QByteArray line = "; a comment line of the kind a user keeps in a settings file\r\n";
  QByteArray file;
  const qsizetype size = static_cast<qsizetype>(megabytes) * 1000 * 1000;
  file.reserve(size + 4096);
  while (file.size() < size)
    file += line;
  const qsizetype commentLines = file.size() / line.size();
  file += terminals.ports +
          "[Form]\r\nTop=100\r\nLeft=100\r\nWidth=670\r\nHeight=490\r\nCaption=Tarsimo\r\n"
          "[parameter]\r\nOpen=0\r\nInitMax=0\r\nHexGet=0\r\nStopShow=0\r\nClear=1\r\n"
          "Show=0\r\nhexSend=0\r\nInterval=1000\r\nComNum=0\r\nBaud=6\r\nParity=2\r\n"
          "DataBits=3\r\nStopBits=0\r\n";

  std::printf(
      "bench_settings: %d runs, a settings file of %.1f MB (%lld comment lines), "
      "offscreen platform\n",
      runs, static_cast<double>(file.size()) / 1e6, static_cast<long long>(commentLines));
  std::vector<double> starts, closes;
  for (int i = 0; i < runs; ++i) {
    if (!WriteFile(settings, file)) {
      std::fprintf(stderr, "bench_settings: cannot write %s\n", qPrintable(settings));
      return 1;
    }
    const Run run = RunProbe(probe);
    QFile written(settings);
    const QByteArray after = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    if (run.startMs < 0 || run.closeMs < 0 || after.count(line) != commentLines) {
      std::fprintf(stderr, "bench_settings: run %d did not start and close as it should\n", i + 1);
      return 1;
    }
    std::printf("run %d: start %.1f ms, close %.1f ms\n", i + 1, run.startMs, run.closeMs);
    starts.push_back(run.startMs);
    closes.push_back(run.closeMs);
  }
  std::printf("figure: settings_100mb_start %.1f ms -\n", Median(starts));
  std::printf("figure: settings_100mb_close %.1f ms -\n", Median(closes));
  return 0;
}
