/*
 * Checks that telnet escaping and decoding give back the same data and pick the commands out of
 * it. Wire bytes are built with the codec's own helpers or by hand, then decoded whole or through
 * decodeInPieces, which cuts them at chosen sizes so that an escape or a command may straddle two
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/telnet_codec.h"

namespace tarsimo::port::telnet {
namespace {

std::string everyByteValue() {
  // Gives 259 bytes; the last four are IACs in a row, since value 255 ends the loop.
  std::string s;
  for (int i = 0; i < 256; ++i)
    s.push_back(static_cast<char>(i));
  s += "\xff\xff\xff";  // runs of IAC
  return s;
}

// Decodes `wire` cut into pieces of `piece` bytes.
std::string decodeInPieces(const std::string& wire, std::size_t piece,
                           std::vector<Command>* commands) {
  // One decoder serves all the pieces, as it must remember an IAC or a command left unfinished by
  // the previous cut.
  Decoder decoder;
  std::string data;
  for (std::size_t at = 0; at < wire.size(); at += piece) {
    const std::size_t n = std::min(piece, wire.size() - at);
    // Room for n bytes is enough because decoding never lengthens its input; the returned count
    // then trims the rest.
    std::string out(n, '\0');
    out.resize(decoder.Decode(wire.data() + at, n, out.data(), commands));
    data += out;
  }
  return data;
}

TEST(TelnetCodec, EveryByteValueSurvivesEscapingWhateverTheCut) {
  const std::string data = everyByteValue();
  std::string wire;
  AppendEscaped(wire, data.data(), data.size());
  EXPECT_EQ(wire.size(), data.size() + 4);  // each IAC doubled, nothing else
  // The doubled IACs fill offsets 255 to 262, so sizes 1 and 2 split the pairs, while 255 cuts
  // just before the first.
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{255}, wire.size()}) {
    SCOPED_TRACE(piece);
    std::vector<Command> commands;
    EXPECT_EQ(decodeInPieces(wire, piece, &commands), data);
    EXPECT_TRUE(commands.empty());
  }
}

TEST(TelnetCodec, DecodesInPlace) {
  const std::string data = everyByteValue();
  // The leading three-byte negotiation yields no data, so output is written behind the input still
  // to be read.
  std::string wire = Negotiation(kWill, kBinary);
  AppendEscaped(wire, data.data(), data.size());
  Decoder decoder;
  std::vector<Command> commands;
  wire.resize(decoder.Decode(wire.data(), wire.size(), wire.data(), &commands));
  EXPECT_EQ(wire, data);
  EXPECT_EQ(commands.size(), 1u);
}

TEST(TelnetCodec, CommandsAreTakenOutOfTheDataStream) {
  // Data, a negotiation, a go-ahead, a subnegotiation whose payload holds an IAC,
  // an unterminated subnegotiation cut short by a negotiation, and data again.
  std::string wire = "ab";
  wire += Negotiation(kDo, kComPortOption);
  wire += "\xff\xf9";  // go-ahead
  wire += "c";
  wire += Subnegotiation(kComPortOption, std::string("\x65\x00\x00\x01\xff", 5));
  // The cut-short payload is dropped without a command, and the WONT that ends it still counts,
  // hence three commands below.
  wire += std::string("\xff\xfa\x2c\x6bzz", 6) + Negotiation(kWont, kSuppressGoAhead);
  wire += "d\xff\xff";
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, wire.size()}) {
    SCOPED_TRACE(piece);
    std::vector<Command> commands;
    EXPECT_EQ(decodeInPieces(wire, piece, &commands), "abcd\xff");
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_FALSE(commands[0].subnegotiation);
    EXPECT_EQ(commands[0].verb, kDo);
    EXPECT_EQ(commands[0].option, kComPortOption);
    EXPECT_TRUE(commands[1].subnegotiation);
    EXPECT_EQ(commands[1].option, kComPortOption);
    EXPECT_EQ(commands[1].payload, std::string("\x65\x00\x00\x01\xff", 5));
    EXPECT_EQ(commands[2].verb, kWont);
    EXPECT_EQ(commands[2].option, kSuppressGoAhead);
  }
}

TEST(TelnetCodec, AnEndlessSubnegotiationKeepsItsBound) {
  // The payload spans many calls; what exceeds the bound is discarded, yet the terminator is still
  // recognised and "ok" comes through as data.
  std::string wire = "\xff\xfa\x2c" + std::string(100000, 'x') + "\xff\xf0" + "ok";
  std::vector<Command> commands;
  EXPECT_EQ(decodeInPieces(wire, 4096, &commands), "ok");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].payload.size(), Decoder::kMaxPayload);
}

}  // namespace
}  // namespace tarsimo::port::telnet
