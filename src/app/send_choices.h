#pragma once
// The send menu's added choices and the send history of the send box.
//
// Principles of operation
// - 发送 → 行尾: none (the default), CR, LF or CR LF, appended once after every send
//   (transmit/line_end.h); kept in the section of added choices as SendLineEnd.
// - The texts sent by the send button are kept (transmit/send_history.h); Ctrl+Up and
//   Ctrl+Down in the send box put the older and newer ones into it, the caret at
//   their end; where there is none to bring, the keys move the caret as before. They are kept
//   across runs only while 发送 → 保存历史 is checked (off by default): then the close stores them
//   as SendHistory beside SaveSendHistory=1; a close with it unchecked empties a stored history.
// - The settings are declared when the entries are made, applied once the window has
//   read the file (Apply) and taken back before it stores them (Keep).

#include <QObject>
#include <string>

#include "transmit/line_end.h"
#include "transmit/send_history.h"

class QAction;
class QActionGroup;
class QMenu;

namespace tarsimo::settings {
class AddedSettings;
template <typename T>
class AddedSetting;
}  // namespace tarsimo::settings
namespace tarsimo::textedit {
class ByteTextEdit;
}

namespace tarsimo::app {

class SendChoices : public QObject {
  Q_OBJECT

 public:
  SendChoices(settings::AddedSettings& store, QMenu& sendMenu, textedit::ByteTextEdit& sendBox);

  void Apply();
  void Keep();

  transmit::LineEnd LineEnd() const { return lineEnd_; }
  void SetLineEnd(transmit::LineEnd end);
  bool SavesHistory() const;
  // A send by the button started with `text`.
  void Sent(const std::string& text);
  const transmit::SendHistory& History() const { return history_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Show(const std::string& text);

  textedit::ByteTextEdit& sendBox_;
  settings::AddedSetting<std::string>& lineEndSetting_;
  settings::AddedSetting<bool>& saveHistorySetting_;
  settings::AddedSetting<std::string>& historySetting_;
  QActionGroup* lineEndGroup_;
  QAction* saveHistory_;
  transmit::LineEnd lineEnd_ = transmit::LineEnd::None;
  transmit::SendHistory history_;
};

}  // namespace tarsimo::app
