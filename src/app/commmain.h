#pragma once
// The main window: every control and component of the program's one working
// window, and the handlers their events reach.
//
// Principles of operation
// - Each handler keeps the name of its control and event (Btn_SendClick,
//   Timer_WatchStateTimer ...) and is a thin call into the subsystem that holds its
//   logic (portsetup/, receive/, transmit/, settings/).
// - Every bound handler runs inside the default handler's guard
//   (common/error_display.h): an exception that escapes it is shown in a modal box
//   and the window goes on as it was. Called directly (as tests do), the handlers
//   let their exceptions through.
// - The controls are public members named as the controls (CB_ComNum, Memo_Show,
//   StatusBar ...); their objectName is the same name.
// - Setting a selector's entry from code raises nothing; setting a check box's
//   state from code runs its handler when the state changes.
// - The first show keeps the caption and the port selection that FormCreate
//   restored, and opens the port that the port selector then shows: Com1 when no
//   entry was restored.
// - A close that comes while a send is under way, or while a box of a send stands,
//   also ends the sends at their next piece, drops the bytes still waiting in the
//   port and ends the boxes, so that the program ends as at any close; the window
//   manager's close reaches the window even while such a box blocks it.
// - A close while a file loads into the send box cancels the load; the box keeps
//   what it held (send_file_loading.h).
// - The settings file is read once, as the window is created and before any of its
//   texts is made, so that its language (ui_language.h) is that of every text.

#include <QDateTime>
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_placement.h"
#include "app/status_notice.h"
#include "common/encoding.h"
#include "port/com_port.h"
#include "portsetup/port_choice_dialog.h"
#include "portsetup/port_reopen.h"
#include "record/file_recorder.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QDialog;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

namespace tarsimo::textedit {
class ByteTextEdit;
}
namespace tarsimo::portsetup {
class SelectorBox;
}
namespace tarsimo::about {
class TAboutBox;
}
namespace tarsimo::settings {
class AddedSettings;
class IniDocument;
template <typename T>
class AddedSetting;
}  // namespace tarsimo::settings
namespace tarsimo::receive {
class Receiver;
struct ReceiveChoices;
class TextRelease;
class TFindDialog;
}  // namespace tarsimo::receive
namespace tarsimo::transmit {
class AutoSendTimer;
class Sender;
}  // namespace tarsimo::transmit
namespace tarsimo::plot {
class PlotWindow;
}
namespace tarsimo::port {
class ReceiveFanout;
}

namespace tarsimo::app {

class BlockedCloseFilter;
class MainMenu;
class LanguageChoice;
class SendChoices;
class PortLines;
class PortReturn;
class SendFileLoading;
class TShape;
class TStatusBar;

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // The devices behind ComN and the devices present, for the port and the port
  // choice dialog. A snapshot gives the port box's tooltip of every port number from
  // one reading of where the devices come from.
  using DeviceResolver = port::TApdComPort::DeviceResolver;
  using DeviceTooltips = std::function<QString(std::uint16_t comNumber)>;
  using DeviceSnapshot = std::function<DeviceTooltips()>;
  using DeviceLister = std::function<std::vector<portsetup::OfferedDevice>()>;
  using Clock = std::function<QDateTime()>;

  // `settingsPath`: the settings file; empty for the running program's own
  // (settings/settings_path.h).
  explicit TMainForm(std::string settingsPath = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  const std::string& SettingsPath() const { return settingsPath_; }
  // Replace where devices come from (tests map ComN to pseudo-terminals); the
  // resolver also serves the tooltips.
  void SetDeviceResolver(DeviceResolver resolver);
  void SetDeviceLister(DeviceLister lister);
  // Replace the clock of the status bar and of the receive view's timestamps (tests).
  void SetClock(Clock clock);
  // The choices added beyond the designed window (settings/added_settings.h): a
  // feature declares its keys here while the window is built, before FormCreate
  // reads them; FormClose stores them with the window's keys.
  settings::AddedSettings& AddedChoices() { return *addedChoices_; }

  // Whether each row of the receive view starts with the time of its arrival (the
  // view menu's entry 时间戳; off at start). It applies to the arrivals from then on.
  void SetTimestamps(bool on);
  bool Timestamps() const;

  // Whether text the receive view let go (a clear) is still being handed back to the
  // system, a slice per turn of the event loop.
  bool ReleasingClearedText() const;

  // The encoding the receive view, the send box and the find field read and write
  // their bytes in (the view menu's 编码; GB18030, code page 936, at start). Changing
  // it draws both views anew; their bytes stay.
  void SetViewEncoding(Encoding encoding);
  Encoding ViewEncoding() const;

  // The outer size (frame included) and its setter. Until a window manager has framed
  // the window its frame is its inside; the bounds the window has when it is first
  // shown are its outer bounds, and the frame is brought to them once it exists
  // (frame_placement.h).
  QSize OuterSize() const;
  void SetOuterSize(const QSize& size);

  // ---- Window events
  void FormCreate();
  void FormShow();
  void FormResize();
  // Writes the settings; an exception keeps the window open.
  void FormClose();

  // ---- Application shell
  void InitDate();
  void Timer_WatchStateTimer();
  // Tells the user of something they did not ask for (status_notice.h).
  void ShowNotice(const QString& text);
  void Btn_CountResetClick();
  void Btn_AboutClick();
  // 文件 → 开始记录 / 停止记录: asks for a file (append or replace when it exists) and
  // records every received byte into it, until chosen again.
  void RecordClick();
  // Records into `path` without asking (a failure to open shows a box).
  void StartRecording(const QString& path, record::FileRecorder::Mode mode);
  void StopRecording();
  bool Recording() const;
  // Bytes of this recording the system has taken into the file; 0 when none runs.
  std::uint64_t RecordedBytes() const;
  // The system information dialog, modal.
  void ShowSystemInfo();
  // 视图 → 绘图: shows the plot window, made and fed from the port at the first use.
  void PlotClick();
  plot::PlotWindow* Plot() const { return plotWindow_; }

  // ---- Port box
  void ComPortInit();
  void Btn_ResetClick();
  void CB_ComNumSelect();
  void chk_PortCloseClick();
  // The port closed by itself: its device went away (unplugged, or the far end of a
  // pseudo-terminal closed). Tells the user in the status bar.
  void ComPort1Vanished(const QString& devicePath);
  // The port opened again by itself on the device that had gone (端口 → 自动重连):
  // the lamp turns lime and the status bar tells the user.
  void ComPort1Returned(const QString& devicePath);
  // Serial devices came or went: the port box's tooltips follow.
  void DevicesChanged();

  // ---- Receive
  void ComPort1Trigger(port::TApdComPort& cp, std::uint16_t msg, std::uint16_t triggerHandle,
                       std::uint16_t count);
  void Btn_ClearViewClick();
  void Btn_SaveViewClick();
  void Memo_ShowKeyDown(int key, Qt::KeyboardModifiers shift);
  void FindDialog1Find();
  void N6Click();
  void N2Click();
  void N1Click();
  void N3Click();
  void N4Click();
  // The receive view's capacity in bytes (receive/view_capacity.h: by default half
  // the physical memory, at most 4 GiB; raised to 64 KiB): a full view drops its
  // oldest lines and says so in the status bar once per filling. A smaller capacity
  // than the view holds cuts it at once.
  void SetReceiveCapacity(std::uint64_t bytes);
  std::uint64_t ReceiveCapacity() const;
  // 视图 → 容量…: asks for the capacity in MiB (0 for the default) and applies it.
  void ChooseReceiveCapacity();
  // Clears the view when automatic clearing is on and it holds over 10000 bytes.
  // Nothing invokes it: CB_Clear is checked by default and in every stored settings
  // file, so calling it on arrivals would wipe every user's view at 10000 bytes
  // unasked. "自动清空接收" is shown, restored and saved, and clears nothing.
  void Memo_ShowChange();

  // ---- Transmit
  void Btn_SendClick();
  // Ends the sends under way at their next piece, counted as far as they went.
  void StopSendClick();
  // Esc in the send box is StopSendClick.
  void SendMemoKeyDown(int key, Qt::KeyboardModifiers shift);
  void CB_AutoSendClick();
  void Timer_AutoSendTimer();
  void Btn_OpenFileClick();
  void Btn_ClearMomeClick();
  // One typed character as a byte; set it to 0 to discard it.
  void Edt_IntervalKeyPress(char& key);

  // ---- Traffic counters, zeroed by InitDate, raised by receive and transmit.
  std::int32_t RecvCount = 0;
  std::int32_t SendCount = 0;

  // ---- Components
  port::TApdComPort* ComPort1 = nullptr;
  QTimer* Timer_WatchState = nullptr;
  QTimer* Timer_AutoSend = nullptr;
  QFileDialog* SaveDialog1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;
  QFileDialog* RecordDialog1 = nullptr;
  QAction* RecordAction = nullptr;  // the file menu's 开始记录 / 停止记录
  receive::TFindDialog* FindDialog1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N6 = nullptr;
  QAction* N5 = nullptr;
  QAction* N2 = nullptr;
  QAction* N1 = nullptr;
  QAction* N3 = nullptr;
  QAction* N4 = nullptr;
  about::TAboutBox* AboutBox = nullptr;  // created by start-up, after the window

  // ---- Regions
  MainMenu* MainMenu1 = nullptr;  // the menu bar above the receive view
  TStatusBar* StatusBar = nullptr;
  QWidget* Panel1 = nullptr;  // send area
  QWidget* Panel2 = nullptr;  // send controls
  QWidget* Panel3 = nullptr;  // left strip
  QWidget* Panel4 = nullptr;  // port box

  // ---- Port box
  QLabel* Label1 = nullptr;
  portsetup::SelectorBox* CB_ComNum = nullptr;
  QLabel* Label2 = nullptr;
  portsetup::SelectorBox* CB_Baud = nullptr;
  QLabel* Label4 = nullptr;
  portsetup::SelectorBox* CB_Parity = nullptr;
  QLabel* Label5 = nullptr;
  portsetup::SelectorBox* CB_DataBits = nullptr;
  QLabel* Label3 = nullptr;
  portsetup::SelectorBox* CB_StopBits = nullptr;
  TShape* Shape_ComState = nullptr;
  QPushButton* Btn_Reset = nullptr;
  QCheckBox* chk_PortClose = nullptr;

  // ---- Left strip below the port box
  QPushButton* Btn_ClearView = nullptr;
  QPushButton* Btn_SaveView = nullptr;
  QCheckBox* CB_HexGet = nullptr;
  QCheckBox* CB_StopShow = nullptr;
  QCheckBox* CB_Clear = nullptr;
  QCheckBox* CB_Show = nullptr;

  // ---- Receive view and send area
  textedit::ByteTextEdit* Memo_Show = nullptr;
  QCheckBox* CB_hexSend = nullptr;
  QPushButton* Btn_Send = nullptr;
  QCheckBox* CB_AutoSend = nullptr;
  QPushButton* Btn_OpenFile = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* Edt_Interval = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* Btn_About = nullptr;
  QPushButton* Btn_CountReset = nullptr;
  QPushButton* Btn_ClearMome = nullptr;
  textedit::ByteTextEdit* SendMemo = nullptr;

  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate(const settings::IniDocument& ini);
  void BuildComponents();
  void BuildControls();
  void BindHandlers();
  void BuildMenu();
  // The view's added choices: declared while the window is built, applied once
  // FormCreate has read them, taken back before FormClose stores them.
  void DeclareViewChoices();
  void ApplyViewChoices();
  void KeepViewChoices();
  void DeclareEncodingChoice();
  void ApplyEncodingChoice();
  void AddEncodingMenu(QMenu* menu);
  void BuildRecording();
  void AddRecordEntry(QMenu* menu);
  void RefreshRecordEntry();
  void RecordFailed(int errorNumber);
  // The port's takers of the received bytes (the recording, the plot).
  port::ReceiveFanout& ReceiveTakers();
  void AddPlotEntry(QMenu* menu);
  void BuildReceiver();
  // The receive view's choices as the check boxes and the view menu stand.
  receive::ReceiveChoices ReceiveChoicesNow() const;
  // Keeps the port's gathering of arrivals to what the receive view's choices allow.
  void FollowReceiveGathering();
  void BuildSender();
  void EndSendsAtClose();
  void PaintLamp(const QColor& colour);
  portsetup::ReopenCollaborators ReopenWith();
  portsetup::PortBoxReading ReadPortBox() const;
  void RefreshPortTooltips();

  PortLines* portLines_ = nullptr;    // the control lines' entries and lamps (port_lines.h)
  PortReturn* portReturn_ = nullptr;  // coming back after a vanish (port_return.h)
  std::unique_ptr<receive::Receiver> receiver_;
  // A cleared view's text, freed a slice at a time.
  std::unique_ptr<receive::TextRelease> textRelease_;
  QTimer* releaseTimer_ = nullptr;
  QAction* timestampsEntry_ = nullptr;  // its checked state is the choice
  settings::AddedSetting<bool>* timestampsSetting_ = nullptr;
  settings::AddedSetting<std::int32_t>* capacitySetting_ = nullptr;  // MiB, 0 the default
  settings::AddedSetting<std::string>* encodingSetting_ = nullptr;
  QActionGroup* encodingEntries_ = nullptr;  // each entry's data is its Encoding
  // The save dialog's folder, file name and file type when last confirmed; it opens
  // with them again, also after a cancelled run.
  struct ConfirmedSave {
    QString directory, fileName, nameFilter;
  } lastSave_;
  std::shared_ptr<record::FileRecorder> recorder_;
  QString recordPath_;
  QString recordFolder_;  // the folder last chosen for a recording during this run
  std::shared_ptr<port::ReceiveFanout> receiveTakers_;
  plot::PlotWindow* plotWindow_ = nullptr;
  settings::AddedSetting<std::int32_t>* plotAxisSetting_ = nullptr;
  settings::AddedSetting<std::int32_t>* plotSamplesSetting_ = nullptr;
  std::unique_ptr<transmit::Sender> sender_;
  std::unique_ptr<transmit::AutoSendTimer> autoSend_;
  std::unique_ptr<SendFileLoading> fileLoading_;
  SendChoices* sendChoices_ = nullptr;        // the send menu's line end and history
  LanguageChoice* languageChoice_ = nullptr;  // the help menu's language
  std::unique_ptr<BlockedCloseFilter> closeFilter_;
  std::string settingsPath_;
  std::unique_ptr<settings::AddedSettings> addedChoices_;
  // The "Ports" entries (key, value) that FormCreate read, for the first show's port.
  std::shared_ptr<std::optional<std::vector<std::pair<std::string, std::string>>>> portsAtStart_ =
      std::make_shared<std::optional<std::vector<std::pair<std::string, std::string>>>>();
  DeviceResolver resolver_;
  DeviceSnapshot snapshot_;
  DeviceLister lister_;
  Clock clock_;
  StatusNotice notice_;
  FramePlacement placement_{*this};
  bool shown_ = false;
};

// The main window, for code of the window's unit that is no method of it.
extern TMainForm* MainForm;

}  // namespace tarsimo::app
