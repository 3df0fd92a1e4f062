// The settings store: integers and texts by key, kept across runs in one file.
//
// An absent integer reads 0 and an absent text reads empty. Every write goes to disk at
// once, atomically (a temporary file beside the real one, flushed, then renamed over it), so
// a crash or power loss leaves the old or the new contents, never a broken file. A damaged
// or foreign file reads as empty, is reported once on standard error, and is replaced by the
// next write.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

class SettingsStore {
 public:
  using Value = std::variant<int, std::string>;

  // An empty path keeps the settings in memory only.
  explicit SettingsStore(std::string path = "");

  int GetInt(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  std::string GetText(std::string_view key) const;
  void SetText(std::string_view key, std::string_view value);

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  const std::string& path() const { return path_; }

  // Called after each write reached the file (the browser build syncs its storage then).
  std::function<void()> onWrite;

 private:
  void Load();
  void Save();
  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
  bool warned_ = false;
};

}  // namespace eng
