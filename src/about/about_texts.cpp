#include "about_texts.h"

namespace tarsimo::about {

QString VersionText() {
  return QStringLiteral("版本号：V1.18");
}

QString PublisherText() {
  return QStringLiteral("Tarsimo 项目主页：tarsimo.org");
}

QString LicenceText() {
  return QStringLiteral("本软件可免费使用、复制和分发，不提供任何担保。");
}

QStringList InformationLines() {
  return {
      QStringLiteral("本软件由 Tarsimo 项目组编写"),
      QStringLiteral("所在地：中国"),
      QStringLiteral("即时通讯群号：11800118"),
      QStringLiteral("主页：https://tarsimo.org/"),
      QStringLiteral("电子邮件：team@tarsimo.org"),
      QStringLiteral("软件版本升级记录:"),
      QStringLiteral("1.10:增加窗口定位记忆功能；保存相应设置 ；"),
      QStringLiteral("1.12:消除累加显示时的闪烁感"),
      QStringLiteral("1.14:也是为了消除累加显示时的闪烁感，原来用memo,改为richedit；"),
      QStringLiteral("1.16:增加了ctrl+F,F3键组合使用，搜索字符串功能;"),
      QStringLiteral("1.18:调整发送较大数据量时的异常问题。"),
      QStringLiteral("相关组件可以到本程序支持者主页下载。"),
  };
}

}  // namespace tarsimo::about
