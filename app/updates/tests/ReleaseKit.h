// Test releases: a key pair made for the test, real tarballs made with tar,
// their digests and detached signatures.
#pragma once

#include <openssl/evp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Staging.h"

// A temporary folder made by mkdtemp, which replaces the six X's of the pattern with a unique
// suffix. The destructor removes the folder and everything in it.
struct TestFolder {
  std::filesystem::path path;
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvik-updates-XXXXXX").string();
    // mkdtemp rewrites the pattern in place, which is why it is passed as the writable buffer of a
    // std::string.
    path = ::mkdtemp(pattern.data());
  }
  ~TestFolder() {
    std::error_code ec;
    // Adds full owner rights on the folder before removal, in case a test narrowed them. Errors go
    // into ec, so the destructor never throws.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
};

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  // Missing parent folders are made first, so callers can write nested paths such as bin/... in
  // one call.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs a program with an argument list and waits; its exit status.
inline int runProgram(std::vector<std::string> argv) {
  // In the child, builds a null-terminated char* array over the strings and execs the program,
  // looked up on PATH. Exit status 127 means the exec itself failed.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Returns -1 when the child did not exit normally, for example when a signal ended it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReleaseKey {
  // An Ed25519 key pair generated in the constructor, so each ReleaseKey is a different key.
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key{nullptr, EVP_PKEY_free};
  ReleaseKey() {
    EVP_PKEY* made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                               EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(ctx.get());
    EVP_PKEY_keygen(ctx.get(), &made);
    key.reset(made);
  }
  std::vector<unsigned char> publicKey() const {
    // A raw Ed25519 public key is 32 bytes.
    std::vector<unsigned char> raw(32);
    size_t length = raw.size();
    EVP_PKEY_get_raw_public_key(key.get(), raw.data(), &length);
    return raw;
  }
  std::string sign(const std::string& data) const {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // No digest is named: Ed25519 signs the whole message in the one EVP_DigestSign call below.
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
    // An Ed25519 signature is 64 raw bytes, returned as-is in a string.
    std::string signature(64, '\0');
    size_t length = signature.size();
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return signature;
  }
};

// A copy of the program as a release ships it: bin/zarvik and its version.
inline void makeBundle(const std::filesystem::path& root, const std::string& version) {
  // The program is a small shell script that prints its version. owner_all makes it executable.
  writeFile(root / "bin/zarvik", "#!/bin/sh\necho zarvik " + version + "\n");
  std::filesystem::permissions(root / "bin/zarvik", std::filesystem::perms::owner_all);
  // The version is also written to the file named by bundleVersionFile, which bundleVersion reads
  // back in the staging tests.
  writeFile(root / zarvik::updates::bundleVersionFile, version + "\n");
}

// tar -czf of the folder's contents (names relative, as a release makes them).
inline bool makeTarball(const std::filesystem::path& folder, const std::filesystem::path& archive,
                        std::vector<std::string> extra = {}) {
  // -C makes tar change into the folder first, so member names are relative.
  std::vector<std::string> argv = {"tar", "-czf", archive.string(), "-C", folder.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  // Extra arguments replace "." as the list of what to pack. For example, {"bin", "share", "sub"}
  // packs only those three names.
  if (extra.empty()) argv.push_back(".");
  return runProgram(argv) == 0;
}
