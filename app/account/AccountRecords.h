// The signed-in account as this computer keeps it: the profile record and
// its JSON form, the two replies of the account service, the bearer token's
// file and the record of a browser sign-in not yet completed.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zarvik::platform {
class UserDefaults;
}

namespace zarvik::app {

struct AccountProfile {
  std::string name;
  std::string email;
  std::optional<std::string> image;   // the picture's address, as the service sent it
  std::optional<std::string> avatar;  // the animated avatar's description (a structured value as JSON text)
  bool operator==(const AccountProfile&) const = default;
};

// Replies and stored profiles larger than this are not an account's.
inline constexpr size_t maxAccountReplyBytes = 256 * 1024;

// "name" and "email" must be strings; "image" a string or null; "avatar"
// anything (a non-string is kept as its compact JSON text). None when the
// value is not such an object.
std::optional<AccountProfile> profileFromJSON(const nlohmann::json& value);
// "image" and "avatar" only when present.
nlohmann::json profileJSON(const AccountProfile& profile);
std::optional<AccountProfile> decodeProfile(std::string_view text);

struct TokenReply {
  std::string token;
  AccountProfile profile;
};
// {"token": text, "profile": profile}. A token that could not travel in an
// Authorization header (empty, control characters, not printable ASCII)
// rejects the reply.
std::optional<TokenReply> decodeTokenReply(std::string_view body);
// {"profile": profile}.
std::optional<AccountProfile> decodeProfileReply(std::string_view body);

// The bearer token in "account-token" of the data folder: read afresh on
// every call, surrounding white space removed; none when missing, unreadable,
// not UTF-8 or blank.
std::optional<std::string> readToken(const std::filesystem::path& dataFolder);
// A token replaces the file (owner-only, written whole through a temporary
// file, in a folder only the owner may enter); none deletes it. Answers
// whether that happened.
bool saveToken(const std::filesystem::path& dataFolder, const std::optional<std::string>& token);

inline constexpr const char* pendingSignInKey = "pendingTovarinSignIn";

struct PendingSignIn {
  std::string verifier;
  std::string state;
  double at = 0;  // seconds since 1970; a record without a number counts as 0
};
std::optional<PendingSignIn> readPendingSignIn(const platform::UserDefaults& defaults);
void writePendingSignIn(platform::UserDefaults& defaults, const PendingSignIn& pending);

}  // namespace zarvik::app
