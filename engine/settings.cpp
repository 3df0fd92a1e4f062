#include "engine/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/files.h"

namespace eng {

// The file: a header line, then one value a line:
//   darts-settings 1
//   i vol 1
//   t p1 Ann
// Keys are letters, digits and '_'; texts escape backslash, newline, carriage return and tab.
// Lines may end in CRLF (an editor's). A line that is not one of these is damaged: it is
// reported, the other lines are read, and it is gone after the next write.

namespace {
constexpr const char* kHeader = "darts-settings 1";

bool ValidKey(std::string_view k) {
  if (k.empty()) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

std::string Escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

bool Unescape(std::string_view s, std::string* out) {
  out->clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      *out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': *out += '\\'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 't': *out += '\t'; break;
      default: return false;
    }
  }
  return true;
}

bool ParseInt(std::string_view s, int* v) {
  if (s.empty() || s.size() > 11) return false;
  long long n = 0;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-') neg = true, i = 1;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
  }
  n = neg ? -n : n;
  if (n < INT32_MIN || n > INT32_MAX) return false;
  *v = int(n);
  return true;
}

// The file's values; false with `why` when it is not a file to read or write at all: a later
// format, or something that holds no setting and no header (someone else's file).
bool Parse(const std::string& data, SettingsStore::Values* out, std::vector<size_t>* damaged, std::string* why) {
  out->clear();
  damaged->clear();
  bool header = false;
  size_t pos = 0, lineNo = 0, good = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNo == 1) {
      if (line == kHeader) {
        header = true;
        continue;
      }
      if (line.substr(0, 15) == "darts-settings ") {
        *why = "it is a settings file of another version (\"" + std::string(line.substr(0, 40)) + "\")";
        return false;
      }
    }
    if (line.empty()) continue;
    // "<kind> <key> <value>"
    const size_t s1 = line.find(' ');
    const size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    bool ok = s1 == 1 && s2 != std::string_view::npos;
    const std::string_view key = ok ? line.substr(2, s2 - 2) : std::string_view();
    const std::string_view value = ok ? line.substr(s2 + 1) : std::string_view();
    ok = ok && ValidKey(key);
    if (ok && line[0] == 'i') {
      int v = 0;
      ok = ParseInt(value, &v);
      if (ok) (*out)[std::string(key)] = v;
    } else if (ok && line[0] == 't') {
      std::string v;
      ok = Unescape(value, &v);
      if (ok) (*out)[std::string(key)] = std::move(v);
    } else {
      ok = false;
    }
    if (ok)
      ++good;
    else
      damaged->push_back(lineNo);
  }
  if (!header && good == 0 && !data.empty()) {
    *why = "it is not a settings file";
    return false;
  }
  return true;
}

std::string Serialize(const SettingsStore::Values& values) {
  std::string data = std::string(kHeader) + "\n";
  for (auto& [key, value] : values) {
    if (!ValidKey(key)) continue;
    if (auto* i = std::get_if<int>(&value))
      data += "i " + key + " " + std::to_string(*i) + "\n";
    else
      data += "t " + key + " " + Escape(std::get<std::string>(value)) + "\n";
  }
  return data;
}

// The file a path names, through any symbolic links (which may point at a file not yet made).
bool ResolveLinks(const std::string& path, std::string* target, std::string* why) {
  namespace fs = std::filesystem;
  fs::path p = path;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) break;
    if (hops == 40) {
      *why = "it is a loop of symbolic links";
      return false;
    }
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) {
      *why = ec.message();
      return false;
    }
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  *target = p.string();
  return true;
}

// An exclusive lock on "<file>.lock" while it lives: writers of one file take turns.
class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) error_ = errno;
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
          error_ = errno;
          ::close(fd_);
          fd_ = -1;
          break;
        }
      }
  }
  bool held() const { return fd_ >= 0; }
  // Why it is not held.
  std::string why() const { return std::strerror(error_); }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
  int error_ = 0;
};

std::string TemporaryFor(const std::string& file) { return file + ".tmp"; }

// Writes `data` beside `file`, flushes it to the disk, then renames it over `file`: a reader
// (or the next run after a crash or a kill) sees the old or the new contents. The temporary
// file has one fixed name and is truncated by every write, so one left by a kill never grows,
// and the next store to open the file removes it.
bool WriteAtomically(const std::string& file, const std::string& data, std::string* why) {
  const std::string tmp = TemporaryFor(file);
  bool ok = WriteWholeFile(tmp, data, why, /*flush=*/true);
  if (ok && std::rename(tmp.c_str(), file.c_str()) != 0) *why = std::strerror(errno), ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
#if !defined(__EMSCRIPTEN__)
  // The rename itself reaches the disk with its folder.
  const std::string dir = std::filesystem::path(file).parent_path().string();
  const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
#endif
  return true;
}

// The first `n` characters (code points) of a UTF-8 text.
std::string FirstChars(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == n) return s.substr(0, i);
  }
  return s;
}

std::string Lines(const std::vector<size_t>& lines) {
  std::string out = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size() && i < 10; ++i) out += (i ? ", " : "") + std::to_string(lines[i]);
  if (lines.size() > 10) out += ", ...";
  return out;
}

SettingsStore::Medium& TheMedium() {
  static SettingsStore::Medium medium;
  return medium;
}
bool OnMedium() { return TheMedium().read && TheMedium().write; }

// The whole file, from the medium when there is one, else from the file system; refused when
// it is larger than a settings file can be.
ReadResult ReadSettingsFile(const std::string& path, std::string* data, std::string* why) {
  if (!OnMedium()) return ReadRegularFile(path, SettingsStore::kMaxFileBytes, data, why);
  if (!TheMedium().read(path, data)) return ReadResult::Missing;
  if (data->size() <= SettingsStore::kMaxFileBytes) return ReadResult::Ok;
  *why = "it is larger than " + std::to_string(SettingsStore::kMaxFileBytes) + " bytes";
  return ReadResult::Refused;
}
bool WriteSettingsFile(const std::string& path, const std::string& data, std::string* why) {
  return OnMedium() ? TheMedium().write(path, data, why) : WriteAtomically(path, data, why);
}
}  // namespace

void SettingsStore::SetMedium(Medium medium) { TheMedium() = medium; }

namespace {
// The file a path names (through links) with its lock held, or false with the reason.
bool LockedTarget(const std::string& path, std::string* target, std::optional<FileLock>* lock, std::string* why) {
  if (!ResolveLinks(path, target, why)) return false;
  lock->emplace(*target);
  if ((*lock)->held()) return true;
  *why = "its lock " + *target + ".lock cannot be taken (" + (*lock)->why() + ")";
  return false;
}
}  // namespace

ReadResult ReadStoredFile(const std::string& path, size_t maxBytes, std::string* data, std::string* why) {
  data->clear();
  ReadResult r;
  if (OnMedium()) {
    if (!TheMedium().read(path, data)) return ReadResult::Missing;
    r = ReadResult::Ok;
  } else {
    // A temporary file left by a writer that was killed is stale under the lock.
    std::string target, linkWhy;
    if (ResolveLinks(path, &target, &linkWhy) && ::access(TemporaryFor(target).c_str(), F_OK) == 0) {
      FileLock lock(target);
      if (lock.held()) ::unlink(TemporaryFor(target).c_str());
    }
    r = ReadRegularFile(path, maxBytes, data, why);
  }
  if (r != ReadResult::Ok) return r;
  if (data->empty()) return ReadResult::Missing;
  if (data->size() > maxBytes) {
    *why = "it is larger than " + std::to_string(maxBytes) + " bytes";
    return ReadResult::Refused;
  }
  return ReadResult::Ok;
}

bool ReplaceStoredFile(const std::string& path, const std::string& data, std::string* why) {
  if (OnMedium()) return TheMedium().write(path, data, why);
  std::string target;
  std::optional<FileLock> lock;
  return LockedTarget(path, &target, &lock, why) && WriteAtomically(target, data, why);
}

bool RemoveStoredFile(const std::string& path, std::string* why) {
  if (OnMedium()) return TheMedium().write(path, "", why);
  std::string target;
  std::optional<FileLock> lock;
  if (!LockedTarget(path, &target, &lock, why)) return false;
  if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) { Load(); }

void SettingsStore::SetDomains(Domains domains) {
  domains_ = std::move(domains);
  Refresh();
}

int SettingsStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return 0;
}

std::string SettingsStore::GetText(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return {};
}

void SettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void SettingsStore::SetText(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void SettingsStore::Set(std::string_view key, Value value) {
  // Every write goes through Save, which compares with the file as it is now, under the lock:
  // what this run read last may be stale (another game may have changed the key since).
  pending_[std::string(key)] = std::move(value);
  Save();
  Refresh();
}

void SettingsStore::Report(const std::string& message) {
  if (!reported_.insert(message).second) return;
  std::fprintf(stderr, "settings: %s\n", message.c_str());
}

void SettingsStore::Load() {
  file_.clear();
  if (path_.empty()) return;
  std::string data, why, target, linkWhy;
  // A temporary file left by a writer that was killed: writers hold the lock for as long as
  // theirs exists, so under the lock one that is there is stale.
  if (!OnMedium() && ResolveLinks(path_, &target, &linkWhy) && ::access(TemporaryFor(target).c_str(), F_OK) == 0) {
    FileLock lock(target);
    if (lock.held()) ::unlink(TemporaryFor(target).c_str());
  }
  std::vector<size_t> damaged;
  const ReadResult r = ReadSettingsFile(path_, &data, &why);
  if (r == ReadResult::Ok && Parse(data, &file_, &damaged, &why)) {
    if (!damaged.empty())
      Report(path_ + ": " + Lines(damaged) + (damaged.size() == 1 ? " is" : " are") +
             " damaged or of an unknown kind; the other settings are read, and " +
             (damaged.size() == 1 ? "that line is" : "those lines are") + " dropped at the next write");
  } else if (r != ReadResult::Missing) {
    file_.clear();
    Report("cannot read " + path_ + ": " + why + "; this run keeps its settings in memory and leaves the file as it is");
  }
  Refresh();
}

void SettingsStore::Save() {
  if (path_.empty()) return;
  std::string target = path_, why, data;
  const auto cannotWrite = [this](const std::string& reason) {
    Report("cannot write " + path_ + ": " + reason + "; settings are kept for this run only");
  };
  std::optional<FileLock> lock;
  if (!OnMedium()) {
    if (!ResolveLinks(path_, &target, &why)) {
      cannotWrite(why);
      return;
    }
    // A directory, a device or a FIFO: refused before its lock file is made beside it (in /dev).
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      ReadRegularFile(target, kMaxFileBytes, &data, &why);  // for the reason only
      cannotWrite(why);
      return;
    }
    // Unlocked, a write could undo another game's: refused, and the run's values wait for the
    // next write.
    lock.emplace(target);
    if (!lock->held()) {
      cannotWrite(lock->why() + " (its lock " + target + ".lock cannot be taken)");
      return;
    }
  }
  // Re-read under the lock: what another game or an editor wrote since is kept.
  Values merged;
  std::vector<size_t> damaged;
  const ReadResult r = ReadSettingsFile(target, &data, &why);
  if (r == ReadResult::Refused || (r == ReadResult::Ok && !Parse(data, &merged, &damaged, &why))) {
    cannotWrite(why);
    return;
  }
  const Values before = merged;
  for (auto& [k, v] : pending_) merged[k] = v;
  if (merged != before || !damaged.empty()) {
    if (!WriteSettingsFile(target, Serialize(merged), &why)) {
      cannotWrite(why);
      return;
    }
  }
  file_ = std::move(merged);
  pending_.clear();
}

void SettingsStore::Refresh() {
  values_.clear();
  auto take = [&](const std::string& key, const Value& v) {
    auto d = domains_.find(key);
    if (d == domains_.end()) {
      values_[key] = v;
      return;
    }
    if (auto* i = std::get_if<int>(&v)) {
      if (d->second.text || *i < d->second.lo || *i > d->second.hi) {
        values_.erase(key);
        return;
      }
      values_[key] = *i;
    } else {
      if (!d->second.text) {
        values_.erase(key);
        return;
      }
      values_[key] = FirstChars(std::get<std::string>(v), d->second.maxChars);
    }
  };
  for (auto& [k, v] : file_) take(k, v);
  for (auto& [k, v] : pending_) take(k, v);
}

}  // namespace eng
