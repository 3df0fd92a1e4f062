// A record of the game's own, kept apart from the settings keys in a file of its own beside the
// settings file (a match in play, a history): named texts, replaced whole at each write.
//
// It is kept with the settings file's discipline (engine/files.h, ReplaceStoredFile): an atomic
// replace under the file's lock, through symbolic links; in the browser, a record of the page's
// IndexedDB. A record is read whole or not at all: one that is damaged (cut short, a changed
// byte: its first line carries a checksum of the rest), of another kind or format, or larger
// than its cap is refused whole, said once on standard error, and read as absent; the next
// write replaces it. A path that is not a regular file (a folder, a device) is never written.
//
//   eng::Record match(engine.RecordPath("match"), "match");
//   match.Write({{"scene", "pvp"}, {"score1", "301"}});
//   if (auto fields = match.Read()) ...;
//   match.Forget();
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Record {
 public:
  using Fields = std::map<std::string, std::string, std::less<>>;
  static constexpr size_t kMaxBytes = 16 * 1024;

  // An empty path keeps nothing: Read finds nothing and Write does nothing. `kind` names what
  // the record holds ("match"); a name is letters, digits and "_-." only.
  Record(std::string path, std::string kind, size_t maxBytes = kMaxBytes);

  std::optional<Fields> Read();
  // False (said once on standard error) when it cannot be written.
  bool Write(const Fields& fields);
  void Forget();

  const std::string& path() const { return path_; }

  // The record's bytes, and back (for tests and tools): the header "darts-record 1 KIND
  // CHECKSUM", then a line "NAME TEXT" a field, the text with "\\", "\n" and control bytes
  // escaped. False when they are not a whole record of this kind.
  std::string Serialize(const Fields& fields) const;
  bool Parse(std::string_view data, Fields* out) const;

 private:
  void Report(const std::string& message);
  std::string path_, kind_;
  size_t maxBytes_;
  std::string reported_;
  bool refused_ = false;  // what is at the path is not ours to overwrite
};

}  // namespace eng
