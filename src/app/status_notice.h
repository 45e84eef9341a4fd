#pragma once
// A notice of something the user did not ask for (data dropped, a device gone),
// shown in the status bar's last panel in place of the version text for a while,
// then the version text again. A newer notice replaces an older one.

#include <QDateTime>
#include <QString>

namespace tarsimo::app {

class StatusNotice {
 public:
  static constexpr int kShownSeconds = 10;

  void Show(const QString& text, const QDateTime& now);
  // The notice while it is shown at `now`, else `otherwise`.
  QString PanelText(const QDateTime& now, const QString& otherwise) const;

 private:
  QString text_;
  QDateTime until_;
};

}  // namespace tarsimo::app
