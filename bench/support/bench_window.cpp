#include "bench_window.h"

#include <fcntl.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "about/about.h"

namespace tarsimo::bench {

std::unique_ptr<BenchWindow> StartBenchWindow() {
  auto w = std::make_unique<BenchWindow>();
  // The window's file dialogs watch the working folder; a busy one (the shared
  // temporary folder) would be measured with it.
  QDir::setCurrent(w->folder.path());
  const QString settings = QDir(w->folder.path()).filePath("tarsimo.INI");
  QFile file(settings);
  if (!file.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(settings));
    return nullptr;
  }
  QByteArray ports = "[Ports]\r\nCom1=" + QByteArray::fromStdString(w->device.slavePath()) + "\r\n";
  for (int n = 2; n <= 12; ++n)
    ports += "Com" + QByteArray::number(n) + "=" + w->folder.path().toUtf8() + "/none\r\n";
  file.write(ports);
  file.close();
  const int master = w->device.masterFd();
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  w->form = std::make_unique<app::TMainForm>(settings.toStdString());
  w->form->AboutBox = new about::TAboutBox(w->form.get());
  w->form->resize(1000, 700);
  w->form->show();
  return w;
}

}  // namespace tarsimo::bench
