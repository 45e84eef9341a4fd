#include "app/commmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QThread>
#include <QTimer>

#include "about/about.h"
#include "app/clock_text.h"
#include "app/port_lines.h"
#include "app/port_return.h"
#include "app/shape.h"
#include "app/status_bar.h"
#include "blocked_close_filter.h"
#include "common/codec.h"
#include "common/error_display.h"
#include "empty_title.h"
#include "main_form_devices.h"
#include "main_form_settings.h"
#include "portsetup/selector_box.h"
#include "receive/find_dialog.h"
#include "receive/receive_step.h"
#include "receive/text_release.h"
#include "reconnect/auto_reconnect.h"
#include "reconnect/hotplug_watch.h"
#include "send_choices.h"
#include "send_file_loading.h"
#include "settings/added_settings.h"
#include "settings/com_device_map.h"
#include "settings/form_settings.h"
#include "settings/ini_file.h"
#include "size_minimum.h"
#include "textedit/widget/byte_text_edit.h"
#include "transmit/auto_send.h"
#include "transmit/sender.h"
#include "ui_language.h"
#include "version_text.h"
#include "window_frame.h"

namespace tarsimo::app {

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(std::string settingsPath, QWidget* parent)
    : QMainWindow(parent),
      settingsPath_(settingsPath.empty() ? ApplicationSettingsFile() : std::move(settingsPath)),
      addedChoices_(std::make_unique<settings::AddedSettings>()),
      resolver_(SettingsDeviceResolver(settingsPath_, portsAtStart_)),
      snapshot_(SettingsDeviceSnapshot(settingsPath_, portsAtStart_)),
      lister_(PresentDeviceLister(settingsPath_)),
      clock_([] { return QDateTime::currentDateTime(); }) {
  if (!MainForm) MainForm = this;
  // The file is read once: its language is that of every text the window makes.
  const settings::IniDocument ini = settings::IniFile(settingsPath_).Load();
  InstallUiLanguage(StoredUiLanguage(ini));
  new EmptyTitleFilter(*this);  // a caption stored empty stays empty
  setWindowTitle(QApplication::applicationDisplayName());
  BuildComponents();
  BuildControls();
  StatusBar->Panel(3)->setToolTip(SettingsFileTooltip(settingsPath_));
  BuildReceiver();
  BuildSender();
  BindHandlers();
  BuildRecording();
  BuildMenu();
  FollowReceiveGathering();
  DeclareViewChoices();
  portLines_ = new PortLines(*this);
  portReturn_ = new PortReturn(*this);
  ComPort1->SetDeviceResolver([this](std::uint16_t n) -> std::optional<std::string> {
    if (!resolver_) return std::nullopt;
    return resolver_(n);
  });
  ComPort1->SetPortChooser([this]() -> std::optional<port::PortChoice> {
    const DeviceLister list = lister_;
    return portsetup::ChoosePort(
        [list] { return list ? list() : std::vector<portsetup::OfferedDevice>{}; },
        [this](portsetup::TComSelectForm& dialog) {
          connect(&portReturn_->Watch(), &reconnect::HotplugWatch::Changed, &dialog,
                  &portsetup::TComSelectForm::Refresh);
        });
  });
  CB_ComNum->SetBeforePopup([this] { RefreshPortTooltips(); });
  closeFilter_ = std::make_unique<BlockedCloseFilter>(*this, [this] {
    return (sender_ && sender_->Busy()) || (fileLoading_ && fileLoading_->Busy());
  });
  Timer_WatchState->start();
  RunGuarded([this, &ini] { FormCreate(ini); });
}

TMainForm::~TMainForm() {
  closeFilter_.reset();
  // The port closes before the controls its trigger writes to are gone.
  delete ComPort1;
  ComPort1 = nullptr;
  recorder_.reset();  // everything received is in the file
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::SetDeviceResolver(DeviceResolver resolver) {
  resolver_ = std::move(resolver);
  snapshot_ = [this] { return ResolverTooltips(resolver_); };
}
void TMainForm::SetDeviceLister(DeviceLister lister) {
  lister_ = std::move(lister);
}
void TMainForm::SetClock(Clock clock) {
  clock_ = std::move(clock);
}

QSize TMainForm::OuterSize() const {
  return WindowFrame(*this).size();
}

void TMainForm::SetOuterSize(const QSize& size) {
  resize(size - (WindowFrame(*this).size() - geometry().size()));
}

void TMainForm::setVisible(bool visible) {
  // The first show runs before the window is drawn, so that a port that fails to
  // open is reported before the window appears.
  const bool first = visible && !shown_;
  if (first) {
    shown_ = true;
    RunGuarded([this] { FormShow(); });
    // Later opens read the file anew, so that a mapping changed meanwhile counts.
    portsAtStart_->reset();
    const QRect outer = WindowFrame(*this);
    placement_.Want({outer.topLeft(), HeldToMinimum(outer.size())});
  }
  QMainWindow::setVisible(visible);
  if (first) placement_.Check();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RunGuarded([this] { FormResize(); });
  placement_.Check();
}

void TMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  placement_.Check();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A window manager that frames the window without moving its inside sends no move;
  // it activates the window it has just mapped.
  if (event->type() == QEvent::ActivationChange) placement_.Check();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A period that is no whole number keeps the window open, so that the user can
  // correct it; a settings file that cannot be written does not keep the user from
  // quitting.
  try {
    FormClose();
    event->accept();
  } catch (const settings::EIniWriteError& e) {
    ShowException(e);
    event->accept();
  } catch (const std::exception& e) {
    ShowException(e);
    event->ignore();
  } catch (...) {
    ShowUnknownException();
    event->ignore();
  }
  if (!event->isAccepted()) return;
  EndSendsAtClose();
  fileLoading_->Cancel();
}

// ---- Window events

void TMainForm::FormCreate() {
  FormCreate(settings::IniFile(settingsPath_).Load());
}

void TMainForm::FormCreate(const settings::IniDocument& ini) {
  MainFormSettings form(*this);
  settings::FormCreate(ini, form);
  addedChoices_->Load(ini);
  ApplyViewChoices();
  sendChoices_->Apply();
  portLines_->Apply();
  portReturn_->Apply();
  *portsAtStart_ = ini.SectionValues(settings::kPortsSection);
  form.KeepWithinReach();
}

void TMainForm::FormShow() {
  // The caption and port selection restored by FormCreate are kept: the port opened
  // at start is the one the port selector shows. A stored index with no entry (-1,
  // kept by a close with a typed port name, or beyond the list) leaves the box
  // showing its design text "Com1": that entry is selected, so Com1 opens rather
  // than the port-choice dialog.
  if (CB_ComNum->ItemIndex() < 0) CB_ComNum->SetItemIndex(0);
  RefreshPortTooltips();
  InitDate();
  ComPortInit();
}

void TMainForm::FormResize() {
  const QSize outer = OuterSize();
  const QSize held = HeldToMinimum(outer);
  if (held != outer) SetOuterSize(held);
}

void TMainForm::FormClose() {
  KeepViewChoices();
  sendChoices_->Keep();
  WriteFormSettings(*this, settingsPath_, *addedChoices_);
}

// ---- Application shell

void TMainForm::InitDate() {
  RecvCount = 0;
  SendCount = 0;
  StatusBar->SetPanelText(1, transmit::SendPanelText(SendCount));
  StatusBar->SetPanelText(2, receive::RecvPanelText(RecvCount));
}

void TMainForm::Timer_WatchStateTimer() {
  PaintLamp(ComPort1->Open() ? portsetup::kLampOpen : portsetup::kLampClosed);
  StatusBar->SetPanelText(0, ClockText(clock_(), QLocale::system()));
  StatusBar->SetPanelText(3, notice_.PanelText(clock_(), VersionText()));
}

void TMainForm::ShowNotice(const QString& text) {
  notice_.Show(text, clock_());
  StatusBar->SetPanelText(3, text);
}

void TMainForm::Btn_CountResetClick() {
  InitDate();
}

void TMainForm::Btn_AboutClick() {
  if (AboutBox) AboutBox->exec();
}

// ---- Port box

void TMainForm::ComPortInit() {
  portsetup::ComPortInitGuarded(*ComPort1, ReadPortBox(), ReopenWith());
}

void TMainForm::Btn_ResetClick() {
  ComPortInit();
}

void TMainForm::CB_ComNumSelect() {
  ComPortInit();
}

void TMainForm::chk_PortCloseClick() {
  portsetup::ApplyCloseSwitch(*ComPort1, chk_PortClose->isChecked(),
                              [this](const QColor& colour) { PaintLamp(colour); });
}

void TMainForm::ComPort1Vanished(const QString& devicePath) {
  // The lamp turns red at the next tick; the notice says why.
  const std::uint16_t n = ComPort1->ComNumber();
  QString notice = n == 0 ? tr("串口已断开：%1").arg(devicePath)
                          : tr("串口已断开：Com%1 (%2)").arg(n).arg(devicePath);
  if (portReturn_->Reconnect().Enabled()) notice += tr("，等待设备返回");
  ShowNotice(notice);
}

void TMainForm::ComPort1Returned(const QString& devicePath) {
  PaintLamp(portsetup::kLampOpen);
  const std::uint16_t n = ComPort1->ComNumber();
  if (n == 0)
    ShowNotice(tr("串口已恢复：%1").arg(devicePath));
  else
    ShowNotice(tr("串口已恢复：Com%1 (%2)").arg(n).arg(devicePath));
}

void TMainForm::DevicesChanged() {
  RefreshPortTooltips();
}

void TMainForm::PaintLamp(const QColor& colour) {
  Shape_ComState->SetBrushColor(colour);
}

portsetup::ReopenCollaborators TMainForm::ReopenWith() {
  portsetup::ReopenCollaborators with;
  with.paintLamp = [this](const QColor& colour) { PaintLamp(colour); };
  with.sleep = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  with.showMessage = [](const QString& text) { ShowSystemMessage(text); };
  return with;
}

portsetup::PortBoxReading TMainForm::ReadPortBox() const {
  portsetup::PortBoxReading box;
  box.comIndex = CB_ComNum->ItemIndex();
  box.baudText = ToCp936(CB_Baud->Text());
  box.parityIndex = CB_Parity->ItemIndex();
  box.dataBitsText = ToCp936(CB_DataBits->Text());
  box.stopBitsText = ToCp936(CB_StopBits->Text());
  box.keepClosed = chk_PortClose->isChecked();
  return box;
}

void TMainForm::RefreshPortTooltips() {
  const DeviceTooltips tooltip = snapshot_();
  for (int i = 0; i < CB_ComNum->count(); ++i)
    CB_ComNum->setItemData(i, tooltip(static_cast<std::uint16_t>(i + 1)), Qt::ToolTipRole);
}

}  // namespace tarsimo::app
