// The maker's update feed and the dotted-version rule, shared by the
// application and the launcher so both read a feed the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvik::updates {

// The release for this platform as the feed names it.
struct Release {
  std::string version;
  std::string download;               // a page the user downloads from by hand
  std::optional<std::string> file;    // the signed tarball
  std::optional<std::string> sha256;  // its digest, hexadecimal
  bool operator==(const Release&) const = default;
};

struct Feed {
  Release release;
  std::optional<std::string> notes;
};

// The feed names one release per platform; ours is under this member.
inline constexpr const char* feedPlatformMember = "linux";
inline constexpr const char* feedPath = "zarvik-keyboard/latest.json";

// None for anything but a JSON object whose release has text `version` and
// `download` and whose optional members are text or null.
std::optional<Feed> decodeFeed(std::string_view body);

// True when `candidate` is a strictly higher dotted version than `current`:
// parts split at ".", empty parts dropped, each a signed 64-bit number or 0.
bool isNewerVersion(std::string_view candidate, std::string_view current);

// A version text may name a folder only when it is one plain name.
bool usableFolderName(std::string_view version);

// Update traffic goes over https; plain http only to this machine itself.
bool addressAllowed(std::string_view url);

// The feed under a site's base address ("https://host/" or without the slash).
std::string feedAddress(std::string base);

}  // namespace zarvik::updates
