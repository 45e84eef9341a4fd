#include "common/error_display.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "common/codec.h"
#include "common/failure_hint.h"

namespace tarsimo {

namespace {

QString ApplicationTitle() {
  return QGuiApplication::applicationDisplayName();
}

// The box is parented to the active window so that it is modal for the
// application and stays on top of the window that caused it.
void ShowErrorBox(const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace

std::string DefaultHandlerText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
    text += '.';
  return text;
}

QString ExceptionBoxText(const std::exception& e) {
  QString text = FromCp936(DefaultHandlerText(e.what()));
  if (const std::string hint = HintOf(e); !hint.empty())
    text += QLatin1Char('\n') + QString::fromStdString(hint);
  return text;
}

void ShowException(const std::exception& e) {
  ShowErrorBox(ExceptionBoxText(e));
}

void ShowUnknownException() {
  ShowErrorBox(QCoreApplication::translate("tarsimo::ErrorDisplay", "Unknown failure."));
}

void ShowSystemMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  // Placed once shown, when the box has its final size.
  box.show();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = box.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    box.move(frame.topLeft());
  }
  box.exec();
}

void ShowSystemMessageBytes(std::string_view cp936Text) {
  ShowSystemMessage(FromCp936(cp936Text));
}

}  // namespace tarsimo
