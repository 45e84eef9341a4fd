/*
 * Turns the letters of a control word into the action the reader takes, through one hash table
 * filled at the first lookup and unchanged from then on. Words with the same effect share an
 * action, so the reader switches over a few actions instead of many names. The table joins two
 * groups: words listed with their own action, and a plain list of names that all silence the group
 * they stand in. A name found in neither gives a null pointer.
 */
#include "rtf_control_words.h"

#include <unordered_map>

namespace tarsimo::textedit::rtf {
namespace {

// A function's static is built once, even when several threads make the first call together, and
// needs no order among the program's other static objects. Callers may keep pointers into it,
// since nothing inserts or erases later.
const std::unordered_map<std::string_view, WordAction>& Words() {
  // The keys are views, not copies, so each must point at characters that last as long as the
  // table. String literals do; a name put together at run time would leave its key dangling.
  static const std::unordered_map<std::string_view, WordAction> words = [] {
    // Names are stored without backslash or number, since the reader cuts a name at its first
    // character that is no letter: \fcharset204 is looked up as "fcharset", with 204 passed
    // separately. Case counts. The character is given for kChar alone and stays 0 elsewhere.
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
    // Each of these stops text output until the group it stands in closes, nested groups included:
    // {\rtf1 a{\footer b}c} gives "ac". A name belongs here only if it opens a group of its own;
    // one used in the middle of body text would silence the rest of that text.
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
      // emplace leaves an existing key alone, so a name also listed above would keep its action
      // from there.
      w.emplace(name, WordAction{Word::kSkipDestination});
    }
    return w;
  }();
  return words;
}

}  // namespace

// Matches the whole name: "pard" does not find "par" and gives nullptr, as does an empty name or
// "PAR".
const WordAction* FindControlWord(std::string_view name) {
  const auto found = Words().find(name);
  // Points at the table's own entry, so the caller neither frees it nor needs a copy.
  return found == Words().end() ? nullptr : &found->second;
}

}  // namespace tarsimo::textedit::rtf
