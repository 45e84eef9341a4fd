// The main window over a given settings file, recording into a given file from its
// first show on, so that a test can kill it in the middle of a recording.
//
// Usage: record_child <settings file> <record file>
// It prints "recording" once the recording runs and the port is open.

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/commmain.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tarsimo::app::SetUpApplication();
  if (argc != 3) {
    std::fprintf(stderr, "usage: record_child <settings file> <record file>\n");
    return 2;
  }
  tarsimo::app::TMainForm mainForm(argv[1]);
  tarsimo::app::CreateAboutBox(mainForm);
  mainForm.show();
  QTimer::singleShot(0, &mainForm, [&] {
    mainForm.StartRecording(QString::fromLocal8Bit(argv[2]),
                            tarsimo::record::FileRecorder::Mode::Create);
    if (!mainForm.Recording() || !mainForm.ComPort1->Open()) QApplication::exit(3);
    std::printf("recording\n");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
