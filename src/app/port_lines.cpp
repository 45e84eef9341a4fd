/*
 * Ties three checkable entries of the port menu to their stored settings and to the port, and adds
 * two commands that act on the port's lines for a fixed time. The constructor declares the
 * settings and builds the entries, so it has to run before the stored values are read; Apply then
 * hands those values to the entries and the port. From there a user's choice goes to the setting
 * and on to the port, while the port's LinesChanged signal refreshes the lamps.
 */
#include "app/port_lines.h"

#include <QAction>
#include <QMenu>

#include "app/commmain.h"
#include "app/line_lamps.h"
#include "app/main_menu.h"
#include "common/error_display.h"
#include "settings/added_settings.h"

namespace tarsimo::app {
namespace {

QAction* Choice(QMenu* menu, const char* name, const QString& text, bool checked) {
  QAction* action = MainMenu::AddChoice(menu, text);
  action->setObjectName(QString::fromLatin1(name));
  action->setChecked(checked);
  return action;
}

}  // namespace

PortLines::PortLines(TMainForm& form) : QObject(&form), form_(form) {
  settings::AddedSettings& added = form.AddedChoices();
  dtr_ = &added.DeclareBool("Dtr", true);
  rts_ = &added.DeclareBool("Rts", true);
  flow_ = &added.DeclareBool("HardwareFlow", false);

  QMenu* menu = form.MainMenu1->Port;
  menu->addSeparator();
  Dtr = Choice(menu, "DtrEntry", tr("DTR(&D)"), true);
  Rts = Choice(menu, "RtsEntry", tr("RTS(&T)"), true);
  HardwareFlow = Choice(menu, "HardwareFlowEntry", tr("硬件流控 RTS/CTS(&H)"), false);
  Pulse = MainMenu::AddCommand(menu, tr("复位脉冲(&P)"), [this] { PulseClick(); });
  Break = MainMenu::AddCommand(menu, tr("发送中断(&B)"), [this] { BreakClick(); });

  // The user's choice reaches the port at once; an opening that a changed flow
  // control fails is shown as any failed opening is.
  connect(Dtr, &QAction::triggered, this, Guarded([this] {
            dtr_->Set(Dtr->isChecked());
            form_.ComPort1->SetDtr(Dtr->isChecked());
          }));
  connect(Rts, &QAction::triggered, this, Guarded([this] {
            rts_->Set(Rts->isChecked());
            form_.ComPort1->SetRts(Rts->isChecked());
          }));
  connect(HardwareFlow, &QAction::triggered, this, Guarded([this] {
            // Stored before the port is told, so the choice is kept even when the port call
            // throws.
            flow_->Set(HardwareFlow->isChecked());
            // With flow control on, RTS is not the user's to set; the entry is greyed but keeps
            // its check mark and setting for later.
            Rts->setEnabled(!HardwareFlow->isChecked());
            form_.ComPort1->SetHardwareFlow(HardwareFlow->isChecked());
          }));

  Lamps = new LineLamps(form.MainMenu1);
  form.MainMenu1->setCornerWidget(Lamps, Qt::TopRightCorner);
  connect(form.ComPort1, &port::TApdComPort::LinesChanged, this, &PortLines::ShowLines);
}

// setChecked emits toggled but not triggered, so the handlers above stay silent here; the port
// calls and the greying of Rts are therefore repeated by hand.
void PortLines::Apply() {
  Dtr->setChecked(dtr_->Value());
  Rts->setChecked(rts_->Value());
  HardwareFlow->setChecked(flow_->Value());
  Rts->setEnabled(!flow_->Value());
  form_.ComPort1->SetDtr(dtr_->Value());
  form_.ComPort1->SetRts(rts_->Value());
  form_.ComPort1->SetHardwareFlow(flow_->Value());
}

void PortLines::PulseClick() {
  if (!form_.ComPort1->PulseLines(kPulse)) ShowSystemMessage(tr("串口未打开。"));
}

void PortLines::BreakClick() {
  if (!form_.ComPort1->SendBreak(kBreak)) ShowSystemMessage(tr("串口未打开。"));
}

void PortLines::ShowLines() {
  Lamps->Show(form_.ComPort1->Lines());
}

}  // namespace tarsimo::app
