// The main window's menu bar: what each entry runs. An entry that does what a button
// does runs the button's handler; an entry for a check box mirrors it. A later entry
// is one more line in its menu.

#include <QCheckBox>
#include <QFile>
#include <QMenu>

#include "app/commmain.h"
#include "app/main_menu.h"
#include "app/system_info.h"
#include "language_choice.h"
#include "send_choices.h"
#include "version_text.h"

namespace tarsimo::app {

void TMainForm::BuildMenu() {
  auto command = [this](QMenu* menu, const QString& text, void (TMainForm::*handler)()) {
    return MainMenu::AddCommand(menu, text, [this, handler] { (this->*handler)(); });
  };
  MainMenu& m = *MainMenu1;

  command(m.File, tr("保存显示数据(&S)…"), &TMainForm::Btn_SaveViewClick);
  AddRecordEntry(m.File);
  m.File->addSeparator();
  MainMenu::AddCommand(m.File, tr("退出(&X)"), [this] { close(); });

  command(m.View, tr("清空显示(&C)"), &TMainForm::Btn_ClearViewClick);
  m.View->addSeparator();
  MainMenu::AddMirror(m.View, CB_HexGet);
  MainMenu::AddMirror(m.View, CB_StopShow);
  MainMenu::AddMirror(m.View, CB_Show);
  MainMenu::AddMirror(m.View, CB_Clear);
  timestampsEntry_ = MainMenu::AddChoice(m.View, tr("时间戳(&T)"));
  command(m.View, tr("接收区容量(&M)…"), &TMainForm::ChooseReceiveCapacity);
  AddEncodingMenu(m.View);
  AddPlotEntry(m.View);
  m.View->addSeparator();
  command(m.View, tr("计数复位(&R)"), &TMainForm::Btn_CountResetClick);

  command(m.Port, tr("重置串口(&R)"), &TMainForm::Btn_ResetClick);
  MainMenu::AddMirror(m.Port, chk_PortClose);

  command(m.Send, tr("手动发送(&S)"), &TMainForm::Btn_SendClick);
  command(m.Send, tr("停止发送(&T)"), &TMainForm::StopSendClick);
  command(m.Send, tr("从文件载入(&O)…"), &TMainForm::Btn_OpenFileClick);
  command(m.Send, tr("清空发送(&C)"), &TMainForm::Btn_ClearMomeClick);
  m.Send->addSeparator();
  MainMenu::AddMirror(m.Send, CB_hexSend);
  MainMenu::AddMirror(m.Send, CB_AutoSend);
  sendChoices_ = new SendChoices(*addedChoices_, *m.Send, *SendMemo);

  command(m.Help, tr("系统信息(&I)…"), &TMainForm::ShowSystemInfo);
  command(m.Help, tr("关于(&A)…"), &TMainForm::Btn_AboutClick);
  languageChoice_ = new LanguageChoice(*addedChoices_, *m.Help);
}

void TMainForm::ShowSystemInfo() {
  SystemInfoSources sources;
  sources.versionText = VersionText();
  sources.settingsPath = QFile::decodeName(QByteArray::fromStdString(settingsPath_));
  sources.tooltip = snapshot_();
  SystemInfoDialog dialog(SystemInfoText(sources), this);
  dialog.exec();
}

}  // namespace tarsimo::app
