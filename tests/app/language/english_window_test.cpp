// The window in English: every text of the window, its menus, dialogs and about box
// is the English translation of the Chinese text in the same place, and is painted;
// and in either language no label, button or check box cuts its text at the design
// size. The same tests run on the offscreen platform and on an X server.

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <map>
#include <set>

#include "about/about.h"
#include "app/main_menu.h"
#include "common/codec.h"
#include "main_form_fixture.h"
#include "receive/find_dialog.h"
#include "textedit/widget/byte_text_edit.h"
#include "ts_catalogue.h"
#ifdef TARSIMO_ON_XVFB
#include "support/xvfb_test_main.h"
#endif

namespace tarsimo::app::testing {
namespace {

const QString kEnglish = QStringLiteral(TARSIMO_SOURCE_DIR "/translations/tarsimo_en.ts");

// A place in the window (the object names from the window down, the kind of text),
// and the text there.
using Texts = std::map<QString, QString>;

QString PlaceOf(const QObject* object, const QObject* top) {
  QStringList names;
  for (const QObject* o = object; o && o != top; o = o->parent()) {
    const QObject* parent = o->parent();
    const int index = parent ? static_cast<int>(parent->children().indexOf(o)) : 0;
    names.prepend(o->metaObject()->className() + QStringLiteral("#%1 ").arg(index) +
                  o->objectName());
  }
  return names.join(u'/');
}

bool InsideFileDialog(const QWidget* widget) {
  for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<const QFileDialog*>(w)) return true;
  return false;
}

// Every text the window shows or can show: captions, entries, titles, tooltips, file
// types, status panels (the clock left out) and the about box's information text.
Texts TextsOf(TMainForm& form) {
  Texts texts;
  const auto add = [&](const QObject* o, const QString& what, const QString& text) {
    if (!text.isEmpty()) texts[PlaceOf(o, &form) + u' ' + what] = text;
  };
  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (InsideFileDialog(w)) continue;
    if (w->isWindow()) add(w, QStringLiteral("title"), w->windowTitle());
    if (auto* dialog = qobject_cast<QFileDialog*>(w))
      for (int i = 0; i < dialog->nameFilters().size(); ++i)
        add(w, QStringLiteral("type %1").arg(i), dialog->nameFilters().at(i));
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("text"), label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      add(w, QStringLiteral("text"), button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("title"), group->title());
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i)
        add(w, QStringLiteral("tab %1").arg(i), tabs->tabText(i));
    if (w != form.StatusBar->Panel(0)) add(w, QStringLiteral("tooltip"), w->toolTip());
  }
  for (QAction* action : form.findChildren<QAction*>())
    if (!action->isSeparator()) add(action, QStringLiteral("entry"), action->text());
  texts.erase(PlaceOf(form.StatusBar->Panel(0), &form) + QStringLiteral(" text"));
  const QStringList lines = FromCp936(form.AboutBox->Memo->Text()).split(QStringLiteral("\r\n"));
  for (int i = 0; i < lines.size(); ++i)
    add(form.AboutBox->Memo, QStringLiteral("line %1").arg(i), lines[i]);
  return texts;
}

// The Chinese text `chinese` as the catalogue translates it: a listed text whole, or
// with its placeholders filled as in `chinese`, or followed by a number (the status
// panels). Every way it can be read; none for a text that is not listed.
QStringList Translations(const TsCatalogue& catalogue, const QString& chinese) {
  QStringList found;
  for (const auto& [key, message] : catalogue) {
    // Each placeholder stands for any text, the same text where it comes again.
    QString pattern;
    std::set<QChar> seen;
    const QStringList parts = key.second.split(u'%');
    pattern += QRegularExpression::escape(parts.front());
    for (qsizetype i = 1; i < parts.size(); ++i) {
      const QString& part = parts[i];
      if (part.isEmpty() || !part.front().isDigit()) {
        pattern += QRegularExpression::escape(u'%' + part);
        continue;
      }
      const QChar n = part.front();
      pattern += seen.insert(n).second ? QStringLiteral("(?<p%1>.*)").arg(n)
                                       : QStringLiteral("\\k<p%1>").arg(n);
      pattern += QRegularExpression::escape(part.mid(1));
    }
    const QRegularExpressionMatch match =
        QRegularExpression(
            QRegularExpression::anchoredPattern(pattern + QStringLiteral("(?<tail>-?\\d*)")))
            .match(chinese);
    if (!match.hasMatch()) continue;
    QString english = message.translation;
    for (int n = 1; n <= 9; ++n)
      english.replace(QStringLiteral("%%1").arg(n), match.captured(QStringLiteral("p%1").arg(n)));
    found << english + match.captured(QStringLiteral("tail"));
  }
  return found;
}

bool HasChinese(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

class EnglishWindowTest : public MainFormTest {
 protected:
#ifdef TARSIMO_ON_XVFB
  void SetUp() override {
    SKIP_UNLESS_XVFB();
  }
#endif

  void StartIn(bool english) {
    form.reset();
    if (english) AddSettings("[Tarsimo]\r\nLanguage=en\r\n");
    Start();
    form->Timer_WatchStateTimer();  // the version panel
    // The dialogs laid out at their first size.
    for (QWidget* dialog :
         {static_cast<QWidget*>(form->AboutBox), static_cast<QWidget*>(form->FindDialog1)}) {
      dialog->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
  }

  // Every label, button and check box of `top` with more text than room.
  static QStringList CutTexts(QWidget* top) {
    QStringList cut;
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(top) || InsideFileDialog(w) || w->window() != top) continue;
      const QFontMetrics metrics(w->font());
      QString text;
      int room = 0;
      int needed = 0;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty()) continue;
        text = label->text();
        room = label->contentsRect().width();
        needed = metrics.horizontalAdvance(QString(text).remove(u'&'));
      } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* box = static_cast<QAbstractButton*>(w);
        text = box->text();
        room = box->width();
        needed = box->sizeHint().width();
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        text = button->text();
        room = button->width() - 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        needed = metrics.horizontalAdvance(QString(text).remove(u'&'));
      } else {
        continue;
      }
      if (needed > room)
        cut << QStringLiteral("%1 \"%2\": %3 px for %4 px")
                   .arg(w->objectName(), text)
                   .arg(room)
                   .arg(needed);
    }
    return cut;
  }
};

TEST_F(EnglishWindowTest, EveryTextIsTheEnglishOfTheChineseInItsPlaceAndIsPainted) {
  QString error;
  const TsCatalogue catalogue = ReadTs(kEnglish, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  StartIn(false);
  const Texts chinese = TextsOf(*form);
  const QImage chinesePicture = form->grab().toImage();
  StartIn(true);
  const Texts english = TextsOf(*form);
  const QImage englishPicture = form->grab().toImage();

  ASSERT_GT(chinese.size(), 100u);
  int translated = 0;
  for (const auto& [place, text] : chinese) {
    SCOPED_TRACE(place.toStdString() + ": " + text.toStdString());
    const auto shown = english.find(place);
    ASSERT_NE(shown, english.end()) << "missing in the English window";
    const QStringList wanted = Translations(catalogue, text);
    if (wanted.isEmpty()) {
      EXPECT_FALSE(HasChinese(text)) << "a Chinese text that is not translated";
      EXPECT_EQ(shown->second.toStdString(), text.toStdString());
      continue;
    }
    EXPECT_TRUE(wanted.contains(shown->second))
        << "shown: " << shown->second.toStdString()
        << "; translations: " << wanted.join(QStringLiteral(" | ")).toStdString();
    if (shown->second != text) ++translated;
  }
  EXPECT_GT(translated, 50);  // the texts were found at all
  EXPECT_EQ(english.size(), chinese.size());

  // The pictures differ wherever a control of the window shows another text.
  ASSERT_EQ(englishPicture.size(), chinesePicture.size());
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (w->window() != form.get() || !w->isVisible()) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (text.isEmpty() || !chinese.count(PlaceOf(w, form.get()) + QStringLiteral(" text")))
      continue;
    if (chinese.at(PlaceOf(w, form.get()) + QStringLiteral(" text")) == text) continue;
    const QRect area(w->mapTo(form.get(), QPoint(0, 0)), w->size());
    EXPECT_NE(englishPicture.copy(area), chinesePicture.copy(area))
        << w->objectName().toStdString();
  }
}

// 帮助 → 语言 / Language: the choice is stored only once made, says that it applies at
// the next start, and does.
TEST_F(EnglishWindowTest, TheChosenLanguageIsStoredAndAppliesAtTheNextStart) {
  Start();
  const auto entry = [&](const char* name) {
    return form->MainMenu1->findChild<QAction*>(QString::fromLatin1(name));
  };
  ASSERT_NE(entry("LanguageEnglish"), nullptr);
  EXPECT_TRUE(entry("LanguageChinese")->isChecked());
  {
    ModalWatcher watcher;
    entry("LanguageEnglish")->trigger();
    EXPECT_EQ(watcher.Texts(), QStringList{QStringLiteral("界面语言将在下次启动时改变。")});
  }
  EXPECT_EQ(form->Btn_Send->text(), QStringLiteral("手动发送"));  // until the next start
  form->close();
  EXPECT_TRUE(SettingsText().contains("[Tarsimo]\r\nLanguage=en\r\n"));

  Start();
  EXPECT_EQ(form->Btn_Send->text(), QStringLiteral("Send"));
  EXPECT_TRUE(entry("LanguageEnglish")->isChecked());
  {
    ModalWatcher watcher;
    entry("LanguageChinese")->trigger();
    EXPECT_EQ(watcher.Texts(),
              QStringList{
                  QStringLiteral("The interface language changes the next time Tarsimo starts.")});
  }
  form->close();
  Start();
  EXPECT_EQ(form->Btn_Send->text(), QStringLiteral("手动发送"));
  form->close();
  EXPECT_TRUE(SettingsText().contains("[Tarsimo]\r\nLanguage=zh\r\n"));
}

TEST_F(EnglishWindowTest, NoTextIsCutInEitherLanguage) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Chinese");
    StartIn(english);
    for (QWidget* top : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(form->AboutBox),
                         static_cast<QWidget*>(form->FindDialog1)}) {
      const QStringList cut = CutTexts(top);
      EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    // The counters at their largest still fit their panels.
    for (const int panel : {1, 2}) {
      QLabel* label = form->StatusBar->Panel(panel);
      const QString prefix = label->text().chopped(1);  // "…：0" less its 0
      const int needed = QFontMetrics(label->font()).horizontalAdvance(prefix + "-2147483648");
      EXPECT_LE(needed, label->contentsRect().width()) << label->text().toStdString();
    }
    // The about box's information text fits its page whole.
    form->AboutBox->PageControl1->setCurrentIndex(1);
    textedit::ByteTextEdit* memo = form->AboutBox->Memo;
    ASSERT_TRUE(WaitUntil([&] { return memo->isVisible() && memo->VisibleRowCount() > 1; }));
    // All but the empty row after the last line break show.
    EXPECT_LE(memo->RowCount(), static_cast<std::uint64_t>(memo->VisibleRowCount()) + 1);
  }
}

}  // namespace
}  // namespace tarsimo::app::testing
