#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/com_port_option.h"

namespace tarsimo::port::rfc2217 {
namespace {

using telnet::kComPortOption;

std::string answer(std::uint8_t command, const std::string& value) {
  return telnet::Subnegotiation(kComPortOption, static_cast<char>(command + kServerOffset) + value);
}
std::string byte(std::uint8_t v) {
  return std::string(1, static_cast<char>(v));
}

// A client started with the settings, the server's DO already answered. `sent`
// holds what the client sent in reply to it.
struct Started {
  explicit Started(const LineSettings& settings) {
    client.Start(settings);
    sent = feed(telnet::Negotiation(telnet::kDo, kComPortOption));
  }
  std::string feed(const std::string& wire, std::string* data = nullptr) {
    std::string out(wire.size(), '\0'), reply;
    out.resize(client.Receive(wire.data(), wire.size(), out.data(), &reply));
    if (data) *data += out;
    return reply;
  }
  Client client;
  std::string sent;
};

std::string answersTo(const LineSettings& s) {
  const std::string baud{static_cast<char>(s.baud >> 24), static_cast<char>(s.baud >> 16),
                         static_cast<char>(s.baud >> 8), static_cast<char>(s.baud)};
  return answer(kSetBaudRate, baud) + answer(kSetDataSize, byte(s.dataBits)) +
         answer(kSetParity, byte(WireParity(s.parity))) +
         answer(kSetStopSize, byte(WireStopSize(s))) +
         answer(kSetControl, byte(s.hardwareFlow ? kHardwareFlowControl : kNoFlowControl));
}

TEST(ComPortOption, SettingsGoOutOnceTheServerAgrees) {
  Client client;
  const std::string start = client.Start({115200, 7, 2, 2});
  EXPECT_NE(start.find(telnet::Negotiation(telnet::kWill, kComPortOption)), std::string::npos);
  EXPECT_NE(start.find(telnet::Negotiation(telnet::kDo, telnet::kBinary)), std::string::npos);
  EXPECT_NE(start.find(telnet::Negotiation(telnet::kWill, telnet::kBinary)), std::string::npos);
  EXPECT_FALSE(client.SettingsSent());

  Started s({115200, 7, 2, 2});
  EXPECT_TRUE(s.client.SettingsSent());
  // In order: rate (115200 = 00 01 C2 00), data bits, even parity (3), two stop
  // bits, no flow control, DTR and RTS raised, every input line told, purge both.
  const std::string expected =
      CommandBytes(kSetBaudRate, std::string("\x00\x01\xc2\x00", 4)) +
      CommandBytes(kSetDataSize, byte(7)) + CommandBytes(kSetParity, byte(3)) +
      CommandBytes(kSetStopSize, byte(2)) + ControlBytes(kNoFlowControl) + ControlBytes(kDtrOn) +
      ControlBytes(kRtsOn) + CommandBytes(kSetModemStateMask, byte(0xff)) +
      CommandBytes(kPurgeData, byte(kPurgeBoth));
  EXPECT_EQ(s.sent, expected);
  EXPECT_EQ(s.feed(telnet::Negotiation(telnet::kDo, kComPortOption)), "");  // not again

  // RTS/CTS flow control asked for: the server drives RTS, raised at the opening.
  LineSettings flow{9600, 8, 0, 1, true};
  flow.rts = false;
  flow.dtr = false;
  Started f(flow);
  EXPECT_NE(f.sent.find(ControlBytes(kHardwareFlowControl) + ControlBytes(kDtrOff) +
                        ControlBytes(kRtsOn)),
            std::string::npos);
}

TEST(ComPortOption, WireValuesOfParityAndStopBits) {
  EXPECT_EQ(WireParity(0), 1);  // none
  EXPECT_EQ(WireParity(1), 2);  // odd
  EXPECT_EQ(WireParity(2), 3);  // even
  EXPECT_EQ(WireParity(3), 4);  // mark
  EXPECT_EQ(WireParity(4), 5);  // space
  EXPECT_EQ(WireStopSize({9600, 8, 0, 1}), 1);
  EXPECT_EQ(WireStopSize({9600, 8, 0, 2}), 2);
  EXPECT_EQ(WireStopSize({9600, 5, 0, 1}), 2);  // the line uses 1.5
}

TEST(ComPortOption, AnswersSettleTheOpening) {
  const LineSettings asked{57600, 8, 1, 1};
  {
    Started s(asked);
    s.feed(answersTo(asked));
    EXPECT_TRUE(s.client.SettingsAnswered());
    EXPECT_FALSE(s.client.FirstRefusal());
  }
  {  // another rate answered: refused, with what the server took
    Started s(asked);
    s.feed(answersTo({9600, 8, 1, 1}));
    ASSERT_TRUE(s.client.FirstRefusal());
    EXPECT_EQ(s.client.FirstRefusal()->command, kSetBaudRate);
    EXPECT_EQ(s.client.FirstRefusal()->asked, 57600u);
    EXPECT_EQ(s.client.FirstRefusal()->got, 9600u);
  }
  {  // RTS/CTS flow control answered with none: refused
    LineSettings flow = asked;
    flow.hardwareFlow = true;
    Started s(flow);
    s.feed(answersTo(asked));
    ASSERT_TRUE(s.client.FirstRefusal());
    EXPECT_EQ(s.client.FirstRefusal()->command, kSetControl);
    EXPECT_EQ(s.client.FirstRefusal()->asked, kHardwareFlowControl);
    EXPECT_EQ(s.client.FirstRefusal()->got, kNoFlowControl);
  }
  {  // only the first answer to SET-CONTROL is the flow control's
    Started s(asked);
    s.feed(answersTo(asked) + answer(kSetControl, byte(kDtrOn)));
    EXPECT_FALSE(s.client.FirstRefusal());
  }
  {  // data bits unanswered, the purge answered
    Started s(asked);
    s.feed(answer(kSetBaudRate, std::string("\x00\x00\xe1\x00", 4)) + answer(kSetParity, byte(2)) +
           answer(kSetStopSize, byte(1)) + answer(kPurgeData, byte(kPurgeBoth)));
    EXPECT_FALSE(s.client.SettingsAnswered());
    EXPECT_TRUE(s.client.PurgeAnswered());
    ASSERT_TRUE(s.client.FirstRefusal());
    EXPECT_EQ(s.client.FirstRefusal()->command, kSetDataSize);
    EXPECT_FALSE(s.client.FirstRefusal()->got);
  }
}

TEST(ComPortOption, ARateWithAnIacByteGoesEscapedBothWays) {
  const LineSettings asked{0x1ff, 8, 0, 1};  // 00 00 01 FF
  Started s(asked);
  EXPECT_EQ(s.sent.substr(0, 10), std::string("\xff\xfa\x2c\x01\x00\x00\x01\xff\xff\xff", 10));
  s.feed(answersTo(asked));
  EXPECT_FALSE(s.client.FirstRefusal());
}

TEST(ComPortOption, NegotiationAgreesToWhatItWantsAndAnswersOnce) {
  Started s({9600, 8, 0, 1});
  // The client asked for these itself: the server's agreement needs no answer.
  EXPECT_EQ(s.feed(telnet::Negotiation(telnet::kDo, telnet::kBinary) +
                   telnet::Negotiation(telnet::kWill, telnet::kBinary) +
                   telnet::Negotiation(telnet::kWill, telnet::kSuppressGoAhead)),
            "");
  // Echo by the server is declined, once.
  EXPECT_EQ(s.feed(telnet::Negotiation(telnet::kWill, 1)), telnet::Negotiation(telnet::kDont, 1));
  EXPECT_EQ(s.feed(telnet::Negotiation(telnet::kWill, 1)), "");
  // The client is no COM-PORT-OPTION server, and does no terminal type.
  EXPECT_EQ(
      s.feed(telnet::Negotiation(telnet::kWill, kComPortOption) +
             telnet::Negotiation(telnet::kDo, 24)),
      telnet::Negotiation(telnet::kDont, kComPortOption) + telnet::Negotiation(telnet::kWont, 24));
  EXPECT_FALSE(s.client.OptionDeclined());
  s.feed(telnet::Negotiation(telnet::kDont, kComPortOption));
  EXPECT_TRUE(s.client.OptionDeclined());
}

TEST(ComPortOption, ModemStateNoticesAndDataInterleave) {
  Started s({9600, 8, 0, 1});
  EXPECT_FALSE(s.client.ModemState());
  std::string data;
  s.feed("x\xff\xff" + answer(kNotifyModemState, byte(kCts | kDcd | 0x01)) + "y", &data);
  EXPECT_EQ(data, "x\xffy");
  EXPECT_EQ(s.client.ModemState(), kCts | kDcd | 0x01);
  s.feed(answer(kNotifyModemState, byte(kCts | kDcd | 0x01)));
  EXPECT_EQ(s.client.ModemNotices(), 2u);
}

}  // namespace
}  // namespace tarsimo::port::rfc2217
