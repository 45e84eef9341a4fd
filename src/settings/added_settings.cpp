/*
 * Keeps a list of typed settings and moves their values between memory and one section of an INI
 * document. Declare fills the list; the list-wide Load and Store then walk it in declaration
 * order, and each setting reaches the Read or Write overload for its type. Load touches only what
 * is declared by then, so a setting declared later holds its default until the next Load.
 */
#include "settings/added_settings.h"

#include <stdexcept>

#include "settings/ini_text.h"

namespace tarsimo::settings {

namespace {

bool Read(const IniDocument& ini, const std::string& key, bool defaultValue) {
  return ini.ReadBool(kAddedSection, key, defaultValue);
}
std::int32_t Read(const IniDocument& ini, const std::string& key, std::int32_t defaultValue) {
  return ini.ReadInteger(kAddedSection, key, defaultValue);
}
std::string Read(const IniDocument& ini, const std::string& key, const std::string& defaultValue) {
  return ini.ReadString(kAddedSection, key, defaultValue);
}

void Write(IniDocument& ini, const std::string& key, bool value) {
  ini.WriteBool(kAddedSection, key, value);
}
void Write(IniDocument& ini, const std::string& key, std::int32_t value) {
  ini.WriteInteger(kAddedSection, key, value);
}
void Write(IniDocument& ini, const std::string& key, const std::string& value) {
  ini.WriteString(kAddedSection, key, value);
}

}  // namespace

template <class T>
void AddedSetting<T>::Load(const IniDocument& ini) {
  value_ = Read(ini, Key(), default_);
}

template <class T>
void AddedSetting<T>::Store(IniDocument& ini) const {
  // With default 5 and no key in the file, 5 writes nothing and 7 writes the key. Once the key is
  // there, going back to 5 writes 5 over it, or the next Load would bring the 7 back.
  if (value_ != default_ || ini.Find(kAddedSection, Key())) Write(ini, Key(), value_);
}

// The template bodies are in this source file, so a further type needs its own line here, besides
// a Read and a Write.
template class AddedSetting<bool>;
template class AddedSetting<std::int32_t>;
template class AddedSetting<std::string>;

template <class T>
AddedSetting<T>& AddedSettings::Declare(std::string key, T defaultValue) {
  IniDocument probe;
  probe.WriteString(kAddedSection, key, {});  // refuses a name that cannot be written
  for (const auto& setting : settings_) {
    if (SameIniName(setting->Key(), key)) throw std::invalid_argument("key declared twice: " + key);
  }
  auto setting = std::make_unique<AddedSetting<T>>(std::move(key), std::move(defaultValue));
  // Taken before the move empties the pointer. The object stays at its heap address when the
  // vector grows, so the reference holds.
  AddedSetting<T>& handle = *setting;
  settings_.push_back(std::move(setting));
  return handle;
}

AddedSetting<bool>& AddedSettings::DeclareBool(std::string key, bool defaultValue) {
  return Declare<bool>(std::move(key), defaultValue);
}

AddedSetting<std::int32_t>& AddedSettings::DeclareInteger(std::string key,
                                                          std::int32_t defaultValue) {
  return Declare<std::int32_t>(std::move(key), defaultValue);
}

AddedSetting<std::string>& AddedSettings::DeclareString(std::string key, std::string defaultValue) {
  return Declare<std::string>(std::move(key), std::move(defaultValue));
}

void AddedSettings::Load(const IniDocument& ini) {
  for (const auto& setting : settings_)
    setting->Load(ini);
}

void AddedSettings::Store(IniDocument& ini) const {
  for (const auto& setting : settings_)
    setting->Store(ini);
}

}  // namespace tarsimo::settings
