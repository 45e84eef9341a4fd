// Every write either happens or, when memory runs out, leaves the model exactly as
// it was and tells the listener nothing. Allocation failures are injected by
// replacing the global operator new for this test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "textedit/model/byte_text_model.h"

namespace {
long failAfter = -1;  // allocations to let through before one fails; -1: none fails
}  // namespace

// Not inlined: the compiler would then pair operator new's result with free().
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (failAfter >= 0 && failAfter-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace tarsimo::textedit {
namespace {

class CountingListener : public ByteTextModel::Listener {
 public:
  void TextChanged(std::size_t, std::size_t, std::size_t) override { ++events; }
  void SelectionChanged() override { ++events; }
  int events = 0;
};

struct State {
  std::string text;
  std::size_t anchor, caret, lines;
  bool canUndo;
  bool operator==(const State&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const State& s) {
    return out << s.text.size() << " bytes, " << s.lines << " lines, selection " << s.anchor << ","
               << s.caret << (s.canUndo ? ", undoable" : "");
  }
};

State StateOf(const ByteTextModel& m) {
  return {m.Text(), m.Anchor(), m.Caret(), m.LineCount(), m.CanUndo()};
}

// Text over several chunks, a user edit in the history, the caret in the middle.
void Prepare(ByteTextModel& m) {
  std::string text;
  for (int i = 0; i < 700; ++i)
    text += "line " + std::to_string(i) + " \xB0\xA1\r\n";
  m.SetText(text);
  m.SetSelStart(9000);
  m.ReplaceSelection("typed");
  m.SetSelection(8000, 25000);
}

TEST(ByteTextModelAllocation, FailedWritesChangeNothing) {
  static constexpr const char* kUndo = "undo";
  const std::string big(40000, 'x');
  const std::vector<std::pair<const char*, std::function<void(ByteTextModel&)>>> writes = {
      {"append", [&](ByteTextModel& m) { m.AppendToLine(m.LineCount() - 1, big); }},
      {"add line", [&](ByteTextModel& m) { m.AddLine(big); }},
      {"replace line", [&](ByteTextModel& m) { m.ReplaceLine(5, big + "\r\n" + big); }},
      {"paste", [&](ByteTextModel& m) { m.ReplaceSelection(big, EditKind::kPaste); }},
      {"cut", [](ByteTextModel& m) { m.ReplaceSelection("", EditKind::kCut); }},
      {"delete", [](ByteTextModel& m) { m.DeleteRange(100, 30000); }},
      {"set text", [&](ByteTextModel& m) { m.SetText(big); }},
      {kUndo, [](ByteTextModel& m) { m.Undo(); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    bool done = false;
    for (long n = 0; !done && n < 10000; ++n) {
      ByteTextModel m;
      Prepare(m);
      if (name == kUndo) {  // a large step to undo; the failure must hit the undo itself
        m.SetSelStart(20);
        m.ReplaceSelection(std::string(20000, 'y'), EditKind::kPaste);
      }
      CountingListener listener;
      m.SetListener(&listener);
      const State before = StateOf(m);
      failAfter = n;
      try {
        write(m);
        done = true;
      } catch (const std::bad_alloc&) {
      }
      failAfter = -1;
      if (!done) {
        ASSERT_EQ(StateOf(m), before) << "failure at allocation " << n;
        ASSERT_NO_THROW(m.Check()) << "failure at allocation " << n;
        ASSERT_EQ(listener.events, 0);
      } else {
        ASSERT_NE(StateOf(m).text, before.text);
      }
    }
    EXPECT_TRUE(done);
  }
}

}  // namespace
}  // namespace tarsimo::textedit
