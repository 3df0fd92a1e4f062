/*
 * Stores named text fields in one file, as a header line and then one line per field. Write
 * serializes them and replaces the file; Read loads it and has Parse rebuild the fields only if
 * the header, with its checksum of the body, matches exactly. Read should come before Write and
 * Forget, because the refused_ flag it sets is what makes them leave an unreadable file alone.
 * With an empty path all three do nothing.
 */
#include "engine/record.h"

#include <cstdint>
#include <cstdio>

#include "engine/escape.h"
#include "engine/files.h"

namespace eng {

namespace {

constexpr std::string_view kMagic = "darts-record 1 ";

uint32_t Checksum(std::string_view s) {  // FNV-1a
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Leading zeros keep the width at eight digits, so 255 gives 000000ff; the ninth byte is the
// terminator.
std::string Hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// No space or newline may pass, since Parse takes the first space in a line as the end of the
// name.
bool ValidName(std::string_view n) {
  if (n.empty()) return false;
  for (char c : n)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

}  // namespace

Record::Record(std::string path, std::string kind, size_t maxBytes)
    : path_(std::move(path)), kind_(std::move(kind)), maxBytes_(maxBytes) {}

std::string Record::Serialize(const Fields& fields) const {
  std::string body;
  for (const auto& [name, text] : fields)
    if (ValidName(name)) body += name + " " + EscapeText(text) + "\n";
  return std::string(kMagic) + kind_ + " " + Hex8(Checksum(body)) + "\n" + body;
}

// On false, out may still hold the lines before the bad one. A matching header with an empty body
// is valid and gives no fields.
bool Record::Parse(std::string_view data, Fields* out) const {
  out->clear();
  const size_t eol = data.find('\n');
  if (eol == std::string_view::npos) return false;
  const std::string_view header = data.substr(0, eol), body = data.substr(eol + 1);
  if (header != std::string(kMagic) + kind_ + " " + Hex8(Checksum(body))) return false;
  for (size_t at = 0; at < body.size();) {
    const size_t end = body.find('\n', at);
    if (end == std::string_view::npos) return false;  // cut short
    const std::string_view line = body.substr(at, end - at);
    at = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || !ValidName(line.substr(0, space))) return false;
    std::string text;
    if (!UnescapeText(line.substr(space + 1), &text)) return false;
    (*out)[std::string(line.substr(0, space))] = std::move(text);
  }
  return true;
}

void Record::Report(const std::string& message) {
  // Only a repeat of the latest message is dropped: A, A, B, A prints A, B, A.
  if (message == reported_) return;
  reported_ = message;
  std::fprintf(stderr, "%s: %s\n", kind_.c_str(), message.c_str());
}

std::optional<Record::Fields> Record::Read() {
  if (path_.empty()) return std::nullopt;
  std::string data, why;
  const ReadResult r = ReadStoredFile(path_, maxBytes_, &data, &why);
  // Cleared before the Missing return, so a path whose file has gone can be written again.
  refused_ = false;
  if (r == ReadResult::Missing) return std::nullopt;
  if (r == ReadResult::Refused) {
    // Too large is ours to replace; anything else (a folder, a device, no permission) is not.
    refused_ = why.find("larger than") == std::string::npos;
    Report("cannot read " + path_ + ": " + why + "; it is not used");
    return std::nullopt;
  }
  Fields fields;
  if (!Parse(data, &fields)) {
    Report(path_ + " is damaged or not a " + kind_ + " record; it is not used, and the next one replaces it");
    return std::nullopt;
  }
  return fields;
}

bool Record::Write(const Fields& fields) {
  if (path_.empty() || refused_) return false;
  const std::string data = Serialize(fields);
  std::string why;
  // Read uses the same limit, so a record too large to load back never replaces the old one.
  if (data.size() > maxBytes_) {
    Report("not written: it would be larger than " + std::to_string(maxBytes_) + " bytes");
    return false;
  }
  if (!ReplaceStoredFile(path_, data, &why)) {
    Report("cannot write " + path_ + ": " + why);
    return false;
  }
  return true;
}

void Record::Forget() {
  if (path_.empty() || refused_) return;
  std::string why;
  if (!RemoveStoredFile(path_, &why)) Report("cannot remove " + path_ + ": " + why);
}

}  // namespace eng
