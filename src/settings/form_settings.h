#pragma once
// The main window's settings: read once when the window is created (FormCreate) and
// written once when it closes (FormClose), in sections "Form" and "parameter" of the
// settings file beside the executable. The file is read once for all the keys, and
// written once for all of them.
//
// Principles of operation
// - Reading applies every key to the window in a fixed order: the outer bounds (top,
//   left, width, height, each set by itself with no range test), the caption, the six
//   check boxes, the five selector indexes, the interval text, and last whether the
//   window opens maximised. Missing keys and values of the wrong type give the
//   defaults below, silently.
// - Setting a check box from here is a change of that box: the window runs the box's
//   click handler when the stored state differs from its current one (the close-port
//   switch is the one box with a handler). Setting a selector index raises nothing;
//   an index of -1, below -1 or beyond the list selects no entry, and the selector
//   keeps its design text (so the port still reads a usable rate from it).
// - Writing stores every key at every close, in a fixed order: bounds and caption,
//   then Open, InitMax, the five boxes, Interval, and the five selector indexes. The
//   interval text is converted strictly: a text that is no whole number stops the
//   write with the conversion error after the keys before it are stored, and the
//   window stays open. Values a caller stores with the window's (the added choices)
//   follow its keys, and so are not written either then.
// - The keys are set in order in the text of the file as it is at the close, and
//   the file is written once, atomically (IniFile::Update): a kill during a close
//   leaves every key with its old value or every key with its new one, and lines
//   another program wrote since the start are kept.
// - A file that cannot be written makes FormClose throw EIniWriteError ("Unable to
//   write to <path>") with nothing written; the window shows it and then closes anyway,
//   so a user is never kept from quitting by a read-only folder.
// - The section "Ports" (device mapping) and every other line of the user's file are
//   never touched.

#include <cstdint>
#include <functional>
#include <string>

#include "settings/ini_document.h"

namespace tarsimo::settings {

enum class CheckBox { HexGet, StopShow, Clear, Show, HexSend, PortClose };
enum class Selector { ComNum, Baud, Parity, DataBits, StopBits };

struct WindowBounds {
  std::int32_t top = 100;
  std::int32_t left = 100;
  std::int32_t width = 500;
  std::int32_t height = 300;
};

// The window as the settings see it. Texts are bytes in code page 936.
class SettingsForm {
 public:
  virtual ~SettingsForm() = default;

  virtual void SetTop(std::int32_t top) = 0;
  virtual void SetLeft(std::int32_t left) = 0;
  virtual void SetWidth(std::int32_t width) = 0;
  virtual void SetHeight(std::int32_t height) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetChecked(CheckBox box, bool checked) = 0;
  virtual void SetSelectorIndex(Selector selector, std::int32_t index) = 0;
  virtual void SetIntervalText(const std::string& text) = 0;
  virtual void SetMaximized(bool maximized) = 0;

  // The outer bounds; the maximised bounds while the window is maximised.
  virtual WindowBounds Bounds() const = 0;
  virtual std::string Caption() const = 0;
  virtual bool Checked(CheckBox box) const = 0;
  virtual std::int32_t SelectorIndex(Selector selector) const = 0;  // -1: no entry
  virtual std::string IntervalText() const = 0;
  virtual bool Maximized() const = 0;
};

// Applies the settings file at `iniPath`, or its text read, to `form`. Never fails.
void FormCreate(const std::string& iniPath, SettingsForm& form);
void FormCreate(const IniDocument& ini, SettingsForm& form);

// Writes `form`, and then what `alsoStore` sets, into the settings file at `iniPath`
// in one write. Throws EIniWriteError when the file cannot be written, and otherwise
// tarsimo::EConvertError for an interval text that is no whole number.
void FormClose(const std::string& iniPath, const SettingsForm& form,
               const std::function<void(IniDocument&)>& alsoStore = {});

}  // namespace tarsimo::settings
