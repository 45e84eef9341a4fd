/*
 * Builds the main window over a settings file of its own and drives it with real mouse events. The
 * constructor writes the file, tests append to it, and Create hands its path to the form. Create
 * must come before Show, Lamp and LampLimeSoon, which use the form unchecked.
 */
#include "support/window_fixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/shape.h"
#include "app/startup.h"
#include "portsetup/port_reopen.h"
#include "portsetup/selector_box.h"
#include "support/event_pump.h"

namespace tarsimo::testing {
namespace {

constexpr int kExposeLimitMs = static_cast<int>(kWaitLimit.count());

}  // namespace

WindowTest::WindowTest() {
  app::SetUpApplication();
  settingsPath = InFolder(QStringLiteral("tarsimo.INI")).toStdString();
  QFile file(QString::fromStdString(settingsPath));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Ports]\r\n");
}

WindowTest::~WindowTest() = default;

void WindowTest::TearDown() {
  form.reset();
}

void WindowTest::MapPort(int n, const std::string& path) {
  // MapPort(3, "/dev/pts/5") appends "Com3=/dev/pts/5", which falls under [Ports] as long as no
  // other section was added before.
  AddSettings("Com" + QByteArray::number(n) + "=" + QByteArray::fromStdString(path) + "\r\n");
}

void WindowTest::AddSettings(const QByteArray& lines) {
  QFile file(QString::fromStdString(settingsPath));
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(lines);
}

QByteArray WindowTest::SettingsText() const {
  QFile file(QString::fromStdString(settingsPath));
  // A file that cannot be opened reads the same as an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WindowTest::InFolder(const QString& name) const {
  return QDir(folder.path()).filePath(name);
}

void WindowTest::Create() {
  form = std::make_unique<app::TMainForm>(settingsPath);
  app::CreateAboutBox(*form);
}

bool WindowTest::Show() {
  form->show();
  return QTest::qWaitForWindowExposed(form.get(), kExposeLimitMs);
}

void WindowTest::Start() {
  Create();
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(Show());
}

QColor WindowTest::Lamp() const {
  return form->Shape_ComState->BrushColor();
}

bool WindowTest::LampLimeSoon() {
  return WaitUntil([&] { return Lamp() == portsetup::kLampOpen; });
}

void WindowTest::Click(QWidget* control) {
  QTest::mouseClick(control, Qt::LeftButton);
}

void WindowTest::PickFromList(portsetup::SelectorBox* box, int index) {
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), kExposeLimitMs));
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list.
  const QRect item = list->visualRect(list->model()->index(index, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  // Waits for the popup to close, as an open one would catch the test's next click.
  EXPECT_TRUE(WaitUntil([&] { return !list->window()->isVisible(); }));
}

}  // namespace tarsimo::testing
