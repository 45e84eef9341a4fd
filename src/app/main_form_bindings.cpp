// Binding of every control's and component's events to the main window's handlers.
// Each bound handler runs inside the default handler's guard.

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/commmain.h"
#include "common/error_display.h"
#include "key_press_bridge.h"
#include "portsetup/selector_box.h"
#include "receive/find_dialog.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app {

namespace {

// For handlers without parameters: a signal's own values, such as the bool of toggled, are
// dropped. The form is the connection's context object, so Qt breaks the connection when either
// the sender or the form is destroyed.
template <typename Sender, typename Signal, typename Handler>
void Bind(Sender* sender, Signal signal, TMainForm* form, Handler handler) {
  QObject::connect(sender, signal, form, Guarded([form, handler] { (form->*handler)(); }));
}

}  // namespace

// To be called once, with the controls, timers and port already created: a second call would
// connect the signals again, and their handlers would then run twice.
void TMainForm::BindHandlers() {
  Bind(Timer_WatchState, &QTimer::timeout, this, &TMainForm::Timer_WatchStateTimer);
  Bind(Timer_AutoSend, &QTimer::timeout, this, &TMainForm::Timer_AutoSendTimer);

  // One handler serves all five boxes, and Bind does not tell it which one changed.
  for (portsetup::SelectorBox* box : {CB_ComNum, CB_Baud, CB_Parity, CB_DataBits, CB_StopBits})
    Bind(box, &portsetup::SelectorBox::Select, this, &TMainForm::CB_ComNumSelect);
  Bind(Btn_Reset, &QPushButton::clicked, this, &TMainForm::Btn_ResetClick);
  // A check box's handler runs on every change of its state, from the user or code.
  Bind(chk_PortClose, &QCheckBox::toggled, this, &TMainForm::chk_PortCloseClick);
  // A signal whose values the handler needs cannot go through Bind, so the lambda passes them on
  // and enters the guard itself.
  connect(ComPort1, &port::TApdComPort::Vanished, this,
          [this](const QString& devicePath) { RunGuarded([&] { ComPort1Vanished(devicePath); }); });

  Bind(Btn_ClearView, &QPushButton::clicked, this, &TMainForm::Btn_ClearViewClick);
  Bind(Btn_SaveView, &QPushButton::clicked, this, &TMainForm::Btn_SaveViewClick);
  connect(Memo_Show, &textedit::ByteTextEdit::KeyDown, this,
          [this](int key, Qt::KeyboardModifiers shift) {
            RunGuarded([&] { Memo_ShowKeyDown(key, shift); });
          });
  Bind(FindDialog1, &receive::TFindDialog::FindNext, this, &TMainForm::FindDialog1Find);
  Bind(N6, &QAction::triggered, this, &TMainForm::N6Click);
  Bind(N2, &QAction::triggered, this, &TMainForm::N2Click);
  Bind(N1, &QAction::triggered, this, &TMainForm::N1Click);
  Bind(N3, &QAction::triggered, this, &TMainForm::N3Click);
  Bind(N4, &QAction::triggered, this, &TMainForm::N4Click);

  Bind(Btn_Send, &QPushButton::clicked, this, &TMainForm::Btn_SendClick);
  Bind(CB_AutoSend, &QCheckBox::toggled, this, &TMainForm::CB_AutoSendClick);
  connect(SendMemo, &textedit::ByteTextEdit::KeyDown, this,
          [this](int key, Qt::KeyboardModifiers shift) {
            RunGuarded([&] { SendMemoKeyDown(key, shift); });
          });
  Bind(Btn_OpenFile, &QPushButton::clicked, this, &TMainForm::Btn_OpenFileClick);
  Bind(Btn_ClearMome, &QPushButton::clicked, this, &TMainForm::Btn_ClearMomeClick);
  // The edit is the bridge's parent and deletes it, so no pointer is kept. key goes by reference
  // all the way because the bridge reads it back: '5' left at 53 is typed by the edit itself, 0
  // swallows the key press.
  new KeyPressBridge(Edt_Interval,
                     [this](char& key) { RunGuarded([&] { Edt_IntervalKeyPress(key); }); });

  Bind(Btn_About, &QPushButton::clicked, this, &TMainForm::Btn_AboutClick);
  Bind(Btn_CountReset, &QPushButton::clicked, this, &TMainForm::Btn_CountResetClick);

  // Set as a callback rather than a connection, so no context object ends it: the captured form
  // has to outlive every trigger.
  ComPort1->SetOnTrigger([this](port::TApdComPort& cp, std::uint16_t msg,
                                std::uint16_t triggerHandle, std::uint16_t count) {
    RunGuarded([&] { ComPort1Trigger(cp, msg, triggerHandle, count); });
  });
}

}  // namespace tarsimo::app
