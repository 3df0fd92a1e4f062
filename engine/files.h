// Files from outside: only regular files of a bounded size are read, and a write is reported
// as done only when every byte reached the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

enum class ReadResult { Ok, Missing, Refused };

// Reads the whole file at `path` (symbolic links followed) if it is a regular file of at most
// `maxBytes`. Missing: nothing is at the path. Refused: something is, but it is not read; `why`
// says what is wrong ("it is a directory", "it is larger than 65536 bytes", "Permission
// denied"). Devices and FIFOs are refused without blocking.
ReadResult ReadRegularFile(const std::string& path, size_t maxBytes, std::string* data, std::string* why);

// Writes `data` to `path` (created or truncated) and closes it; false with the reason in `why`
// when any part of that fails (a full disk, a folder that does not exist). With `flush`, the
// bytes reach the disk before it returns (fsync; not in the browser, whose files live in
// memory until the page syncs them).
bool WriteWholeFile(const std::string& path, std::string_view data, std::string* why, bool flush = false);

}  // namespace eng
