/*
 * Decodes the update feed's JSON, compares dotted versions, and screens texts from the feed before
 * they name a folder or a network address. decodeFeed reads this platform's release under
 * feedPlatformMember and the shared notes at the top level. Any wrongly typed member rejects the
 * whole feed. versionParts and partValue turn a version into numbers, which isNewerVersion then
 * compares part by part.
 */
#include "UpdateFeed.h"

#include <arpa/inet.h>

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace zarvik::updates {

namespace {

using nlohmann::json;

// Absent and null both count as absent; any other non-text value spoils
// the whole feed.
bool optionalText(const json& object, const char* name, std::optional<std::string>& out) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Unlike optionalText, a missing or null member fails here.
bool requiredText(const json& object, const char* name, std::string& out) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A part is a number only when it is an optional sign and digits that fit;
// anything else reads as 0 and the parts after it still count.
int64_t partValue(std::string_view piece) {
  std::string_view digits = piece;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  // from_chars alone would accept a digit prefix; this check makes "1rc" read as 0 as a whole.
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return 0;
  // The negative range reaches one further than the positive, so "-9223372036854775808" is kept;
  // anything beyond either end reads as 0. The subtraction wraps in unsigned arithmetic before the
  // conversion.
  if (negative) return magnitude <= uint64_t(INT64_MAX) + 1 ? int64_t(0 - magnitude) : 0;
  return magnitude <= uint64_t(INT64_MAX) ? int64_t(magnitude) : 0;
}

std::vector<int64_t> versionParts(std::string_view text) {
  std::vector<int64_t> parts;
  size_t start = 0;
  // The <= lets a text that ends in "." finish the loop. Empty pieces are skipped, so "1..2" gives
  // [1, 2] and ".5" gives [5].
  while (start <= text.size()) {
    size_t end = text.find('.', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) parts.push_back(partValue(text.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::optional<Feed> decodeFeed(std::string_view body) {
  // Parses without exceptions; malformed input yields a discarded value instead.
  json doc = json::parse(body.begin(), body.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  auto release = doc.find(feedPlatformMember);
  if (release == doc.end() || !release->is_object()) return std::nullopt;
  Feed feed;
  if (!requiredText(*release, "version", feed.release.version) ||
      !requiredText(*release, "download", feed.release.download) ||
      !optionalText(*release, "file", feed.release.file) || !optionalText(*release, "sha256", feed.release.sha256) ||
      !optionalText(doc, "notes", feed.notes))
    return std::nullopt;
  return feed;
}

// Missing trailing parts count as 0, so "1.2" equals "1.2.0" and is not newer. "1.10" beats "1.9"
// because parts compare as numbers.
bool isNewerVersion(std::string_view candidate, std::string_view current) {
  const auto a = versionParts(candidate), b = versionParts(current);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const int64_t x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

bool usableFolderName(std::string_view version) {
  // Only letters, digits and . _ + - pass, so the result holds no slash and stays one folder under
  // the updates directory.
  if (version.empty() || version == "." || version == ".." || version.size() > 64) return false;
  for (char c : version) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                    c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool addressAllowed(std::string_view url) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const std::string u = lower(url);
  if (u.starts_with("https://")) return u.size() > 8;
  if (!u.starts_with("http://")) return false;
  std::string_view rest = std::string_view(u).substr(7);
  // The authority ends at the first /, ? or #.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return false;  // no user part to hide the host behind
  std::string_view host = rest;
  // A bracketed IPv6 host keeps its brackets so it can match "[::1]"; for any other host, a port
  // after ':' is cut off.
  if (host.starts_with("[")) {
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  return ::inet_pton(AF_INET, std::string(host).c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string feedAddress(std::string base) {
  if (base.empty() || base.back() != '/') base += '/';
  return base + feedPath;
}

}  // namespace zarvik::updates
