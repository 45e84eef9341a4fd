// The main window's controls and components in their design state, placed as a form
// designer places them: fixed geometry inside the fixed panels, layouts only where
// the window's size is followed (the receive view in both directions, the send box
// in width).

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCompleter>
#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/commmain.h"
#include "app/main_menu.h"
#include "app/shape.h"
#include "app/status_bar.h"
#include "portsetup/parity_table.h"
#include "portsetup/port_reopen.h"
#include "portsetup/selector_box.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app {

namespace {

constexpr int kDesignOuterWidth = 677;
constexpr int kDesignOuterHeight = 525;
constexpr int kFontPixels = 12;
const char* const kFontFamily = "WenQuanYi Zen Hei Mono";

template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

QFrame* NewPanel(QWidget* parent, const char* name, bool loweredBevel = false) {
  auto* panel = Named(new QFrame(parent), name);
  panel->setFrameStyle(loweredBevel ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
  return panel;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* label = Named(new QLabel(caption, parent), name);
  label->setGeometry(geometry);
  return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
  auto* button = Named(new QPushButton(caption, parent), name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                       bool checked = false) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setGeometry(geometry);
  box->setChecked(checked);
  return box;
}

// A selector with its entries and design text, no entry selected.
portsetup::SelectorBox* NewSelector(QWidget* parent, const char* name, const QStringList& entries,
                                    const char* text, QRect geometry) {
  auto* box = Named(new portsetup::SelectorBox(parent), name);
  box->addItems(entries);
  box->SetText(QString::fromUtf8(text));
  box->setGeometry(geometry);
  return box;
}

QStringList ComEntries() {
  QStringList entries;
  for (int n = 1; n <= 12; ++n)
    entries << QStringLiteral("Com%1").arg(n);
  return entries;
}

QStringList ParityEntries() {
  QStringList entries;
  for (const char* entry : portsetup::kParityEntries)
    entries << QString::fromLatin1(entry);
  return entries;
}

QFileDialog* NewFileDialog(QWidget* parent, const char* name, const QString& title,
                           QFileDialog::AcceptMode mode) {
  auto* dialog = Named(new QFileDialog(parent, title), name);
  dialog->setAcceptMode(mode);
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  // The types show by their names alone; "All File" lists every file, those without a
  // dot in their names too.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilters({QStringLiteral("*.txt (*.txt)"), TMainForm::tr("All File (*)")});
  // The name field's completion list is a window of its own: left standing over the
  // main window it would take the next click there.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
      if (QCompleter* completer = field->completer()) completer->popup()->hide();
  });
  return dialog;
}

}  // namespace

void TMainForm::BuildComponents() {
  ComPort1 = Named(new port::TApdComPort(this), "ComPort1");
  ComPort1->SetBaud(9600);

  Timer_WatchState = Named(new QTimer(this), "Timer_WatchState");
  Timer_WatchState->setInterval(500);
  Timer_AutoSend = Named(new QTimer(this), "Timer_AutoSend");
  Timer_AutoSend->setInterval(1000);

  SaveDialog1 = NewFileDialog(this, "SaveDialog1", tr("保存为"), QFileDialog::AcceptSave);
  OpenDialog1 = NewFileDialog(this, "OpenDialog1", tr("打开"), QFileDialog::AcceptOpen);

  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  N6 = Named(PopupMenu1->addAction(tr("撤消(&z)")), "N6");
  N5 = Named(PopupMenu1->addSeparator(), "N5");
  N2 = Named(PopupMenu1->addAction(tr("剪切(&x)")), "N2");
  N1 = Named(PopupMenu1->addAction(tr("复制(&c)")), "N1");
  N3 = Named(PopupMenu1->addAction(tr("粘贴(&v)")), "N3");
  N4 = Named(PopupMenu1->addAction(tr("全选(&a)")), "N4");
}

void TMainForm::BuildControls() {
  setObjectName(QStringLiteral("MainForm"));
  QFont font(QString::fromLatin1(kFontFamily));
  font.setPixelSize(kFontPixels);
  setFont(font);
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  // The platform window exists from here on, so that the frame is known and sizes
  // can be given as outer sizes before the first show.
  create();
  SetOuterSize({kDesignOuterWidth, kDesignOuterHeight});

  auto* body = Named(new QWidget(this), "Body");
  setCentralWidget(body);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  auto* upper = new QHBoxLayout;
  upper->setSpacing(0);
  rows->addLayout(upper, 1);

  // Left strip: the port box, then the receive view's buttons and options.
  Panel3 = NewPanel(body, "Panel3");
  Panel3->setFixedWidth(113);
  upper->addWidget(Panel3);

  Panel4 = NewPanel(Panel3, "Panel4", true);
  Panel4->setGeometry(0, 0, 113, 193);
  Label1 = NewLabel(Panel4, "Label1", tr("串  口"), {6, 8, 40, 20});
  CB_ComNum = NewSelector(Panel4, "CB_ComNum", ComEntries(), "Com1", {46, 8, 62, 20});
  Label2 = NewLabel(Panel4, "Label2", tr("波特率"), {6, 34, 40, 20});
  CB_Baud = NewSelector(
      Panel4, "CB_Baud",
      {"150", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
      "9600", {46, 34, 62, 20});
  Label4 = NewLabel(Panel4, "Label4", tr("校验位"), {6, 60, 40, 20});
  CB_Parity = NewSelector(Panel4, "CB_Parity", ParityEntries(), "pNone", {46, 60, 62, 20});
  Label5 = NewLabel(Panel4, "Label5", tr("数据位"), {6, 86, 40, 20});
  CB_DataBits = NewSelector(Panel4, "CB_DataBits", {"5", "6", "7", "8"}, "8", {46, 86, 62, 20});
  Label3 = NewLabel(Panel4, "Label3", tr("停止位"), {6, 112, 40, 20});
  CB_StopBits = NewSelector(Panel4, "CB_StopBits", {"1", "2"}, "1", {46, 112, 62, 20});
  Shape_ComState = Named(new TShape(Panel4), "Shape_ComState");
  Shape_ComState->setGeometry(10, 142, 19, 19);
  Shape_ComState->SetBrushColor(portsetup::kLampClosed);
  Btn_Reset = NewButton(Panel4, "Btn_Reset", tr("重置串口"), {36, 139, 70, 25});
  chk_PortClose = NewCheckBox(Panel4, "chk_PortClose", tr("关闭端口"), {10, 168, 96, 20});

  Btn_ClearView = NewButton(Panel3, "Btn_ClearView", tr("清空显示"), {8, 200, 97, 25});
  Btn_SaveView = NewButton(Panel3, "Btn_SaveView", tr("保存显示数据"), {8, 230, 97, 25});
  CB_HexGet = NewCheckBox(Panel3, "CB_HexGet", tr("十六进制接收"), {8, 262, 104, 20});
  CB_StopShow = NewCheckBox(Panel3, "CB_StopShow", tr("停止显示"), {8, 284, 104, 20});
  CB_Clear = NewCheckBox(Panel3, "CB_Clear", tr("自动清空接收"), {8, 306, 104, 20}, true);
  CB_Show = NewCheckBox(Panel3, "CB_Show", tr("逐行显示"), {8, 328, 104, 20});

  // Receive view: the rest of the upper area, below the menu bar. The bar takes its
  // height from the view alone, so the left strip keeps its height and every control
  // of it shows at the size minimum.
  auto* viewColumn = new QVBoxLayout;
  viewColumn->setSpacing(0);
  upper->addLayout(viewColumn, 1);
  MainMenu1 = Named(new MainMenu(body), "MainMenu1");
  viewColumn->addWidget(MainMenu1);
  Memo_Show = Named(new textedit::ByteTextEdit(body), "Memo_Show");
  Memo_Show->SetFontPixelSize(kFontPixels);
  Memo_Show->SetContextMenu(PopupMenu1);
  viewColumn->addWidget(Memo_Show, 1);

  // Send area: the send controls on the left, the send box in the rest.
  Panel1 = NewPanel(body, "Panel1");
  Panel1->setFixedHeight(106);
  rows->addWidget(Panel1);
  auto* sendRow = new QHBoxLayout(Panel1);
  sendRow->setContentsMargins(0, 0, 0, 0);
  sendRow->setSpacing(0);
  Panel2 = NewPanel(Panel1, "Panel2");
  Panel2->setFixedWidth(257);
  sendRow->addWidget(Panel2);

  CB_hexSend = NewCheckBox(Panel2, "CB_hexSend", tr("十六进制发送"), {4, 4, 130, 20});
  CB_AutoSend =
      NewCheckBox(Panel2, "CB_AutoSend", tr("自动发送(周期修改后重选)"), {4, 26, 172, 20});
  Label6 = NewLabel(Panel2, "Label6", tr("自动发送周期"), {4, 52, 76, 20});
  Edt_Interval = Named(new QLineEdit(QStringLiteral("1000"), Panel2), "Edt_Interval");
  Edt_Interval->setGeometry(80, 50, 41, 22);
  Label7 = NewLabel(Panel2, "Label7", tr("毫秒"), {124, 52, 30, 20});
  Btn_About = NewButton(Panel2, "Btn_About", tr("系统信息"), {4, 77, 80, 25});
  Btn_CountReset = NewButton(Panel2, "Btn_CountReset", tr("计数复位"), {88, 77, 80, 25});
  Btn_Send = NewButton(Panel2, "Btn_Send", tr("手动发送"), {180, 5, 72, 25});
  Btn_OpenFile = NewButton(Panel2, "Btn_OpenFile", tr("打开文件"), {180, 41, 72, 25});
  Btn_ClearMome = NewButton(Panel2, "Btn_ClearMome", tr("清空发送"), {180, 77, 72, 25});

  SendMemo = Named(new textedit::ByteTextEdit(Panel1), "SendMemo");
  SendMemo->SetFontPixelSize(kFontPixels);
  sendRow->addWidget(SendMemo, 1);

  StatusBar = Named(new TStatusBar(body), "StatusBar");
  rows->addWidget(StatusBar);
}

}  // namespace tarsimo::app
