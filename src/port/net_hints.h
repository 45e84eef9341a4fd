#pragma once
// The line of advice under a network serial port that failed to open, naming its
// address. Texts are UTF-8, through Qt's translation.

#include <cstdint>
#include <string>

namespace tarsimo::port {

// Seconds a network serial port may take to connect and agree its settings.
inline constexpr int kNetOpenSeconds = 5;

std::string MalformedAddressHint(const std::string& address);
std::string UnknownHostHint(const std::string& address);
std::string RefusedHint(const std::string& address);
std::string TimedOutHint(const std::string& address);
std::string ClosedByServerHint(const std::string& address);
std::string NotSerialServerHint(const std::string& address);
std::string NetworkErrorHint(const std::string& address, const std::string& error);
// The server did not take a line setting (an RFC 2217 command number 1 to 4):
// it answered `got`, or nothing when it did not answer.
std::string SettingRefusedHint(const std::string& address, std::uint8_t command,
                               std::uint32_t asked, const std::uint32_t* got);

}  // namespace tarsimo::port
