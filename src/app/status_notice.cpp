#include "status_notice.h"

namespace tarsimo::app {

void StatusNotice::Show(const QString& text, const QDateTime& now) {
  text_ = text;
  until_ = now.addSecs(kShownSeconds);
}

QString StatusNotice::PanelText(const QDateTime& now, const QString& otherwise) const {
  // A clock set back does not keep a notice for ever.
  if (text_.isEmpty() || now >= until_ || now < until_.addSecs(-kShownSeconds)) return otherwise;
  return text_;
}

}  // namespace tarsimo::app
