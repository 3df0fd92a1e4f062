#include "engine/settings.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace eng {

// The file: a header line, then one value a line:
//   darts-settings 1
//   i vol 1
//   t p1 Ann
// Keys are letters, digits and '_'; texts escape backslash, newline, carriage return and tab.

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
}  // namespace

SettingsStore::SettingsStore(std::string path) : path_(std::move(path)) { Load(); }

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

void SettingsStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  Save();
}

void SettingsStore::SetText(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  Save();
}

void SettingsStore::Load() {
  values_.clear();
  if (path_.empty()) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // no file yet: a first run
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string data = buf.str();

  std::map<std::string, Value, std::less<>> parsed;
  bool ok = true;
  size_t pos = 0, lineNo = 0;
  while (ok && pos < data.size()) {
    size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    pos = end + 1;
    if (lineNo++ == 0) {
      ok = line == kHeader;
      continue;
    }
    if (line.empty()) continue;
    // "<kind> <key> <value>"
    const size_t s1 = line.find(' ');
    const size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
    if (s1 != 1 || s2 == std::string_view::npos) {
      ok = false;
      break;
    }
    const char kind = line[0];
    const std::string_view key = line.substr(2, s2 - 2);
    const std::string_view value = line.substr(s2 + 1);
    if (!ValidKey(key)) {
      ok = false;
      break;
    }
    if (kind == 'i') {
      int v;
      ok = ParseInt(value, &v);
      if (ok) parsed[std::string(key)] = v;
    } else if (kind == 't') {
      std::string v;
      ok = Unescape(value, &v);
      if (ok) parsed[std::string(key)] = std::move(v);
    } else {
      ok = false;
    }
  }
  if (lineNo == 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "settings: %s is damaged or not a settings file; starting with empty settings\n",
                 path_.c_str());
    warned_ = true;
    return;
  }
  values_ = std::move(parsed);
}

void SettingsStore::Save() {
  if (path_.empty()) return;
  std::string data = std::string(kHeader) + "\n";
  for (auto& [key, value] : values_) {
    if (!ValidKey(key)) continue;
    if (auto* i = std::get_if<int>(&value))
      data += "i " + key + " " + std::to_string(*i) + "\n";
    else
      data += "t " + key + " " + Escape(std::get<std::string>(value)) + "\n";
  }

  // Write beside the real file, flush it to the disk, then rename it over the real file:
  // a reader (or the next run after a crash) sees either the old or the new contents.
  const std::string tmp = path_ + ".tmp";
  bool ok = false;
  if (std::FILE* f = std::fopen(tmp.c_str(), "wb")) {
    ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
    ok = ::fsync(::fileno(f)) == 0 && ok;
#endif
    ok = std::fclose(f) == 0 && ok;
  }
  std::error_code ec;
  if (ok) std::filesystem::rename(tmp, path_, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    if (!warned_) std::fprintf(stderr, "settings: cannot write %s; settings are kept for this run only\n", path_.c_str());
    warned_ = true;
    return;
  }
  if (onWrite) onWrite();
}

}  // namespace eng
