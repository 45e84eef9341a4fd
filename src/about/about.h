#pragma once
// The about box: product name and version, the publisher line that opens the
// project's page, a licence note, and on a second page the contact block and the
// version history in an editable byte text edit.
//
// Principles of operation
// - One instance lives for the whole run, created hidden right after the main window
//   and shown modally (exec) from the main window's about button. Hiding keeps
//   everything: the page last shown, the place on the screen, the memo's text.
// - FormCreate (run once, by the constructor) fills the memo; FormShow (every
//   showing, before the box is drawn) writes the product name and the version.
// - The box is centred on the screen (not over the main window) the first time it is
//   shown; afterwards it opens where it was when it was last hidden.
// - Enter clicks the default button (OK) unless the memo has the focus, where it
//   starts a new line. Esc does nothing; the title bar's close button still closes.
// - The publisher line opens the page through an injectable opener (by default
//   QDesktopServices::openUrl); a failure to open it is ignored.
// - The controls are public members named as the controls; their objectName is the
//   same name.

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;

namespace tarsimo::textedit {
class ByteTextEdit;
}

namespace tarsimo::about {

class ClickLabel;

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 394;
  static constexpr int kClientHeight = 308;
  static constexpr const char* kFontFamily = "WenQuanYi Zen Hei Mono";

  // Opens an address in the desktop's browser; false when it could not.
  using UrlOpener = std::function<bool(const QUrl&)>;

  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  void SetUrlOpener(UrlOpener opener);

  // Event handlers.
  void FormCreate();
  void FormShow();
  void PublisherLabelClick();

  QPushButton* OKButton = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* LblVer = nullptr;
  QLabel* LicenceLabel = nullptr;
  ClickLabel* PublisherLabel = nullptr;
  textedit::ByteTextEdit* Memo = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void BuildSystemPage();
  void BuildBuilderPage();
  void PlaceForShowing();

  UrlOpener openUrl_;
  bool placed_ = false;  // centred on the screen at the first showing
};

}  // namespace tarsimo::about
