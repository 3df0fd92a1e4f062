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

// Files kept the way the settings file is (engine/settings.cpp): in the browser through the
// page's storage (SettingsStore::SetMedium), natively in the file system, a write replacing
// the whole file atomically (a temporary file renamed over it) under the lock "<file>.lock",
// through symbolic links. A stored file that is empty counts as missing.
ReadResult ReadStoredFile(const std::string& path, size_t maxBytes, std::string* data, std::string* why);
bool ReplaceStoredFile(const std::string& path, const std::string& data, std::string* why);
// No file any more (in the browser: an empty one).
bool RemoveStoredFile(const std::string& path, std::string* why);

}  // namespace eng
