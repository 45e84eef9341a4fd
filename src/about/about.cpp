/*
 * Builds a fixed-size dialog with two tabs: program details with a clickable publisher line, and
 * an information text in a byte text edit. The constructor creates both pages and fills the
 * information text once. Name and version are filled in whenever the program shows the box, so
 * they follow what the application has set by then. Showing also centres the box on its owner's
 * screen until that has succeeded once. The publisher line opens its address through a replaceable
 * function.
 */
#include "about/about.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string>

#include "about/app_icon.h"
#include "about/click_label.h"
#include "about_texts.h"
#include "common/codec.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::about {
namespace {

// Sized in pixels, not points, so that the text keeps fitting the fixed pixel geometry whatever
// the screen's logical DPI.
QFont BoxFont(int pixelSize) {
  QFont font(QString::fromLatin1(TAboutBox::kFontFamily));
  font.setPixelSize(pixelSize);
  return font;
}

// Hands back the widget with its own type, so that creating, naming and storing it fit in one
// statement.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(tr("About"));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(BoxFont(13));

  PageControl1 = Named(new QTabWidget(this), "PageControl1");
  PageControl1->setGeometry(8, 8, 377, 257);
  BuildSystemPage();
  BuildBuilderPage();
  PageControl1->setCurrentIndex(0);

  OKButton = Named(new QPushButton(tr("确 定"), this), "OKButton");
  // The right edge, 310 + 75 = 385, meets that of the tabs, 8 + 377; the top at 273 leaves 8
  // pixels below their bottom at 265.
  OKButton->setGeometry(310, 273, 75, 27);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  // Needs Memo, so it comes after BuildBuilderPage.
  FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::BuildSystemPage() {
  // Created without a parent: addTab below puts the page into the tab widget, which then owns it.
  TabSheet1 = Named(new QWidget, "TabSheet1");
  PageControl1->addTab(TabSheet1, tr("系统信息"));

  ProgramIcon = Named(new QLabel(TabSheet1), "ProgramIcon");
  ProgramIcon->setFixedSize(32, 32);
  ProgramIcon->setPixmap(ApplicationIcon().pixmap(32, 32));

  ProductName = Named(new QLabel(TabSheet1), "ProductName");
  ProductName->setFont(BoxFont(24));
  LblVer = Named(new QLabel(TabSheet1), "LblVer");

  LicenceLabel = Named(new QLabel(LicenceText(), TabSheet1), "LicenceLabel");
  LicenceLabel->setWordWrap(true);

  PublisherLabel = Named(new ClickLabel(PublisherText(), TabSheet1), "PublisherLabel");
  QPalette blue = PublisherLabel->palette();
  blue.setColor(QPalette::WindowText, Qt::blue);
  PublisherLabel->setPalette(blue);
  PublisherLabel->setCursor(Qt::PointingHandCursor);
  connect(PublisherLabel, &ClickLabel::Clicked, this, &TAboutBox::PublisherLabelClick);

  auto* grid = new QGridLayout(TabSheet1);
  grid->setContentsMargins(12, 12, 12, 12);
  grid->setHorizontalSpacing(12);
  grid->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(ProductName, 0, 1);
  grid->addWidget(LblVer, 1, 1);
  grid->setColumnStretch(1, 1);
  // Row 2 holds no widget and takes the spare height, which pushes the licence and the publisher
  // to the bottom.
  grid->setRowStretch(2, 1);
  grid->addWidget(LicenceLabel, 3, 0, 1, 2);
  // Left alignment keeps the label at its own width; otherwise the blank space beside the text
  // would be clickable too.
  grid->addWidget(PublisherLabel, 4, 0, 1, 2, Qt::AlignLeft);
}

void TAboutBox::BuildBuilderPage() {
  TabSheet2 = Named(new QWidget, "TabSheet2");
  PageControl1->addTab(TabSheet2, tr("软件建设者信息"));

  Memo = Named(new textedit::ByteTextEdit(TabSheet2), "Memo");
  Memo->SetFontPixelSize(13);
  // Rows as high as the glyphs: the thirteen rows of the text (the 1.14 line wraps)
  // then fit the page whole.
  Memo->SetRowLeading(false);
  Memo->SetScrollBarShown(false);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  auto* fill = new QVBoxLayout(TabSheet2);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(Memo);
}

// An empty function is allowed and makes a click on the publisher do nothing.
void TAboutBox::SetUrlOpener(UrlOpener opener) {
  openUrl_ = std::move(opener);
}

// The edit holds bytes, so each line is converted to code page 936 first; the last line gets a
// line break as well.
void TAboutBox::FormCreate() {
  std::string text;
  for (const QString& line : InformationLines())
    text += ToCp936(line) + "\r\n";
  Memo->SetText(text);
}

void TAboutBox::FormShow() {
  ProductName->setText(QApplication::applicationDisplayName());
  LblVer->setText(VersionText());
}

void TAboutBox::PublisherLabelClick() {
  // No browser or no network: nothing to report, the box stays as it is.
  if (openUrl_) (void)openUrl_(QUrl(QString::fromLatin1(kPublisherUrl)));
}

void TAboutBox::PlaceForShowing() {
  // Once placed, the box keeps its place: hiding keeps the geometry that the user
  // left it with, and an explicit place stops QDialog from centring it over its owner.
  if (placed_) return;
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  // Without a screen `placed_` stays false, so the next showing tries again.
  if (!screen) return;
  QRect frame(QPoint(0, 0), frameGeometry().size());
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
  placed_ = true;
}

void TAboutBox::showEvent(QShowEvent* e) {
  // Spontaneous events come from the window system, as when a minimised window is restored; they
  // change neither place nor texts.
  if (!e->spontaneous()) {
    PlaceForShowing();
    FormShow();
  }
  // Comes after the placing, because QDialog centres a box here that has not been moved yet.
  QDialog::showEvent(e);
}

void TAboutBox::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Cancel)) {
    e->accept();  // Esc leaves the box open
    return;
  }
  QDialog::keyPressEvent(e);
}

}  // namespace tarsimo::about
