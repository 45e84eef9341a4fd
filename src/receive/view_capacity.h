#pragma once
// How many bytes of text the receive view holds at most.
//
// By default half of the machine's physical memory, but no more than 4 GiB: the
// view takes about 1.01 bytes of memory per byte of text, so half the memory leaves
// the rest of the system room, and 4 GiB is far more than anyone reads back. The
// physical memory comes from sysconf (_SC_PHYS_PAGES times _SC_PAGESIZE), else from
// MemTotal in /proc/meminfo; when neither answers, the cap itself is taken.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarsimo::receive {

inline constexpr std::uint64_t kMaxDefaultCapacity = std::uint64_t{4} << 30;
// Below this a view could not take one arrival of hex text and its line break
// beside older text; smaller settings are raised to it.
inline constexpr std::uint64_t kMinCapacity = 64 * 1024;

// The machine's physical memory in bytes, when it can be found.
std::optional<std::uint64_t> PhysicalMemoryBytes();
// MemTotal of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> MemTotalBytes(std::string_view meminfo);
// min(physical / 2, 4 GiB), or 4 GiB when the physical memory is unknown.
std::uint64_t DefaultReceiveCapacity();
std::uint64_t DefaultReceiveCapacity(std::optional<std::uint64_t> physical);

}  // namespace tarsimo::receive
