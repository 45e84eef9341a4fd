/*
 * Moves the window's state between the form interface and an INI document, driven by two tables
 * that pair a box or selector with its key and default. Loading goes from file to document to the
 * form's setters; saving runs the getters inside one file update, so that the keys reach the disk
 * in one write. Both directions use the same tables, except that the PortClose box, stored under
 * "Open", is read last of the boxes but written first.
 */
#include "settings/form_settings.h"

#include <exception>

#include "common/int_convert.h"
#include "settings/ini_file.h"

namespace tarsimo::settings {

namespace {

constexpr const char* kForm = "Form";
constexpr const char* kParameter = "parameter";

struct BoxKey {
  CheckBox box;
  const char* key;
  bool defaultValue;
};

// In the order they are read.
constexpr BoxKey kBoxes[] = {
    {CheckBox::HexGet, "HexGet", false},   {CheckBox::StopShow, "StopShow", false},
    {CheckBox::Clear, "Clear", true},      {CheckBox::Show, "Show", false},
    {CheckBox::HexSend, "hexSend", false}, {CheckBox::PortClose, "Open", false},
};

struct SelectorKey {
  Selector selector;
  const char* key;
  std::int32_t defaultIndex;
};

constexpr SelectorKey kSelectors[] = {
    {Selector::ComNum, "ComNum", 0},     {Selector::Baud, "Baud", 6},
    {Selector::Parity, "Parity", 2},     {Selector::DataBits, "DataBits", 3},
    {Selector::StopBits, "StopBits", 0},
};

constexpr std::int32_t kDefaultInterval = 1000;

// The order decides what survives a bad interval text, since StrToInt throws midway: bounds,
// caption and boxes are then already in `ini`, the selector indexes are not.
void StoreForm(const SettingsForm& form, IniDocument& ini) {
  const WindowBounds bounds = form.Bounds();
  ini.WriteInteger(kForm, "Top", bounds.top);
  ini.WriteInteger(kForm, "Left", bounds.left);
  ini.WriteInteger(kForm, "Width", bounds.width);
  ini.WriteInteger(kForm, "Height", bounds.height);
  ini.WriteString(kForm, "Caption", form.Caption());
  ini.WriteBool(kParameter, "Open", form.Checked(CheckBox::PortClose));
  ini.WriteBool(kParameter, "InitMax", form.Maximized());
  for (const BoxKey& b : kBoxes) {
    // Already stored above, ahead of InitMax.
    if (b.box != CheckBox::PortClose) ini.WriteBool(kParameter, b.key, form.Checked(b.box));
  }
  // The conversion runs before the write, so a text such as "10x" leaves the old Interval entry as
  // it was.
  ini.WriteInteger(kParameter, "Interval", StrToInt(form.IntervalText()));
  for (const SelectorKey& s : kSelectors) {
    ini.WriteInteger(kParameter, s.key, form.SelectorIndex(s.selector));
  }
}

}  // namespace

void FormCreate(const std::string& iniPath, SettingsForm& form) {
  FormCreate(IniFile(iniPath).Load(), form);
}

void FormCreate(const IniDocument& ini, SettingsForm& form) {
  const WindowBounds defaults;
  form.SetTop(ini.ReadInteger(kForm, "Top", defaults.top));
  form.SetLeft(ini.ReadInteger(kForm, "Left", defaults.left));
  form.SetWidth(ini.ReadInteger(kForm, "Width", defaults.width));
  form.SetHeight(ini.ReadInteger(kForm, "Height", defaults.height));
  form.SetCaption(ini.ReadString(kForm, "Caption", "Tarsimo"));
  for (const BoxKey& b : kBoxes)
    form.SetChecked(b.box, ini.ReadBool(kParameter, b.key, b.defaultValue));
  for (const SelectorKey& s : kSelectors) {
    form.SetSelectorIndex(s.selector, ini.ReadInteger(kParameter, s.key, s.defaultIndex));
  }
  // The text is rebuilt from the parsed number, so a stored "$3E8" shows as "1000".
  form.SetIntervalText(std::to_string(ini.ReadInteger(kParameter, "Interval", kDefaultInterval)));
  form.SetMaximized(ini.ReadBool(kParameter, "InitMax", false));
}

void FormClose(const std::string& iniPath, const SettingsForm& form,
               const std::function<void(IniDocument&)>& alsoStore) {
  // A period that is no whole number stops the keys after it, but those before it
  // are still written.
  std::exception_ptr refused;
  IniFile(iniPath).Update([&](IniDocument& ini) {
    // Catching inside the callback lets Update go on and write what `ini` holds so far; an
    // EConvertError from `alsoStore` is treated the same way.
    try {
      StoreForm(form, ini);
      if (alsoStore) alsoStore(ini);
    } catch (const EConvertError&) {
      refused = std::current_exception();
    }
  });
  // Reached only when Update succeeded: an EIniWriteError leaves first and hides the conversion
  // error.
  if (refused) std::rethrow_exception(refused);
}

}  // namespace tarsimo::settings
