/*
 * Checks two functions side by side: one tells whether a text is meant as a network address, the
 * other takes it apart or gives nothing. The tests cover three outcomes: both accept the text,
 * only the first does, or neither does.
 */
#include <gtest/gtest.h>

#include "port/net_address.h"

namespace tarsimo::port {
namespace {

TEST(NetAddress, WellFormedAddressesGiveSchemeHostAndPort) {
  struct Case {
    const char* text;
    NetScheme scheme;
    const char* host;
    std::uint16_t port;
  };
  // The scheme's case does not matter, an IPv6 host loses its brackets, and a lone slash may
  // follow the port.
  for (const Case& c : {
           Case{"rfc2217://127.0.0.1:2217", NetScheme::Rfc2217, "127.0.0.1", 2217},
           Case{"RFC2217://rack-3.lab.example:7001", NetScheme::Rfc2217, "rack-3.lab.example",
                7001},
           Case{"tcp://[::1]:65535", NetScheme::RawTcp, "::1", 65535},
           Case{"Tcp://board_7:1/", NetScheme::RawTcp, "board_7", 1},
       }) {
    SCOPED_TRACE(c.text);
    const std::optional<NetAddress> a = ParseNetAddress(c.text);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->scheme, c.scheme);
    EXPECT_EQ(a->host, c.host);
    EXPECT_EQ(a->port, c.port);
    EXPECT_TRUE(LooksLikeNetAddress(c.text));
  }
}

TEST(NetAddress, MalformedAddressesAreMeantAsAddressesButGiveNothing) {
  // Ports 0 and 65536 lie just outside the range.
  for (const char* text :
       {"tcp://", "tcp://host", "tcp://host:", "tcp://:7000", "tcp://host:0", "tcp://host:65536",
        "tcp://host:70x", "tcp://host:+80", "rfc2217://ho st:7000", "rfc2217://[::1:7000",
        "rfc2217://[]:7000", "tcp://host:7000/path", "tcp://user@host:7000"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(LooksLikeNetAddress(text));
    EXPECT_FALSE(ParseNetAddress(text));
  }
}

TEST(NetAddress, DevicePathsAreNoAddresses) {
  // "tcp:/host:1" fails for want of its second slash.
  for (const char* text : {"/dev/ttyUSB0", "", "telnet://host:23", "tcp:/host:1", "COM3"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(LooksLikeNetAddress(text));
    EXPECT_FALSE(ParseNetAddress(text));
  }
}

}  // namespace
}  // namespace tarsimo::port
