/*
 * Derives the receive view's default limit from the machine's memory. sysconf is asked first,
 * /proc/meminfo is read when that gives no positive answer, and the result, possibly empty, is
 * halved and clamped.
 */
#include "receive/view_capacity.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

namespace tarsimo::receive {

std::optional<std::uint64_t> MemTotalBytes(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemTotal:";
  const std::size_t at = meminfo.find(kKey);
  // A match in the middle of a line is refused, and no later one is looked for.
  if (at == std::string_view::npos || (at > 0 && meminfo[at - 1] != '\n')) return std::nullopt;
  std::string_view rest = meminfo.substr(at + kKey.size());
  // With nothing but blanks left the search gives npos; min turns that into the whole length.
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  std::uint64_t kib = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kib);
  const std::string_view unit(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
  // "MemTotal:   2048 kB" passes and gives 2048 * 1024 = 2097152 bytes.
  if (error != std::errc() || kib == 0 || !unit.starts_with(" kB")) return std::nullopt;
  return kib * 1024;
}

std::optional<std::uint64_t> PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  std::ifstream file("/proc/meminfo");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return MemTotalBytes(text);
}

std::uint64_t DefaultReceiveCapacity(std::optional<std::uint64_t> physical) {
  if (!physical) return kMaxDefaultCapacity;
  // 2 GiB gives 1 GiB, 16 GiB gives 4 GiB.
  return std::clamp(*physical / 2, kMinCapacity, kMaxDefaultCapacity);
}

std::uint64_t DefaultReceiveCapacity() {
  return DefaultReceiveCapacity(PhysicalMemoryBytes());
}

}  // namespace tarsimo::receive
