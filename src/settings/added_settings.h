#pragma once
// The choices added beyond the designed window, stored in the settings file's own
// section [Tarsimo]: a feature declares each of its keys once, with its type and
// default, and finds the value read at start in the handle it gets.
//
// Principles of operation
// - Reading (Load) takes every declared key from the text read at start for the
//   window (IniDocument): a missing key or a value of the wrong type gives the
//   default, without a message. Integers and Booleans are read as ini_file.h says,
//   texts are bytes (code page 936) as stored.
// - Writing (Store) sets a key in the text of the close's one write only when its
//   value differs from its default or the key is already in the file at the close.
//   So a close with every added choice at its default adds nothing to the file: a
//   first close writes exactly the designed lines. Keys of the section that nothing
//   declares are kept, as every other line of the file.
// - Declaring a name twice (in any letter case) or a name that cannot stand in the
//   file throws std::invalid_argument: that is the declaring code's mistake.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "settings/ini_document.h"

namespace tarsimo::settings {

inline constexpr const char* kAddedSection = "Tarsimo";

class AddedSettingBase {
 public:
  explicit AddedSettingBase(std::string key) : key_(std::move(key)) {}
  virtual ~AddedSettingBase() = default;
  const std::string& Key() const { return key_; }

  virtual void Load(const IniDocument& ini) = 0;
  virtual void Store(IniDocument& ini) const = 0;

 private:
  std::string key_;
};

// One declared key: bool, std::int32_t or std::string.
template <class T>
class AddedSetting : public AddedSettingBase {
 public:
  AddedSetting(std::string key, T defaultValue)
      : AddedSettingBase(std::move(key)), default_(defaultValue), value_(std::move(defaultValue)) {}

  const T& Value() const { return value_; }
  const T& Default() const { return default_; }
  void Set(T value) { value_ = std::move(value); }

  void Load(const IniDocument& ini) override;
  void Store(IniDocument& ini) const override;

 private:
  T default_;
  T value_;
};

class AddedSettings {
 public:
  // Each handle lives as long as the store.
  AddedSetting<bool>& DeclareBool(std::string key, bool defaultValue);
  AddedSetting<std::int32_t>& DeclareInteger(std::string key, std::int32_t defaultValue);
  AddedSetting<std::string>& DeclareString(std::string key, std::string defaultValue);

  void Load(const IniDocument& ini);
  void Store(IniDocument& ini) const;

 private:
  template <class T>
  AddedSetting<T>& Declare(std::string key, T defaultValue);

  std::vector<std::unique_ptr<AddedSettingBase>> settings_;
};

}  // namespace tarsimo::settings
