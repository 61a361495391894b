// Fetching, proving and unpacking one release into its own staging folder.
// Runs on a background thread and blocks it; touches nothing outside the
// release's folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvik::updates {

// The public half of the maker's Ed25519 release key, raw (32 bytes); empty
// when the build was given none, and then nothing can be staged.
std::vector<unsigned char> releasePublicKey();

struct StageRequest {
  std::string file;     // the tarball's address; its detached signature is at file + ".sig"
  std::string sha256;   // lower case
  std::string version;  // checked against the unpacked copy's own
  std::filesystem::path releaseFolder;
  std::vector<unsigned char> publicKey;
};

struct StageResult {
  std::optional<std::filesystem::path> bundle;  // the unpacked copy, when it was proved and unpacked
  std::string error;                            // why not, for the log; never shown as is
  std::string generation;                       // this run's mark in the folder
};

inline constexpr const char* stagedArchiveName = "Zarvik.tar.gz";
inline constexpr const char* stagedBundleName = "Zarvik";
inline constexpr const char* generationFileName = "generation";
// Inside a copy: its version, one line.
inline constexpr const char* bundleVersionFile = "share/zarvik/version";

StageResult stage(const StageRequest& request);

// True while the release folder still carries this run's mark: a later run
// for the same version has not taken it over.
bool stillOurs(const std::filesystem::path& releaseFolder, const std::string& generation);

// Lower-case hexadecimal SHA-256 of a file's bytes, read in one pass; none
// when it cannot be read.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

// Whether `signature` is the release key's Ed25519 signature of the file.
bool signatureMatches(const std::filesystem::path& file, const std::vector<unsigned char>& signature,
                      const std::vector<unsigned char>& publicKey);

// The version a copy states about itself, trimmed; empty when unreadable.
std::string bundleVersion(const std::filesystem::path& bundle);

}  // namespace zarvik::updates

namespace zarvik::updates {

struct FetchResult {
  bool transferred = false;  // false: no reply at all
  long status = 0;
  std::string body;
};

// A plain GET of a small document (at most 1 MB) over https (http only to
// this machine), following redirects to https only; blocks the calling
// thread for at most `timeoutSeconds`.
FetchResult fetchText(const std::string& url, long timeoutSeconds = 60);

}  // namespace zarvik::updates
