#include "main_form_settings.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include "app/commmain.h"
#include "app/reachable_bounds.h"
#include "common/codec.h"
#include "portsetup/selector_box.h"
#include "settings/ini_file.h"
#include "settings/settings_path.h"
#include "size_minimum.h"
#include "window_frame.h"

namespace tarsimo::app {

namespace {

QCheckBox* BoxOf(const TMainForm& form, settings::CheckBox box) {
  switch (box) {
    case settings::CheckBox::HexGet:
      return form.CB_HexGet;
    case settings::CheckBox::StopShow:
      return form.CB_StopShow;
    case settings::CheckBox::Clear:
      return form.CB_Clear;
    case settings::CheckBox::Show:
      return form.CB_Show;
    case settings::CheckBox::HexSend:
      return form.CB_hexSend;
    case settings::CheckBox::PortClose:
      return form.chk_PortClose;
  }
  return nullptr;
}

portsetup::SelectorBox* SelectorOf(const TMainForm& form, settings::Selector selector) {
  switch (selector) {
    case settings::Selector::ComNum:
      return form.CB_ComNum;
    case settings::Selector::Baud:
      return form.CB_Baud;
    case settings::Selector::Parity:
      return form.CB_Parity;
    case settings::Selector::DataBits:
      return form.CB_DataBits;
    case settings::Selector::StopBits:
      return form.CB_StopBits;
  }
  return nullptr;
}

QList<QRect> UsableScreenAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens())
    areas.append(screen->availableGeometry());
  return areas;
}

// The platform window keeps the bounds that a maximised window is restored to, and a
// hidden window's bounds reach it only when it is shown: hand them over now, so that
// restoring returns to the stored bounds rather than to the platform's default.
void HandOverRestoreBounds(TMainForm& form, bool maximized) {
  if (maximized && !form.isVisible() && form.windowHandle())
    form.windowHandle()->setGeometry(form.geometry());
}

}  // namespace

void MainFormSettings::SetTop(std::int32_t top) {
  form_.move(form_.frameGeometry().left(), WithinFarthestBound(top));
}

void MainFormSettings::SetLeft(std::int32_t left) {
  form_.move(WithinFarthestBound(left), form_.frameGeometry().top());
}

void MainFormSettings::SetWidth(std::int32_t width) {
  form_.SetOuterSize({WithinFarthestBound(width), form_.OuterSize().height()});
}

void MainFormSettings::SetHeight(std::int32_t height) {
  form_.SetOuterSize({form_.OuterSize().width(), WithinFarthestBound(height)});
}

void MainFormSettings::SetCaption(const std::string& caption) {
  form_.setWindowTitle(FromCp936(caption));
}

void MainFormSettings::SetChecked(settings::CheckBox box, bool checked) {
  BoxOf(form_, box)->setChecked(checked);
}

void MainFormSettings::SetSelectorIndex(settings::Selector selector, std::int32_t index) {
  // An index outside the list selects no entry, like -1, and so keeps the design text
  // at start: the port takes the rate, data bits and stop bits from that text.
  portsetup::SelectorBox* box = SelectorOf(form_, selector);
  box->SetItemIndex(index >= 0 && index < box->count() ? index : -1);
}

void MainFormSettings::SetIntervalText(const std::string& text) {
  form_.Edt_Interval->setText(FromCp936(text));
}

void MainFormSettings::SetMaximized(bool maximized) {
  HandOverRestoreBounds(form_, maximized);
  form_.setWindowState(maximized ? (form_.windowState() | Qt::WindowMaximized)
                                 : (form_.windowState() & ~Qt::WindowMaximized));
}

void MainFormSettings::KeepWithinReach() {
  const QRect outer = form_.frameGeometry();
  const QRect shown(outer.topLeft(), HeldToMinimum(outer.size()));
  const QRect reachable = WithinReach(shown, UsableScreenAreas());
  if (reachable == shown) return;
  form_.move(reachable.topLeft());
  form_.SetOuterSize(reachable.size());
  HandOverRestoreBounds(form_, form_.isMaximized());
}

settings::WindowBounds MainFormSettings::Bounds() const {
  const QRect frame = WindowFrame(form_);
  return {frame.top(), frame.left(), frame.width(), frame.height()};
}

std::string MainFormSettings::Caption() const {
  return ToCp936(form_.windowTitle());
}

bool MainFormSettings::Checked(settings::CheckBox box) const {
  return BoxOf(form_, box)->isChecked();
}

std::int32_t MainFormSettings::SelectorIndex(settings::Selector selector) const {
  return SelectorOf(form_, selector)->ItemIndex();
}

std::string MainFormSettings::IntervalText() const {
  return ToCp936(form_.Edt_Interval->text());
}

bool MainFormSettings::Maximized() const {
  return form_.isMaximized();
}

void WriteFormSettings(TMainForm& form, const std::string& settingsPath,
                       const settings::AddedSettings& added) {
  const MainFormSettings settings(form);
  settings::MakeUserSettingsFolder(settingsPath);
  try {
    settings::FormClose(settingsPath, settings,
                        [&](settings::IniDocument& ini) { added.Store(ini); });
  } catch (const settings::EIniWriteError& e) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(settingsPath));
    throw settings::EIniWriteError(ToCp936(path), e.reason());
  }
}

QString SettingsFileTooltip(const std::string& settingsPath) {
  return TMainForm::tr("设置文件：%1")
      .arg(QFile::decodeName(QByteArray::fromStdString(settingsPath)));
}

}  // namespace tarsimo::app
