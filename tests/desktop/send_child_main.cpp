// A test copy of the program's start-up (the application title, the main window
// reading the settings file beside this executable, the about box, the message loop)
// that starts sending once its window is shown, so that a test can close the window
// from outside in the middle of a send.
//
// Usage: send_child <what>
//   send=N       N bytes of the send pattern in the send box, sent with Btn_Send
//   send=N,box   the same, and during the send the close-port switch is checked and
//                Btn_Send clicked again, whose send then shows "串口未打开。"
//   send=N,hold  the same on a line that takes nothing more (the far end must not
//                read): the output buffer is first filled to within 16 bytes, so
//                that the send waits for room from its first piece on
//   auto=N       N bytes of the send pattern, sent by automatic sending every 50 ms
//   autobox      the close-port switch checked and automatic sending switched on
//                every 50 ms, whose tick shows "串口未打开。"
// It prints "sending" when it starts sending (with hold: once the first piece is
// queued), "box=<text>" when a modal box stands, and "ended" when the message loop
// has ended.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/commmain.h"
#include "app/startup.h"
#include "send_pattern.h"
#include "support/output_buffer_holder.h"
#include "textedit/widget/byte_text_edit.h"

namespace {

void Print(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tarsimo::app::SetUpApplication();
  if (argc != 2) {
    std::fprintf(stderr, "usage: send_child send=N[,box|,hold] | auto=N | autobox\n");
    return 2;
  }
  const QString what = QString::fromLocal8Bit(argv[1]);

  tarsimo::app::TMainForm mainForm;
  tarsimo::app::CreateAboutBox(mainForm);

  QTimer boxWatch;
  QObject::connect(&boxWatch, &QTimer::timeout, [] {
    static QWidget* seen = nullptr;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box != seen) Print("box=" + box->text());
    seen = box;
  });
  boxWatch.start(20);

  mainForm.show();
  QTimer::singleShot(0, &mainForm, [&] {
    if (what == "autobox") {
      mainForm.chk_PortClose->setChecked(true);
      mainForm.Edt_Interval->setText(QStringLiteral("50"));
      mainForm.CB_AutoSend->setChecked(true);
      return;
    }
    const QStringList parts = what.section('=', 1).split(',');
    mainForm.SendMemo->SetText(tarsimo::testing::SendPattern(parts[0].toULongLong()));
    if (what.startsWith("auto=")) {
      Print("sending");
      mainForm.Edt_Interval->setText(QStringLiteral("50"));
      mainForm.CB_AutoSend->setChecked(true);
      return;
    }
    if (parts.contains("box")) {
      // Runs between two pieces of the send below.
      QTimer::singleShot(500, &mainForm, [&] {
        mainForm.chk_PortClose->setChecked(true);
        mainForm.Btn_Send->click();
      });
    }
    if (parts.contains("hold")) {
      tarsimo::testing::HoldOutputBuffer(*mainForm.ComPort1, 16);
      // Told from the events the send runs after its first piece, so that a close
      // that follows comes while the send waits for room.
      QTimer::singleShot(0, &mainForm, [] { Print("sending"); });
    } else {
      Print("sending");
    }
    mainForm.Btn_Send->click();
  });
  const int code = QApplication::exec();
  Print("ended");
  return code;
}
