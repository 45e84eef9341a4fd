// Starts exactly as the program does (app/main.cpp), with one addition: an event
// filter on the main window that waits for its first paint event, lets that paint
// pass finish, prints the milliseconds since the stamp that the parent put into
// TARSIMO_START_NS (CLOCK_MONOTONIC nanoseconds, taken just before the process
// was started) and quits. With --close it closes the window instead, so that the
// window writes its settings file as at the end of a session, and prints the
// milliseconds that the close took.

#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/commmain.h"
#include "app/startup.h"

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double MillisecondsSince(long long startNs) {
  return static_cast<double>(MonotonicNs() - startNs) / 1e6;
}

class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget& window, bool close) : window_(window), close_(close) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Runs once the paint pass that this event begins has drawn every child.
      QTimer::singleShot(0, this, [this] { Done(); });
    }
    return false;
  }

 private:
  void Done() {
    const char* start = std::getenv("TARSIMO_START_NS");
    if (start != nullptr)
      std::printf("first paint: %.3f ms\n", MillisecondsSince(std::atoll(start)));
    std::fflush(stdout);
    if (close_) {
      const long long closing = MonotonicNs();
      window_.close();
      std::printf("close: %.3f ms\n", MillisecondsSince(closing));
      std::fflush(stdout);
    } else {
      QApplication::quit();
    }
  }

  QWidget& window_;
  bool close_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tarsimo::app::SetUpApplication();

  tarsimo::app::TMainForm mainForm;
  tarsimo::app::CreateAboutBox(mainForm);
  FirstPaint probe(mainForm, argc > 1 && std::strcmp(argv[1], "--close") == 0);
  mainForm.installEventFilter(&probe);
  mainForm.show();
  return QApplication::exec();
}
