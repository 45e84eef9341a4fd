// Renders the main window into a PNG file, for the README:
// tarsimo_screenshot FILE [--english]. Every port number is mapped to a pseudo-terminal made for
// the purpose, so no device of the machine is opened; the window is shown with its port open and
// grabbed after the first state tick.

#include <pty.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "app/commmain.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tarsimo::app::SetUpApplication();
  const bool english = argc == 3 && std::strcmp(argv[2], "--english") == 0;
  if (argc != 2 && !english) {
    std::fprintf(stderr, "usage: tarsimo_screenshot FILE.png [--english]\n");
    return 2;
  }

  int master = -1;
  int slave = -1;
  char slaveName[128] = {};
  if (openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  ::close(slave);
  const std::string device = slaveName;

  QTemporaryDir folder;
  const QString settings = QDir(folder.path()).filePath("tarsimo.INI");
  if (english) {
    QFile file(settings);
    if (!file.open(QIODevice::WriteOnly) || file.write("[Tarsimo]\r\nLanguage=en\r\n") < 0) {
      std::fprintf(stderr, "tarsimo_screenshot: cannot write %s\n", qPrintable(settings));
      return 1;
    }
  }
  tarsimo::app::TMainForm form(settings.toStdString());
  form.SetDeviceResolver([device](std::uint16_t n) -> std::optional<std::string> {
    if (n < 1 || n > 12) return std::nullopt;
    return device;
  });
  form.SetDeviceLister({});
  tarsimo::app::CreateAboutBox(form);
  form.show();
  // A device greeting the terminal, so the picture shows received text.
  const char greeting[] = "Tarsimo ready\r\nOK\r\n";
  if (::write(master, greeting, sizeof greeting - 1) < 0) std::perror("write");

  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 700)
    QApplication::processEvents(QEventLoop::AllEvents, 50);

  const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
  form.ComPort1->SetOpen(false);
  ::close(master);
  if (!saved) {
    std::fprintf(stderr, "tarsimo_screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
