/*
 * Turns account-service replies and stored records into AccountProfile, TokenReply and
 * PendingSignIn values, and back again. It also keeps the bearer token in a file. Every JSON
 * reader parses without exceptions after a size cap and answers none on any shape it does not
 * expect. Token text passes the same header check when it arrives in a reply and when it is read
 * back from the file.
 */
#include "AccountRecords.h"

#include <sys/stat.h>

#include <cerrno>

#include "Files.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* tokenFileName = "account-token";

std::optional<json> parseObject(std::string_view text) {
  // Checked before parsing, so a body of 262145 bytes or more is never parsed.
  if (text.size() > maxAccountReplyBytes) return std::nullopt;
  json value = json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// What may follow "Bearer " in a header: visible ASCII only, so a token can
// never end the header line or start another one.
bool headerSafe(std::string_view token) {
  if (token.empty()) return false;
  // Bytes at or below 0x20 cover space, tab, CR and LF. Bytes of 0x7F and above cover DEL and
  // every byte of a multi-byte UTF-8 character.
  for (unsigned char c : token)
    if (c <= 0x20 || c >= 0x7F) return false;
  return true;
}

std::string_view trimmed(std::string_view s) {
  // Only the six ASCII white-space characters; non-ASCII spaces stay.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<AccountProfile> profileFromJSON(const json& value) {
  if (!value.is_object()) return std::nullopt;
  auto name = value.find("name");
  auto email = value.find("email");
  if (name == value.end() || !name->is_string() || email == value.end() || !email->is_string()) return std::nullopt;
  AccountProfile p{name->get<std::string>(), email->get<std::string>(), std::nullopt, std::nullopt};
  // A null image counts as absent, but any other non-string rejects the whole profile.
  if (auto image = value.find("image"); image != value.end() && !image->is_null()) {
    if (!image->is_string()) return std::nullopt;
    p.image = image->get<std::string>();
  }
  if (auto avatar = value.find("avatar"); avatar != value.end() && !avatar->is_null()) {
    if (avatar->is_string()) p.avatar = avatar->get<std::string>();
    else {
      try {
        // dump throws on a string holding invalid UTF-8; the avatar is then left absent and the
        // profile is still returned.
        p.avatar = avatar->dump();
      } catch (const json::exception&) {}
    }
  }
  return p;
}

json profileJSON(const AccountProfile& p) {
  json value = json::object();
  value["name"] = p.name;
  value["email"] = p.email;
  if (p.image) value["image"] = *p.image;
  if (p.avatar) value["avatar"] = *p.avatar;
  return value;
}

std::optional<AccountProfile> decodeProfile(std::string_view text) {
  auto value = parseObject(text);
  return value ? profileFromJSON(*value) : std::nullopt;
}

std::optional<TokenReply> decodeTokenReply(std::string_view body) {
  auto value = parseObject(body);
  if (!value) return std::nullopt;
  auto token = value->find("token");
  auto profile = value->find("profile");
  if (token == value->end() || !token->is_string() || profile == value->end() || !profile->is_object())
    return std::nullopt;
  auto p = profileFromJSON(*profile);
  auto text = token->get<std::string>();
  // Either an unreadable profile or a token unfit for a header rejects the whole reply.
  if (!p || !headerSafe(text)) return std::nullopt;
  return TokenReply{std::move(text), std::move(*p)};
}

std::optional<AccountProfile> decodeProfileReply(std::string_view body) {
  auto value = parseObject(body);
  if (!value) return std::nullopt;
  auto profile = value->find("profile");
  if (profile == value->end() || !profile->is_object()) return std::nullopt;
  return profileFromJSON(*profile);
}

std::optional<std::string> readToken(const fs::path& dataFolder) {
  auto read = platform::files::read(dataFolder / tokenFileName);
  if (read.status != platform::files::ReadStatus::ok) return std::nullopt;
  // Trimming lets a file ending in a newline still yield its token, while a file of only white
  // space trims to empty and headerSafe refuses it.
  auto token = trimmed(read.bytes);
  if (!headerSafe(token)) return std::nullopt;
  return std::string(token);
}

bool saveToken(const fs::path& dataFolder, const std::optional<std::string>& token) {
  const fs::path file = dataFolder / tokenFileName;
  if (!token) {
    std::error_code ec;
    // remove answers false both when the file was already missing and on an error, which ec holds
    // instead of a throw.
    return fs::remove(file, ec);
  }
  // The token is written before any permission changes, so a failed write leaves the old file and
  // modes as they were.
  if (!platform::files::writeAtomically(file, *token)) return false;
  // A data folder an older version made open to others is narrowed: the
  // token's file name alone must not be listable by anyone else.
  struct stat st {};
  // Only group and other bits are cleared; for example, a folder at 0755 becomes 0700, and one
  // already at 0700 is left alone.
  if (::stat(dataFolder.c_str(), &st) == 0 && (st.st_mode & 077)) ::chmod(dataFolder.c_str(), st.st_mode & 0700);
  ::chmod(file.c_str(), 0600);
  return true;
}

std::optional<PendingSignIn> readPendingSignIn(const platform::UserDefaults& defaults) {
  auto record = defaults.object(pendingSignInKey);
  if (!record || !record->is_object()) return std::nullopt;
  auto verifier = record->find("verifier");
  auto state = record->find("state");
  if (verifier == record->end() || !verifier->is_string() || state == record->end() || !state->is_string())
    return std::nullopt;
  PendingSignIn p{verifier->get<std::string>(), state->get<std::string>(), 0};
  // A missing or non-numeric at leaves 0.
  if (auto at = record->find("at"); at != record->end() && at->is_number()) p.at = at->get<double>();
  return p;
}

void writePendingSignIn(platform::UserDefaults& defaults, const PendingSignIn& p) {
  // Each call replaces the whole record under the one key.
  defaults.set(pendingSignInKey, json{{"verifier", p.verifier}, {"state", p.state}, {"at", p.at}});
}

}  // namespace zarvik::app
