/*
 * Words the failures of a network serial port as advice in the user's language. The functions
 * convert their std::string arguments to QString, put them into a translated text and return the
 * result as UTF-8, keeping no state between calls. For a line setting the server did not take, the
 * command number first selects the setting's name and the way its values are shown, so the asked
 * and the answered value read alike.
 */
#include "net_hints.h"

#include <QCoreApplication>
#include <QString>

#include "port/com_port_option.h"

namespace tarsimo::port {
namespace {

// The translation context of the hints.
class NetHints {
  Q_DECLARE_TR_FUNCTIONS(tarsimo::port::NetHints)
};

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

std::string u(const QString& s) {
  return s.toStdString();
}

// Any command without a case of its own, kSetStopSize included, is named as the stop bits, so a
// new command needs its own case here.
QString settingName(std::uint8_t command) {
  switch (command) {
    case rfc2217::kSetBaudRate:
      return NetHints::tr("波特率");
    case rfc2217::kSetDataSize:
      return NetHints::tr("数据位");
    case rfc2217::kSetParity:
      return NetHints::tr("校验位");
    case rfc2217::kSetControl:
      return NetHints::tr("流控");
    default:
      return NetHints::tr("停止位");
  }
}

// A value as the port box names it: parity by its entry, stop size 3 as 1.5.
QString settingValue(std::uint8_t command, std::uint32_t value) {
  if (command == rfc2217::kSetParity) {
    // The value is the index: 3 gives "pEven". The bound keeps a server's answer such as 6 from
    // reading past the array; it shows as "?", as 0 does.
    static const char* const names[] = {"?", "pNone", "pOdd", "pEven", "pMark", "pSpace"};
    return QString::fromLatin1(value <= 5 ? names[value] : names[0]);
  }
  if (command == rfc2217::kSetStopSize && value == 3) return QStringLiteral("1.5");
  // A control value outside these three falls through and is shown as its plain number.
  if (command == rfc2217::kSetControl) {
    if (value == rfc2217::kHardwareFlowControl) return QStringLiteral("RTS/CTS");
    if (value == rfc2217::kXonXoffFlowControl) return QStringLiteral("XON/XOFF");
    if (value == rfc2217::kNoFlowControl) return NetHints::tr("无");
  }
  return QString::number(value);
}

}  // namespace

std::string MalformedAddressHint(const std::string& address) {
  // The context is spelled out here and must stay equal to the one NetHints declares, or the
  // translation is not found.
  return u(QCoreApplication::translate(
               "tarsimo::port::NetHints",
               "网络端口地址 %1 格式不对，应为 rfc2217://主机:端口 或 tcp://主机:端口。")
               .arg(q(address)));
}

std::string UnknownHostHint(const std::string& address) {
  return u(QCoreApplication::translate("tarsimo::port::NetHints", "找不到网络端口 %1 的主机。")
               .arg(q(address)));
}

std::string RefusedHint(const std::string& address) {
  return u(QCoreApplication::translate("tarsimo::port::NetHints",
                                       "网络端口 %1 拒绝了连接（服务器未运行或端口号不对）。")
               .arg(q(address)));
}

std::string TimedOutHint(const std::string& address) {
  return u(
      QCoreApplication::translate("tarsimo::port::NetHints", "网络端口 %1 在 %2 秒内没有应答。")
          .arg(q(address))
          .arg(kNetOpenSeconds));
}

std::string ClosedByServerHint(const std::string& address) {
  return u(QCoreApplication::translate("tarsimo::port::NetHints",
                                       "网络端口 %1 的服务器关闭了连接（端口可能正被别人使用）。")
               .arg(q(address)));
}

std::string NotSerialServerHint(const std::string& address) {
  return u(QCoreApplication::translate("tarsimo::port::NetHints",
                                       "%1 不接受 RFC 2217 串口控制；只传字节请用 tcp:// 地址。")
               .arg(q(address)));
}

std::string NetworkErrorHint(const std::string& address, const std::string& error) {
  return u(QCoreApplication::translate("tarsimo::port::NetHints", "网络端口 %1：%2")
               .arg(q(address), q(error)));
}

std::string SettingRefusedHint(const std::string& address, std::uint8_t command,
                               std::uint32_t asked, const std::uint32_t* got) {
  // A null got means there is no answered value to show, so the shorter text is used and got is
  // not dereferenced.
  if (got == nullptr)
    return u(QCoreApplication::translate("tarsimo::port::NetHints", "网络端口 %1 不接受%2 %3。")
                 .arg(q(address), settingName(command), settingValue(command, asked)));
  // One arg() call with several strings fills the places in a single pass, so a "%2" inside the
  // address is not taken for a place.
  return u(
      QCoreApplication::translate("tarsimo::port::NetHints", "网络端口 %1 不接受%2 %3，答复为 %4。")
          .arg(q(address), settingName(command), settingValue(command, asked),
               settingValue(command, *got)));
}

}  // namespace tarsimo::port
