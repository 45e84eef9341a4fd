#pragma once
// The settings file: an INI file read and written with the semantics of the Windows
// private-profile functions, on bytes (text in code page 936 passes through as is).
//
// Principles of operation
// - The object only holds the path: creating it opens nothing, and it keeps no copy
//   of the file. Every read reads the file anew; every write reads the current file,
//   changes the one value and replaces the file at once and atomically (see
//   atomic_file.h), so what another program wrote in between is kept and a kill at
//   any moment leaves the old or the new file, never a torn one. A file the user may
//   write in a folder where no file can be made beside it is written in place.
//   Destroying the object has nothing left to flush.
// - A reader of many values takes the text once (Load) and reads them from memory; a
//   writer of many values changes them in memory and writes the file once (Update),
//   which gives byte for byte the file that writing them one by one gives.
// - The text rules (sections, entries, letter case, duplicates, where a value is
//   written, line ends) are those of ini_text.h; every line that a write does not
//   change is kept byte for byte.
// - Reading never fails: a missing file, a file that cannot be read, a directory or
//   device at the path and a missing key all give the default.
// - Integers are read with the whole-number syntax of common/int_convert.h (leading
//   blanks, optional sign, decimal, or hexadecimal after "$", "0x" or a lone "x"); an
//   empty value, other text or a number out of range gives the default. They are
//   written in decimal with a "-" when negative. Booleans are read as integers whose
//   default is 1 or 0 (non-zero is true) and written as "1" and "0".
// - A write that cannot be done (missing folder, read-only place, a file the user may
//   not write, a directory or device at the path, a full disk, a symbolic link
//   loop...) throws EIniWriteError,
//   leaving the file as it was and no temporary file behind.
// - A path that is a symbolic link is written through: its final target is
//   replaced and the link stays.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "settings/ini_document.h"
#include "settings/ini_text.h"

namespace tarsimo::settings {

// A write that did not reach the file. The message is "Unable to write to <path>",
// the path as the object was created with; the system's reason is kept aside.
class EIniWriteError : public std::runtime_error {
 public:
  EIniWriteError(const std::string& path, std::error_code reason);
  std::error_code reason() const { return reason_; }

 private:
  std::error_code reason_;
};

class IniFile {
 public:
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // The entries of a section, in file order, each key once (empty when missing).
  std::vector<IniEntry> ReadSectionValues(std::string_view section) const;

  // Each throws EIniWriteError when the file cannot be written, and
  // std::invalid_argument for a name that cannot stand in an INI file (ini_text.h).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The file's text, read once; empty when no file can be read, as for every read.
  IniDocument Load() const;
  // Reads the file as it is now, lets `change` set values in its text and writes the
  // result back in one write, as WriteString does. Throws EIniWriteError as the writes
  // do, before `change` runs when the file cannot be written; anything `change` throws
  // passes through and nothing is written.
  void Update(const std::function<void(IniDocument&)>& change);

 private:
  std::string path_;
};

}  // namespace tarsimo::settings
