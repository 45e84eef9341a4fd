/*
 * Turns a Rich Text Format document into plain text in one forward pass. LooksLikeRtf decides
 * whether the input is taken at all; after that, damaged or cut-off input still yields the text
 * read so far. Each step consumes at least one byte: braces save and restore the group state,
 * control words change that state or emit a character, and other bytes go to the sink with the
 * code page of the current font. Text comes out only while the group's destination is the body.
 */
#include "textedit/rtf/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtf_control_words.h"
#include "rtf_text_sink.h"
#include "textedit/rtf/code_page.h"

namespace tarsimo::textedit {

namespace {

using rtf::kCodePage936;
using rtf::Word;
using rtf::WordAction;

// Both kFontTable and kSkip suppress text, but in a font table the font words are still read.
enum class Destination : std::uint8_t { kText, kFontTable, kSkip };

// Copied whole when a group opens and dropped when it closes, so a change inside a group ends with
// it.
struct GroupState {
  Destination destination = Destination::kText;
  int fallbackLength = 1;  // \ucN
  int font = -1;           // -1: the document's default font
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool IsLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// One pass over a document: follows its groups and control words and hands the
// text of the body to the sink.
class Reader {
 public:
  // Keeps a view, so the document must outlive the reader.
  Reader(std::string_view in, Encoding target) : in_(in), sink_(target) {}

  // Begins at the outermost brace. A refusal from goOn also returns the text so far, so the caller
  // has to remember that it refused. One long word or binary block can make the distance between
  // questions larger than kRtfAskEvery.
  std::string Run(std::size_t start, const RtfGoOn& goOn) {
    pos_ = start;
    std::size_t nextAsk = pos_ + kRtfAskEvery;
    while (pos_ < in_.size() && !done_) {
      Step();
      if (goOn && pos_ >= nextAsk) {
        if (!goOn(pos_)) break;
        nextAsk = pos_ + kRtfAskEvery;
      }
    }
    return sink_.Take();
  }

 private:
  static constexpr std::size_t kMaxStoredDepth = 1'000'000;
  static constexpr int kMaxFallbackLength = 1'000'000;

  struct FontCodePage {
    // In both fields 0 means that no code page is given.
    int fromCharset = 0;
    int cpg = 0;
  };

  GroupState& State() { return stack_.back(); }
  bool InText() const { return !stack_.empty() && stack_.back().destination == Destination::kText; }

  void Step() {
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      OpenGroup();
    } else if (c == '}') {
      ++pos_;
      CloseGroup();
    } else if (c == '\\') {
      ++pos_;
      Control();
    } else if (IsLineEnd(c)) {
      ++pos_;
    } else {
      ++pos_;
      if (SkipsFallback()) return;
      if (InText()) sink_.Bytes(CurrentCodePage(), c);
    }
  }

  void OpenGroup() {
    // A brace ends the fallback text, even with characters still to skip.
    fallbackLeft_ = 0;
    // Bounds the memory that a long run of braces can take: deeper groups are merely counted and
    // work on the innermost stored state.
    if (stack_.size() >= kMaxStoredDepth) {
      ++excessDepth_;
      return;
    }
    if (stack_.empty()) {
      stack_.emplace_back();
    } else {
      stack_.push_back(stack_.back());
    }
  }

  void CloseGroup() {
    fallbackLeft_ = 0;
    if (excessDepth_ > 0) {
      --excessDepth_;
      return;
    }
    if (!stack_.empty()) stack_.pop_back();
    // Whatever follows the last closing brace is not read.
    if (stack_.empty()) done_ = true;  // the outermost group ends the document
  }

  // A character of the fallback text after \uN is skipped.
  bool SkipsFallback() {
    if (fallbackLeft_ <= 0) return false;
    --fallbackLeft_;
    return true;
  }

  void Control() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (IsLetter(c)) {
      ControlWord();
      return;
    }
    ++pos_;
    if (c == '\'') {
      int value = 0;
      int digits = 0;
      // Takes up to two hex digits: \'d6 is 13 * 16 + 6 = 214, while \'4x gives 4 and leaves the x
      // as text.
      while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
        value = value * 16 + HexValue(in_[pos_]);
        ++pos_;
        ++digits;
      }
      if (digits == 0 || SkipsFallback()) return;
      if (InText()) sink_.Bytes(CurrentCodePage(), static_cast<char>(value));
      return;
    }
    if (SkipsFallback()) return;
    if (c == '*') {
      // Holds until the group closes, even if a destination the reader knows comes next.
      if (!stack_.empty()) State().destination = Destination::kSkip;
      return;
    }
    if (!InText()) return;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        sink_.Ascii(c);
        break;
      case '~':
        sink_.Ascii(' ');
        break;
      case '_':
        sink_.Ascii('-');
        break;
      // For a CR LF after the backslash, the CR makes the break and Step drops the LF, so there is
      // one break.
      case '\r':
      case '\n':
        sink_.ParagraphBreak();
        break;
      default:
        break;  // \- optional hyphen, \| \: and unknown symbols: nothing
    }
  }

  void ControlWord() {
    const std::size_t nameStart = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_]))
      ++pos_;
    const std::string_view name = in_.substr(nameStart, pos_ - nameStart);
    bool hasParameter = false;
    bool negative = false;
    long long value = 0;
    // A minus with no digit after it is text: \par-x breaks the paragraph and prints "-x".
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParameter = true;
      // Capping at each digit keeps the product within long long and the result, negated or not,
      // within int.
      value = std::min<long long>(value * 10 + (in_[pos_] - '0'), INT_MAX);
      ++pos_;
    }
    // One space ends the word and is swallowed; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    const int parameter = static_cast<int>(negative ? -value : value);

    const WordAction* action = rtf::FindControlWord(name);
    if (action == nullptr) {
      SkipsFallback();
      return;
    }
    // Handled before the fallback and destination checks, because unskipped binary bytes would be
    // read as braces and control words.
    if (action->word == Word::kBin) {
      // Binary data follows whatever the destination; it counts as one character.
      const std::size_t length = parameter > 0 ? static_cast<std::size_t>(parameter) : 0;
      pos_ += std::min(length, in_.size() - pos_);
      SkipsFallback();
      return;
    }
    if (SkipsFallback()) return;
    Apply(*action, hasParameter, parameter);
  }

  // Works in three stages: words obeyed in any destination, then the font words of a font table,
  // then words that count in body text alone.
  void Apply(const WordAction& action, bool hasParameter, int parameter) {
    if (stack_.empty()) return;
    GroupState& state = State();
    switch (action.word) {
      case Word::kAnsi:
        return;
      case Word::kMac:
        return DefaultCodePage(10000);
      case Word::kPc:
        return DefaultCodePage(437);
      case Word::kPca:
        return DefaultCodePage(850);
      case Word::kAnsiCpg:
        if (parameter > 0) {
          documentCodePage_ = parameter;
          codePageDeclared_ = true;
        }
        return;
      case Word::kDeff:
        defaultFont_ = parameter;
        return;
      case Word::kUc:
        state.fallbackLength = std::clamp(parameter, 0, kMaxFallbackLength);
        return;
      case Word::kFontTable:
        if (state.destination == Destination::kText) state.destination = Destination::kFontTable;
        return;
      case Word::kSkipDestination:
        state.destination = Destination::kSkip;
        return;
      default:
        break;
    }
    if (state.destination == Destination::kFontTable) {
      // Selects the entry that the \fcharset and \cpg after it fill in, so \f has to come first.
      if (action.word == Word::kF) fontBeingDefined_ = parameter;
      if (action.word == Word::kFCharset)
        fonts_[fontBeingDefined_].fromCharset = rtf::CodePageOfCharset(parameter);
      if (action.word == Word::kCpg && parameter > 0) fonts_[fontBeingDefined_].cpg = parameter;
      return;
    }
    if (state.destination != Destination::kText) return;
    switch (action.word) {
      case Word::kF:
        state.font = hasParameter ? parameter : -1;
        return;
      case Word::kPlain:
        state.font = -1;
        return;
      case Word::kU:
        if (!hasParameter) return;
        // Both signed and unsigned spellings are taken: -10179 and 55357 give the same unit,
        // 0xD83D.
        if (parameter < -32768 || parameter > 65535) {
          sink_.Ascii('?');  // no character of 16 bits
        } else {
          sink_.Utf16(static_cast<char16_t>(static_cast<unsigned>(parameter) & 0xFFFFU));
        }
        // Set after the character is out, also when that was "?", so the fallback never appears
        // beside it.
        fallbackLeft_ = state.fallbackLength;
        return;
      case Word::kPar:
        return sink_.ParagraphBreak();
      case Word::kLine:
        return sink_.LineBreak();
      case Word::kTab:
        return sink_.Ascii('\t');
      case Word::kCell:
        return sink_.CellBreak();
      case Word::kRow:
        return sink_.RowEnd();
      case Word::kSpace:
        return sink_.Ascii(' ');
      case Word::kChar:
        return sink_.Utf16(action.character);
      default:
        return;
    }
  }

  void DefaultCodePage(int codePage) {
    // An \ansicpg wins over \mac, \pc and \pca whichever comes first.
    if (!codePageDeclared_) documentCodePage_ = codePage;
  }

  // The font's \cpg goes before its character set, and that before the document's code page:
  // \fcharset204 gives 1251, while \fcharset1 gives 0 and falls through. Needs an open group,
  // which InText has checked for its callers.
  int CurrentCodePage() const {
    const int font = stack_.back().font >= 0 ? stack_.back().font : defaultFont_;
    if (const auto it = fonts_.find(font); it != fonts_.end()) {
      if (it->second.cpg > 0) return it->second.cpg;
      if (it->second.fromCharset > 0) return it->second.fromCharset;
    }
    return documentCodePage_;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool done_ = false;
  std::vector<GroupState> stack_;
  std::size_t excessDepth_ = 0;
  int fallbackLeft_ = 0;
  int documentCodePage_ = kCodePage936;
  bool codePageDeclared_ = false;
  int defaultFont_ = 0;
  int fontBeingDefined_ = 0;
  std::unordered_map<int, FontCodePage> fonts_;
  rtf::TextSink sink_;
};

std::size_t SkipWhiteSpace(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || IsLineEnd(bytes[i])))
    ++i;
  return i;
}

}  // namespace

bool LooksLikeRtf(std::string_view bytes) {
  const std::size_t start = SkipWhiteSpace(bytes);
  const std::string_view head = bytes.substr(start);
  if (!head.starts_with("{\\rtf")) return false;
  // Another letter would make it a different word: {\rtf1 passes, {\rtfx does not. Input that ends
  // after these 5 characters has no sixth to test.
  return head.size() == 5 || !IsLetter(head[5]);
}

std::optional<std::string> ReadRtf(std::string_view document, const RtfGoOn& goOn,
                                   Encoding target) {
  if (!LooksLikeRtf(document)) return std::nullopt;
  Reader reader(document, target);
  // Starts past the same white space LooksLikeRtf skipped, yet positions given to goOn count from
  // the document's first byte.
  return reader.Run(SkipWhiteSpace(document), goOn);
}

}  // namespace tarsimo::textedit
