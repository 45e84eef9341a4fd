/*
 * Looks up the about box's texts in the installed translations, with the Chinese literal as the
 * key. Each public function goes through Tr at every call, so a translator counts only if it is
 * installed before that call; without a match the Chinese text itself comes back.
 */
#include "about_texts.h"

#include <QCoreApplication>

namespace tarsimo::about {

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup misses and the
// Chinese source shows.
QString Tr(const char* text) {
  return QCoreApplication::translate("tarsimo::about::TAboutBox", text);
}

}  // namespace

QString VersionText() {
  return Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "版本号：V1.18"));
}

QString PublisherText() {
  return Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "Tarsimo 项目主页：tarsimo.org"));
}

QString LicenceText() {
  return Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox",
                              "本软件可免费使用、复制和分发，不提供任何担保。"));
}

QStringList InformationLines() {
  // The marks let lupdate collect the literals, which it cannot follow through Tr's variable; the
  // order here is the order of the lines.
  return {
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "本软件由 Tarsimo 项目组编写")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "所在地：中国")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "即时通讯群号：11800118")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "主页：https://tarsimo.org/")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "电子邮件：team@tarsimo.org")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "软件版本升级记录:")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox",
                           "1.10:增加窗口定位记忆功能；保存相应设置 ；")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "1.12:消除累加显示时的闪烁感")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox",
                           "1.14:也是为了消除累加显示时的闪烁感，原来用memo,改为richedit；")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox",
                           "1.16:增加了ctrl+F,F3键组合使用，搜索字符串功能;")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "1.18:调整发送较大数据量时的异常问题。")),
      Tr(QT_TRANSLATE_NOOP("tarsimo::about::TAboutBox", "相关组件可以到本程序支持者主页下载。")),
  };
}

}  // namespace tarsimo::about
