/*
 * Reads and writes single values or a whole document at a stored path, holding no file content
 * between calls. Reads take the whole text and fall back to the default if there is none. Writes
 * pass a callback to UpdateFileAtomically, which hands it the current text and takes back the new
 * one, so edits are made on the file as it is then. System errors from that step become
 * EIniWriteError.
 */
#include "settings/ini_file.h"

#include <utility>

#include "common/int_convert.h"
#include "common/regular_file.h"
#include "settings/atomic_file.h"

namespace tarsimo::settings {

EIniWriteError::EIniWriteError(const std::string& path, std::error_code reason)
    : std::runtime_error("Unable to write to " + path), reason_(reason) {}

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const std::optional<std::string> text = ReadRegularFile(path_);
  if (text) {
    // A key that is present with an empty value returns the empty string, not the default.
    if (auto value = FindIniValue(*text, section, key)) return *std::move(value);
  }
  return std::string(defaultValue);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
  const std::optional<std::string> text = ReadRegularFile(path_);
  if (!text) return defaultValue;
  const std::optional<std::string> value = FindIniValue(*text, section, key);
  if (!value) return defaultValue;
  return TryStrToInt(*value).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<IniEntry> IniFile::ReadSectionValues(std::string_view section) const {
  const std::optional<std::string> text = ReadRegularFile(path_);
  return text ? IniSectionEntries(*text, section) : std::vector<IniEntry>{};
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // A name that cannot be written is the caller's mistake, reported before any I/O.
  (void)WithIniValue({}, section, key, value);
  try {
    UpdateFileAtomically(path_, [&](const std::optional<std::string>& current) {
      // No current text counts as empty, so the result is then just the section line and the
      // entry.
      return WithIniValue(current.value_or(std::string{}), section, key, value);
    });
  } catch (const std::system_error& e) {
    // Only system errors are translated, with their code kept; invalid_argument for a bad name
    // passes through.
    throw EIniWriteError(path_, e.code());
  }
}

IniDocument IniFile::Load() const {
  // With no readable text the document is empty, and typed reads from it give their defaults.
  return IniDocument(ReadRegularFile(path_).value_or(std::string{}));
}

void IniFile::Update(const std::function<void(IniDocument&)>& change) {
  try {
    UpdateFileAtomically(path_, [&](const std::optional<std::string>& current) {
      // Parsed inside the callback from the text handed over for this write; a document from an
      // earlier Load would drop changes made to the file since.
      IniDocument document(current.value_or(std::string{}));
      change(document);
      return document.Text();
    });
  } catch (const std::system_error& e) {
    throw EIniWriteError(path_, e.code());
  }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

}  // namespace tarsimo::settings
