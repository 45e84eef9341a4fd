/*
 * Creates a row of lamp and label pairs once, then Show() recolours the lamps from a reading of
 * the port's lines; a lamp is found by the index of its name in kNames.
 */
#include "app/line_lamps.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/shape.h"

namespace tarsimo::app {
namespace {

// The same order as states in Show(), and as many as lamps_ holds: index 2 is DCD in both.
constexpr const char* kNames[] = {"CTS", "DSR", "DCD", "RI"};
constexpr int kLampSize = 10;

}  // namespace

LineLamps::LineLamps(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LineLamps"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(3);
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    const QString name = QString::fromLatin1(kNames[i]);
    auto* lamp = new TShape(this);
    lamp->setObjectName(QStringLiteral("Lamp_") + name);
    lamp->setFixedSize(kLampSize, kLampSize);
    row->addWidget(lamp);
    auto* label = new QLabel(name, this);
    row->addWidget(label);
    if (i + 1 < lamps_.size()) row->addSpacing(4);
    lamps_[i] = lamp;
  }
  // Runs after the loop, since Show() dereferences every entry of lamps_.
  Show({});
}

void LineLamps::Show(const port::InputLines& lines) {
  const bool states[] = {lines.cts, lines.dsr, lines.dcd, lines.ri};
  for (std::size_t i = 0; i < lamps_.size(); ++i) {
    const QString name = QString::fromLatin1(kNames[i]);
    if (!lines.known) {
      lamps_[i]->SetBrushColor(kUnknown);
      lamps_[i]->setToolTip(tr("%1：状态未知（串口未打开，或设备不报告此线）").arg(name));
    } else {
      lamps_[i]->SetBrushColor(states[i] ? kAsserted : kNotAsserted);
      lamps_[i]->setToolTip(states[i] ? tr("%1：有效").arg(name) : tr("%1：无效").arg(name));
    }
  }
}

// The comparison is case-sensitive; a name not in kNames, such as "cts", gives null.
TShape* LineLamps::Lamp(const QString& name) const {
  for (std::size_t i = 0; i < lamps_.size(); ++i)
    if (name == QLatin1String(kNames[i])) return lamps_[i];
  return nullptr;
}

}  // namespace tarsimo::app
