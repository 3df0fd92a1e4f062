// Texts of any bytes on one line of a text file (a replay's "text" events, a record's fields):
// a backslash, and the bytes a line cannot hold (line ends, NUL and the other control bytes),
// are written as "\\" and "\xHH".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace eng {

inline std::string EscapeText(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

// False when an escape is broken.
inline bool UnescapeText(std::string_view s, std::string* out) {
  out->clear();
  auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      *out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == '\\') {
      *out += '\\', i += 1;
    } else if (i + 3 < s.size() && s[i + 1] == 'x' && hex(s[i + 2]) >= 0 && hex(s[i + 3]) >= 0) {
      *out += char(hex(s[i + 2]) * 16 + hex(s[i + 3])), i += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace eng
