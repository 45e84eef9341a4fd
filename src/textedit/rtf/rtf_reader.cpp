#include "textedit/rtf/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "textedit/rtf/code_page.h"

namespace tarsimo::textedit {

namespace {

using rtf::kCodePage936;

enum class Destination : std::uint8_t { kText, kFontTable, kSkip };

struct GroupState {
  Destination destination = Destination::kText;
  int fallbackLength = 1;  // \ucN
  int font = -1;           // -1: the document's default font
};

enum class Word : std::uint8_t {
  kRtf,
  kAnsi,
  kMac,
  kPc,
  kPca,
  kAnsiCpg,
  kDeff,
  kUc,
  kU,
  kF,
  kPlain,
  kBin,
  kFCharset,
  kCpg,
  kFontTable,
  kSkipDestination,
  kPar,
  kLine,
  kTab,
  kCell,
  kRow,
  kChar,
  kSpace,
};

struct WordAction {
  Word word;
  char16_t character = 0;  // for kChar
};

const std::unordered_map<std::string_view, WordAction>& Words() {
  static const std::unordered_map<std::string_view, WordAction> words = [] {
    std::unordered_map<std::string_view, WordAction> w = {
        {"rtf", {Word::kRtf}},
        {"ansi", {Word::kAnsi}},
        {"mac", {Word::kMac}},
        {"pc", {Word::kPc}},
        {"pca", {Word::kPca}},
        {"ansicpg", {Word::kAnsiCpg}},
        {"deff", {Word::kDeff}},
        {"uc", {Word::kUc}},
        {"u", {Word::kU}},
        {"f", {Word::kF}},
        {"plain", {Word::kPlain}},
        {"bin", {Word::kBin}},
        {"fcharset", {Word::kFCharset}},
        {"cpg", {Word::kCpg}},
        {"fonttbl", {Word::kFontTable}},
        {"par", {Word::kPar}},
        {"sect", {Word::kPar}},
        {"page", {Word::kPar}},
        {"line", {Word::kLine}},
        {"tab", {Word::kTab}},
        {"cell", {Word::kCell}},
        {"nestcell", {Word::kCell}},
        {"row", {Word::kRow}},
        {"nestrow", {Word::kRow}},
        {"emspace", {Word::kSpace}},
        {"enspace", {Word::kSpace}},
        {"qmspace", {Word::kSpace}},
        {"lquote", {Word::kChar, u'\u2018'}},
        {"rquote", {Word::kChar, u'\u2019'}},
        {"ldblquote", {Word::kChar, u'\u201C'}},
        {"rdblquote", {Word::kChar, u'\u201D'}},
        {"bullet", {Word::kChar, u'\u2022'}},
        {"endash", {Word::kChar, u'\u2013'}},
        {"emdash", {Word::kChar, u'\u2014'}},
    };
    for (const std::string_view name : {"colortbl",
                                        "stylesheet",
                                        "info",
                                        "pict",
                                        "object",
                                        "objdata",
                                        "header",
                                        "headerl",
                                        "headerr",
                                        "headerf",
                                        "footer",
                                        "footerl",
                                        "footerr",
                                        "footerf",
                                        "footnote",
                                        "annotation",
                                        "fldinst",
                                        "xe",
                                        "tc",
                                        "txe",
                                        "rxe",
                                        "listtable",
                                        "listoverridetable",
                                        "revtbl",
                                        "rsidtbl",
                                        "generator",
                                        "themedata",
                                        "colorschememapping",
                                        "latentstyles",
                                        "datastore",
                                        "xmlnstbl",
                                        "nonshppict",
                                        "shpinst",
                                        "pgdsctbl",
                                        "filetbl",
                                        "userprops",
                                        "ftnsep",
                                        "ftnsepc",
                                        "ftncn",
                                        "aftnsep",
                                        "aftnsepc",
                                        "aftncn",
                                        "template",
                                        "private",
                                        "atnid",
                                        "atnauthor",
                                        "bkmkstart",
                                        "bkmkend",
                                        "author",
                                        "operator",
                                        "title",
                                        "subject",
                                        "keywords",
                                        "comment",
                                        "doccomm",
                                        "creatim",
                                        "revtim",
                                        "printim",
                                        "buptim",
                                        "mmathPr",
                                        "passwordhash",
                                        "wgrffmtfilter"}) {
      w.emplace(name, WordAction{Word::kSkipDestination});
    }
    return w;
  }();
  return words;
}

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

// Collects the text: runs of bytes of one code page, Unicode characters, and breaks,
// of which the last paragraph break and a cell break before a row end are dropped.
class TextSink {
 public:
  void Bytes(int codePage, char byte) {
    if (codePage != runCodePage_ || highSurrogate_ != 0 || pending_ != Pending::kNone) Prepare();
    runCodePage_ = codePage;
    if (codePage == kCodePage936) {
      out_.push_back(byte);
      return;
    }
    run_.push_back(byte);
    runHasHighBytes_ = runHasHighBytes_ || static_cast<unsigned char>(byte) >= 0x80;
  }

  // A byte that means the same in every code page (TAB, ASCII symbols).
  void Ascii(char byte) {
    Prepare();
    out_.push_back(byte);
  }

  void Utf16(char16_t unit) {
    FlushRun();
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low && highSurrogate_ != 0) {
      const char16_t pair[2] = {highSurrogate_, unit};
      highSurrogate_ = 0;
      rtf::AppendUtf16AsCp936(std::u16string_view(pair, 2), out_);
      return;
    }
    Prepare();
    if (high) {
      highSurrogate_ = unit;
    } else if (low) {
      out_.push_back('?');
    } else {
      rtf::AppendUtf16AsCp936(std::u16string_view(&unit, 1), out_);
    }
  }

  void ParagraphBreak() {
    Prepare();
    pending_ = Pending::kParagraph;
  }
  void CellBreak() {
    Prepare();
    pending_ = Pending::kCell;
  }
  // Drops the separator after the row's last cell.
  void RowEnd() {
    if (pending_ == Pending::kCell) pending_ = Pending::kNone;
    ParagraphBreak();
  }
  void LineBreak() {
    Prepare();
    out_ += "\r\n";
  }

  // The text; a break still pending closes the last paragraph or cell and gives nothing.
  std::string Take() {
    FlushRun();
    FlushSurrogate();
    return std::move(out_);
  }

 private:
  enum class Pending : std::uint8_t { kNone, kParagraph, kCell };

  void Prepare() {
    FlushRun();
    FlushSurrogate();
    Materialize();
  }
  void Materialize() {
    if (pending_ == Pending::kParagraph) out_ += "\r\n";
    if (pending_ == Pending::kCell) out_.push_back('\t');
    pending_ = Pending::kNone;
  }
  void FlushSurrogate() {
    if (highSurrogate_ == 0) return;
    highSurrogate_ = 0;
    out_.push_back('?');
  }
  void FlushRun() {
    if (run_.empty()) return;
    if (runHasHighBytes_) {
      decoders_.Append(runCodePage_, run_, out_);
    } else {
      out_ += run_;
    }
    run_.clear();
    runHasHighBytes_ = false;
  }

  rtf::Cp936Appender decoders_;
  std::string out_;
  std::string run_;
  int runCodePage_ = kCodePage936;
  bool runHasHighBytes_ = false;
  char16_t highSurrogate_ = 0;
  Pending pending_ = Pending::kNone;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  std::string Run(std::size_t start) {
    pos_ = start;
    while (pos_ < in_.size() && !done_)
      Step();
    return sink_.Take();
  }

 private:
  static constexpr std::size_t kMaxStoredDepth = 1'000'000;
  static constexpr int kMaxFallbackLength = 1'000'000;

  struct FontCodePage {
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
    fallbackLeft_ = 0;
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
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParameter = true;
      value = std::min<long long>(value * 10 + (in_[pos_] - '0'), INT_MAX);
      ++pos_;
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    const int parameter = static_cast<int>(negative ? -value : value);

    const auto found = Words().find(name);
    if (found == Words().end()) {
      SkipsFallback();
      return;
    }
    if (found->second.word == Word::kBin) {
      // Binary data follows whatever the destination; it counts as one character.
      const std::size_t length = parameter > 0 ? static_cast<std::size_t>(parameter) : 0;
      pos_ += std::min(length, in_.size() - pos_);
      SkipsFallback();
      return;
    }
    if (SkipsFallback()) return;
    Apply(found->second, hasParameter, parameter);
  }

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
        if (parameter < -32768 || parameter > 65535) {
          sink_.Ascii('?');  // no character of 16 bits
        } else {
          sink_.Utf16(static_cast<char16_t>(static_cast<unsigned>(parameter) & 0xFFFFU));
        }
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
    if (!codePageDeclared_) documentCodePage_ = codePage;
  }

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
  TextSink sink_;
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
  return head.size() == 5 || !IsLetter(head[5]);
}

std::optional<std::string> ReadRtf(std::string_view document) {
  if (!LooksLikeRtf(document)) return std::nullopt;
  Reader reader(document);
  return reader.Run(SkipWhiteSpace(document));
}

}  // namespace tarsimo::textedit
