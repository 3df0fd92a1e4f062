// The settings store: integers and texts by key, kept across runs in one file.
//
// An absent integer reads 0 and an absent text reads empty; so does a value outside its key's
// domain (the game declares the domains). The store never loses a value the player set:
//   - every write goes to disk at once, atomically (a temporary file beside the real one,
//     flushed, then renamed over it), so a crash or a kill leaves the old or the new contents;
//   - a write first re-reads the file, under a lock, and changes only the keys this run set, so
//     a second game or an editor keeps its own changes; it is compared with the file as it is
//     then, never with what this run read before; a write whose lock cannot be taken is refused
//     (reported, and tried again with the next write);
//   - a symbolic link is written through to the file it names;
//   - damage costs only the damaged lines, each reported once and dropped at the next write;
//   - a file the store cannot read (no permission, a directory, a device, too large, a later
//     format, not a settings file at all) is never overwritten: the run keeps its values in
//     memory and says so on standard error. A failed write is reported once per cause.
#pragma once

#include <climits>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class SettingsStore {
 public:
  using Value = std::variant<int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  // What a key may hold; anything else reads as absent, and a longer text is cut to
  // `maxChars` characters (code points).
  struct Domain {
    bool text = false;
    int lo = INT_MIN, hi = INT_MAX;
    size_t maxChars = SIZE_MAX;
  };
  using Domains = std::map<std::string, Domain, std::less<>>;

  // Files larger than this are refused: a settings file is a few lines.
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  // An empty path keeps the settings in memory only.
  explicit SettingsStore(std::string path = "");

  void SetDomains(Domains domains);

  int GetInt(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  std::string GetText(std::string_view key) const;
  void SetText(std::string_view key, std::string_view value);

  // What the game reads: the file's values and this run's, within their domains.
  const Values& values() const { return values_; }
  const std::string& path() const { return path_; }

  // Where the file is kept when not in the file system: the browser build keeps it as a record
  // of the page's IndexedDB. Set before any store is made; the stores then read and write
  // the whole file through it (`read` false: there is no file yet; `write` false with the
  // reason in `why`), and never touch the file system.
  struct Medium {
    bool (*read)(const std::string& path, std::string* data) = nullptr;
    bool (*write)(const std::string& path, const std::string& data, std::string* why) = nullptr;
  };
  static void SetMedium(Medium medium);

 private:
  void Load();
  void Set(std::string_view key, Value value);
  void Save();
  void Refresh();
  void Report(const std::string& message);
  std::string path_;
  Values file_;     // what the file held when it was last read or written
  Values pending_;  // set in this run and not yet written
  Values values_;
  Domains domains_;
  std::set<std::string> reported_;
};

}  // namespace eng
