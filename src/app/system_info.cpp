/*
 * Collects facts about the program, Qt, the system and the ports into one text, and shows such a
 * text in a read-only dialog. The two halves meet only in that string: the dialog gets it ready
 * made and does not refresh it. Both take their wording from the dialog's translation context.
 */
#include "app/system_info.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "main_form_devices.h"

namespace tarsimo::app {

QString SystemInfoText(const SystemInfoSources& sources) {
  QStringList lines;
  lines << sources.versionText;
  lines << SystemInfoDialog::tr("Qt：编译时 %1，运行时 %2")
               .arg(QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(qVersion()));
  lines << SystemInfoDialog::tr("系统：%1（%2 %3，%4），图形平台 %5")
               .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                    QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture(),
                    QGuiApplication::platformName());
  lines << SystemInfoDialog::tr("设置文件：%1")
               .arg(QFileInfo(sources.settingsPath).absoluteFilePath());
  lines << SystemInfoDialog::tr("端口：");
  for (std::uint16_t n = 1; n <= 12; ++n) {
    // Without a tooltip function, each port gets the text that DeviceTooltip has for no value.
    const QString device = sources.tooltip ? sources.tooltip(n) : DeviceTooltip(std::nullopt);
    // The device goes in last, so a % sequence within its text is not taken for a placeholder.
    lines << SystemInfoDialog::tr("  Com%1：%2").arg(n).arg(device);
  }
  return lines.join(QLatin1Char('\n'));
}

SystemInfoDialog::SystemInfoDialog(const QString& text, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SystemInfoDialog"));
  setWindowTitle(tr("系统信息"));
  Text = new QPlainTextEdit(text, this);
  Text->setObjectName(QStringLiteral("Text"));
  Text->setReadOnly(true);
  Text->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* buttons = new QDialogButtonBox(this);
  // The action role neither accepts nor rejects, so the dialog stays open after copying; the
  // reject role below closes it through the rejected signal.
  CopyButton = buttons->addButton(tr("复制到剪贴板"), QDialogButtonBox::ActionRole);
  CopyButton->setObjectName(QStringLiteral("CopyButton"));
  CloseButton = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  CloseButton->setDefault(true);
  connect(CopyButton, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(Text->toPlainText()); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(Text);
  column->addWidget(buttons);
  resize(640, 400);
}

}  // namespace tarsimo::app
