// The views' encoding (视图 → 编码) and where it is kept: Encoding=<name> in the
// settings file's section of added choices, GB18030 (code page 936) by default. One
// choice governs the receive view, the send box and the find field together.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/commmain.h"
#include "app/main_menu.h"
#include "plot/window/plot_window.h"
#include "receive/find_dialog.h"
#include "settings/added_settings.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app {

void TMainForm::DeclareEncodingChoice() {
  encodingSetting_ =
      &addedChoices_->DeclareString("Encoding", std::string(EncodingName(Encoding::kGb18030)));
}

void TMainForm::ApplyEncodingChoice() {
  SetViewEncoding(ParseEncodingName(encodingSetting_->Value()).value_or(Encoding::kGb18030));
}

void TMainForm::AddEncodingMenu(QMenu* menu) {
  QMenu* encodings = menu->addMenu(tr("编码(&E)"));
  encodingEntries_ = new QActionGroup(encodings);
  const std::pair<Encoding, QString> entries[] = {
      {Encoding::kGb18030, tr("GB18030(&G)")},
      {Encoding::kUtf8, tr("UTF-8(&U)")},
      {Encoding::kLatin1, tr("Latin-1 (ISO 8859-1)(&L)")},
  };
  for (const auto& [encoding, text] : entries) {
    QAction* entry = MainMenu::AddChoice(encodings, text);
    entry->setData(static_cast<int>(encoding));
    entry->setChecked(encoding == ViewEncoding());
    encodingEntries_->addAction(entry);
    connect(entry, &QAction::triggered, this,
            [this, encoding = encoding] { SetViewEncoding(encoding); });
  }
}

void TMainForm::SetViewEncoding(Encoding encoding) {
  Memo_Show->SetEncoding(encoding);
  SendMemo->SetEncoding(encoding);
  FindDialog1->SetEncoding(encoding);
  if (plotWindow_) plotWindow_->SetEncoding(encoding);
  encodingSetting_->Set(std::string(EncodingName(encoding)));
  if (encodingEntries_ == nullptr) return;
  for (QAction* entry : encodingEntries_->actions())
    entry->setChecked(entry->data().toInt() == static_cast<int>(encoding));
}

Encoding TMainForm::ViewEncoding() const {
  return Memo_Show->GetEncoding();
}

}  // namespace tarsimo::app
