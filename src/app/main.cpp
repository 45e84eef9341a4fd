#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarsimo"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tarsimo"));
  window.resize(677, 525);
  window.show();
  return QApplication::exec();
}
