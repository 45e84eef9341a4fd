/*
 * Contents pass through binary streams unchanged, and a file that cannot be opened reads as empty.
 */
#pragma once
// Real files in a fresh temporary folder, for tests of code that reads and writes files.

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarsimo::testing {

class TempFolder {
 public:
  // QTemporaryDir replaces the XXXXXX with a unique ending and removes the folder with its
  // contents when this object ends.
  TempFolder() : dir_(QDir::tempPath() + "/tarsimo-files-XXXXXX") {}
  bool ok() const { return dir_.isValid(); }
  std::string path() const { return dir_.path().toStdString(); }
  std::string operator/(const std::string& name) const { return path() + "/" + name; }

 private:
  QTemporaryDir dir_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char buffer[4096];
  // The last read usually fails for being short, yet gcount() tells what it got: 5000 bytes come
  // as 4096 and then 904.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The names in a folder, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // The directory iterator gives no fixed order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tarsimo::testing
