// The main window's controls in their design state, and how the regions follow the
// window's size.

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include "about/about.h"
#include "app/main_menu.h"
#include "main_form_fixture.h"
#include "receive/find_dialog.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {
namespace {

// The tests hold the window against fixed design values: captions, entries, timers and dialogs
// after the start, then the geometry before and after a resize. Those that look at the state
// before the first show call Create alone, the others Start. A new size is asked for with
// SetOuterSize, frame included, and waited for before anything is measured. ExpectCaption needs
// only objectName() and text(), so it serves labels, buttons, check boxes and line edits alike;
// its ASSERT leaves just this helper, so a null control does not stop the calling test.
template <typename T>
void ExpectCaption(T* control, const char* name, const char* caption) {
  ASSERT_NE(control, nullptr) << name;
  EXPECT_EQ(control->objectName(), QString::fromLatin1(name));
  EXPECT_EQ(control->text(), QString::fromUtf8(caption)) << name;
}

TEST_F(MainFormTest, FirstStartShowsTheDesignWithTheSettingsDefaults) {
  Start();
  TMainForm& f = *form;
  // The default size of 500 by 300 lies under the minimum, so the first start already shows the
  // window raised to 670 by 490.
  EXPECT_EQ(f.frameGeometry(), QRect(100, 100, 670, 490));
  EXPECT_FALSE(f.isMaximized());
  EXPECT_EQ(f.windowTitle(), "Tarsimo");
  EXPECT_EQ(f.font().family(), "WenQuanYi Zen Hei Mono");
  EXPECT_EQ(f.font().pixelSize(), 12);

  ExpectCaption(f.Label1, "Label1", "串  口");
  ExpectCaption(f.Label2, "Label2", "波特率");
  ExpectCaption(f.Label4, "Label4", "校验位");
  ExpectCaption(f.Label5, "Label5", "数据位");
  ExpectCaption(f.Label3, "Label3", "停止位");
  ExpectCaption(f.Btn_Reset, "Btn_Reset", "重置串口");
  ExpectCaption(f.chk_PortClose, "chk_PortClose", "关闭端口");
  ExpectCaption(f.Btn_ClearView, "Btn_ClearView", "清空显示");
  ExpectCaption(f.Btn_SaveView, "Btn_SaveView", "保存显示数据");
  ExpectCaption(f.CB_HexGet, "CB_HexGet", "十六进制接收");
  ExpectCaption(f.CB_StopShow, "CB_StopShow", "停止显示");
  ExpectCaption(f.CB_Clear, "CB_Clear", "自动清空接收");
  ExpectCaption(f.CB_Show, "CB_Show", "逐行显示");
  ExpectCaption(f.CB_hexSend, "CB_hexSend", "十六进制发送");
  ExpectCaption(f.Btn_Send, "Btn_Send", "手动发送");
  ExpectCaption(f.CB_AutoSend, "CB_AutoSend", "自动发送(周期修改后重选)");
  ExpectCaption(f.Btn_OpenFile, "Btn_OpenFile", "打开文件");
  ExpectCaption(f.Label6, "Label6", "自动发送周期");
  ExpectCaption(f.Edt_Interval, "Edt_Interval", "1000");
  ExpectCaption(f.Label7, "Label7", "毫秒");
  ExpectCaption(f.Btn_About, "Btn_About", "系统信息");
  ExpectCaption(f.Btn_CountReset, "Btn_CountReset", "计数复位");
  ExpectCaption(f.Btn_ClearMome, "Btn_ClearMome", "清空发送");
  EXPECT_EQ(f.Edt_Interval->width(), 41);

  for (QCheckBox* box :
       {f.chk_PortClose, f.CB_HexGet, f.CB_StopShow, f.CB_Show, f.CB_hexSend, f.CB_AutoSend})
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  // The other six switches start clear; this one starts ticked.
  EXPECT_TRUE(f.CB_Clear->isChecked());

  struct Selector {
    portsetup::SelectorBox* box;
    const char* name;
    QStringList entries;
    const char* text;
  };
  QStringList ports;
  // Entry n stands at index n - 1, so Com1 is index 0 and Com12 index 11.
  for (int n = 1; n <= 12; ++n)
    ports << QStringLiteral("Com%1").arg(n);
  const Selector selectors[] = {
      {f.CB_ComNum, "CB_ComNum", ports, "Com1"},
      {f.CB_Baud,
       "CB_Baud",
       {"150", "300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
       "9600"},
      {f.CB_Parity, "CB_Parity", {"pEven", "pMark", "pNone", "pOdd", "pSpace"}, "pNone"},
      {f.CB_DataBits, "CB_DataBits", {"5", "6", "7", "8"}, "8"},
      {f.CB_StopBits, "CB_StopBits", {"1", "2"}, "1"},
  };
  for (const Selector& s : selectors) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.box->objectName(), s.name);
    QStringList entries;
    for (int i = 0; i < s.box->count(); ++i)
      entries << s.box->itemText(i);
    EXPECT_EQ(entries, s.entries);
    // Index and text are checked apart because an editable box can show a text that is not the one
    // of its current entry, as it does with index -1.
    EXPECT_EQ(s.box->itemText(s.box->ItemIndex()), s.text);
    EXPECT_EQ(s.box->Text(), s.text);
    EXPECT_TRUE(s.box->isEditable());
  }

  EXPECT_EQ(f.Shape_ComState->size(), QSize(19, 19));
  // The check must run before the watch timer's first tick, 500 ms by the interval below. The lamp
  // is still red here even though the start opens the port.
  EXPECT_EQ(Lamp(), QColor(255, 0, 0));  // until the first tick
  EXPECT_TRUE(f.Timer_WatchState->isActive());
  EXPECT_EQ(f.Timer_WatchState->interval(), 500);
  EXPECT_FALSE(f.Timer_AutoSend->isActive());
  // The same number as the text of Edt_Interval above; the two have to agree at the start.
  EXPECT_EQ(f.Timer_AutoSend->interval(), 1000);
  EXPECT_EQ(f.RecvCount, 0);
  EXPECT_EQ(f.SendCount, 0);

  QStringList menu;
  for (QAction* action : f.PopupMenu1->actions())
    menu << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(menu, (QStringList{"撤消(&z)", "-", "剪切(&x)", "复制(&c)", "粘贴(&v)", "全选(&a)"}));
  // Index 1 is the separator after the undo entry, so N5 is a separator and not a command.
  EXPECT_EQ(f.PopupMenu1->actions().at(1), f.N5);

  for (auto [dialog, title] :
       {std::pair{f.SaveDialog1, "保存为"}, std::pair{f.OpenDialog1, "打开"}}) {
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(title));
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"*.txt (*.txt)", "All File (*)"}));
    // With this option Qt leaves out the bracketed patterns when it shows the filters. That is why
    // the first filter repeats its pattern in front: the user still reads "*.txt". nameFilters()
    // goes on returning the full strings.
    EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
  }
  EXPECT_EQ(f.SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(f.OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_FALSE(f.AboutBox->isVisible());
  EXPECT_FALSE(f.FindDialog1->isVisible());
}

TEST_F(MainFormTest, ComponentsStartClosedBeforeTheFirstShow) {
  Create();
  // Creating the window sets the rate but opens nothing; the port is opened by the first show, so
  // a test can still change the form in between.
  EXPECT_FALSE(form->ComPort1->Open());
  EXPECT_EQ(form->ComPort1->Baud(), 9600);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(form->StatusBar->PanelText(i), "") << i;
}

TEST_F(MainFormTest, StoredIndexMinusOneLeavesTheSelectorsAsDesigned) {
  // The text has to be in the file before Create, which reads it. Open=1 is the stored state of
  // the close switch: it comes back as a ticked chk_PortClose, so 1 means that the port stays
  // closed.
  AddSettings(
      "[parameter]\r\nComNum=-1\r\nBaud=-1\r\nParity=-1\r\nDataBits=-1\r\n"
      "StopBits=-1\r\nOpen=1\r\n");
  Create();
  const std::pair<portsetup::SelectorBox*, const char*> selectors[] = {{form->CB_ComNum, "Com1"},
                                                                       {form->CB_Baud, "9600"},
                                                                       {form->CB_Parity, "pNone"},
                                                                       {form->CB_DataBits, "8"},
                                                                       {form->CB_StopBits, "1"}};
  for (auto [box, text] : selectors) {
    // An index of -1 does not empty the box: it keeps the text of its design, so index and text
    // disagree until the window is shown.
    EXPECT_EQ(box->ItemIndex(), -1) << text;
    EXPECT_EQ(box->Text(), text);
  }
  EXPECT_TRUE(form->chk_PortClose->isChecked());
  form->show();  // the switch keeps the port closed: no port is asked for
  EXPECT_FALSE(form->ComPort1->Open());
  // The show settles the port box on the entry that its text names, from -1 to 0, and hands number
  // 1 to the port even while the switch keeps it closed.
  EXPECT_EQ(form->ComPort1->ComNumber(), 1);  // Com1, the entry the box shows
  EXPECT_EQ(form->CB_ComNum->ItemIndex(), 0);
}

TEST_F(MainFormTest, RegionsHaveTheirDesignSizes) {
  Start();
  TMainForm& f = *form;
  f.SetOuterSize({677, 525});
  ASSERT_TRUE(WaitUntil([&] { return f.OuterSize() == QSize(677, 525); }));
  // The expected places are worked out from the client area, because the frame's share of the 677
  // by 525 depends on the window manager.
  const QRect client = f.rect();
  // geometry() is relative to the parent, so controls nested in panels are mapped to the window
  // before they are compared.
  auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };

  // The heights stack up from the bottom. In a client area 490 high the status bar starts at 471
  // and Panel1 at 471 - 106 = 365; the 365 above them go to Panel3 on the left and to the menu bar
  // with the receive view on the right.
  EXPECT_EQ(inWindow(f.StatusBar), QRect(0, client.height() - 19, client.width(), 19));
  EXPECT_EQ(inWindow(f.Panel1), QRect(0, client.height() - 19 - 106, client.width(), 106));
  EXPECT_EQ(inWindow(f.Panel2), QRect(0, client.height() - 125, 257, 106));
  EXPECT_EQ(inWindow(f.SendMemo), QRect(257, client.height() - 125, client.width() - 257, 106));
  EXPECT_EQ(inWindow(f.Panel3), QRect(0, 0, 113, client.height() - 125));
  EXPECT_EQ(inWindow(f.Panel4), QRect(0, 0, 113, 193));
  // The menu bar stands above the receive view, which gives up the bar's height.
  const int menu = f.MainMenu1->height();
  EXPECT_GT(menu, 0);
  EXPECT_EQ(inWindow(f.MainMenu1), QRect(113, 0, client.width() - 113, menu));
  EXPECT_EQ(inWindow(f.Memo_Show),
            QRect(113, menu, client.width() - 113, client.height() - 125 - menu));
  EXPECT_EQ(f.StatusBar->Panel(0)->width(), 200);
  EXPECT_EQ(f.StatusBar->Panel(1)->width(), 120);
  EXPECT_EQ(f.StatusBar->Panel(2)->width(), 120);
  // The first three panels have fixed widths; the last takes what is left, so only its right edge
  // is checked.
  EXPECT_EQ(inWindow(f.StatusBar->Panel(3)).right(), client.right());

  // Every control of the strips lies inside its panel, also at the size minimum.
  f.SetOuterSize({670, 490});
  ASSERT_TRUE(WaitUntil([&] { return f.OuterSize() == QSize(670, 490); }));
  for (QWidget* panel : {f.Panel2, f.Panel3, f.Panel4}) {
    // Only direct children are taken, since their geometry() is in the panel's own coordinates and
    // can be held against panel->rect(). A deeper child would be measured from another origin.
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isVisibleTo(panel)) continue;
      EXPECT_TRUE(panel->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
  }
}

TEST_F(MainFormTest, OnlyTheReceiveViewAndTheSendBoxFollowTheSize) {
  Start();
  TMainForm& f = *form;
  const QSize memo = f.Memo_Show->size();
  const QSize send = f.SendMemo->size();
  const QRect reset = f.Btn_Reset->geometry();
  const QRect sendButton = f.Btn_Send->geometry();
  // The receive view takes both 200 and 150. The send box takes only the 200, as its height is
  // that of the strip, which stays at 106.
  f.SetOuterSize(f.OuterSize() + QSize(200, 150));
  ASSERT_TRUE(WaitUntil([&] { return f.Memo_Show->size() != memo; }));
  EXPECT_EQ(f.Memo_Show->size(), memo + QSize(200, 150));
  EXPECT_EQ(f.SendMemo->size(), send + QSize(200, 0));
  EXPECT_EQ(f.Panel3->width(), 113);
  EXPECT_EQ(f.Panel4->size(), QSize(113, 193));
  EXPECT_EQ(f.Panel1->height(), 106);
  EXPECT_EQ(f.Panel2->size(), QSize(257, 106));
  EXPECT_EQ(f.StatusBar->height(), 19);
  EXPECT_EQ(f.Btn_Reset->geometry(), reset);
  EXPECT_EQ(f.Btn_Send->geometry(), sendButton);
}

TEST_F(MainFormTest, SizeIsHeldToTheMinimumOnEachAxisAlone) {
  Start();
  struct Case {
    QSize dragged;
    QSize held;
  };
  // Each axis is raised alone: 600 by 800 becomes 670 by 800, with the height left as dragged. The
  // last case is above both minimums and must pass unchanged.
  for (const Case& c : {Case{{600, 400}, {670, 490}}, Case{{600, 800}, {670, 800}},
                        Case{{900, 300}, {900, 490}}, Case{{700, 500}, {700, 500}}}) {
    form->SetOuterSize(c.dragged);
    EXPECT_TRUE(WaitUntil([&] { return form->OuterSize() == c.held; }))
        << c.dragged.width() << "x" << c.dragged.height() << " gave " << form->OuterSize().width()
        << "x" << form->OuterSize().height();
    // The window already starts at 670 by 490, so the first case's wait can succeed before the
    // resize has had any effect. The pause lets a late change show up, and the size is then
    // checked again.
    RunEventsFor(30ms);
    EXPECT_EQ(form->OuterSize(), c.held);
  }
}

TEST_F(MainFormTest, SizeSetBeforeTheFirstShowIsHeldWhenShown) {
  Create();
  form->move(100, 100);
  form->SetOuterSize({500, 300});  // the settings file's default size
  ASSERT_TRUE(Show());
  EXPECT_TRUE(WaitUntil([&] { return form->OuterSize() == QSize(670, 490); }));
  // Raising the size to the minimum must leave the top left corner where move() put it.
  EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(100, 100));
}

}  // namespace
}  // namespace tarsimo::app::testing
