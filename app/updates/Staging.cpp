/*
 * Stages a release update. The release folder is cleared and marked with a fresh generation
 * string. The archive is downloaded and its SHA-256 compared with the feed's. A detached Ed25519
 * signature is then fetched and verified against the compiled-in key. The archive is unpacked into
 * a ".partial" folder, its version file is checked, and the folder is renamed into place, so a
 * finished bundle only appears after every check passes. stillOurs lets a later reader confirm
 * that the marker still holds its generation, and fetchText fetches short bodies through the same
 * curl setup.
 */
#include "Staging.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "Tarball.h"
#include "UpdateFeed.h"

namespace zarvik::updates {

namespace fs = std::filesystem;

// The key bytes come from a build-time macro; without it the key is empty, and stage refuses to
// run.
std::vector<unsigned char> releasePublicKey() {
#ifdef ZARVIK_RELEASE_PUBLIC_KEY
  static const unsigned char key[] = {ZARVIK_RELEASE_PUBLIC_KEY};
  return std::vector<unsigned char>(key, key + sizeof key);
#else
  return {};
#endif
}

namespace {

// Carries the open file and the first write errno from curl's callback back to download.
struct Sink {
  int fd = -1;
  int error = 0;
};

// Plain http reaches only this machine (checked before), and a redirect may
// lead only to https.
void configure(CURL* curl, const std::string& url) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

// Any return other than the full byte count makes curl abort the transfer with a write error.
size_t writeToFile(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t total = size * count;
  for (size_t done = 0; done < total;) {
    const ssize_t n = ::write(sink->fd, data + done, total - done);
    if (n < 0) {
      // A write interrupted by a signal is retried from the same offset.
      if (errno == EINTR) continue;
      sink->error = errno;
      return 0;  // ends the transfer: a full disk stops the download at once
    }
    done += size_t(n);
  }
  return total;
}

// Downloads to `to` with status 200 exactly; redirects only to https.
std::string download(const std::string& url, const fs::path& to) {
  if (!addressAllowed(url)) return "the address is not https";
  Sink sink;
  sink.fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (sink.fd < 0) return std::string("could not write the download: ") + std::strerror(errno);
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    ::close(sink.fd);
    return "no HTTP client";
  }
  configure(curl.get(), url);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 60L);
  // A stalled transfer ends after a minute below 1 byte/s.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, writeToFile);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(curl.get());
  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  const bool closed = ::close(sink.fd) == 0;
  // The sink's errno is reported first, because a disk error also surfaces from curl as a write
  // failure.
  if (sink.error) return std::string("could not write the download: ") + std::strerror(sink.error);
  if (code != CURLE_OK) return std::string("download failed: ") + curl_easy_strerror(code);
  // Only an exact 200 counts, so a 404 page or any other body saved to disk is rejected.
  if (status != 200) return "download answered " + std::to_string(status);
  if (!closed) return std::string("could not write the download: ") + std::strerror(errno);
  return {};
}

std::string newGeneration() {
  unsigned char bytes[12];
  // Twelve random bytes give 24 lowercase hex characters. If the random generator fails, the
  // process id and the current time in seconds are used instead.
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::to_string(::getpid()) + "-" + std::to_string(::time(nullptr));
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) out += hex[b >> 4], out += hex[b & 15];
  return out;
}

// Maps a whole file read-only for hashing and verification. The descriptor closes right after
// mapping, since the mapping stays valid without it.
struct Mapped {
  void* data = MAP_FAILED;
  size_t size = 0;
  explicit Mapped(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // A zero-length file is not mapped, because mmap rejects a length of 0, so ok() is false for
    // it.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      size = size_t(st.st_size);
      data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) ::madvise(data, size, MADV_SEQUENTIAL);
    }
    ::close(fd);
  }
  ~Mapped() {
    if (data != MAP_FAILED) ::munmap(data, size);
  }
  bool ok() const { return data != MAP_FAILED; }
};

std::optional<std::vector<unsigned char>> readSmallFile(const fs::path& file, size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The whole file is read before the limit is compared, so the caller gets either all the bytes
  // or nothing.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() > limit) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> sha256OfFile(const fs::path& file) {
  Mapped map(file);
  std::error_code ec;
  // An empty file still hashes, as empty input. A missing file makes file_size fail and return a
  // non-zero error value, which gives nullopt.
  if (!map.ok() && fs::file_size(file, ec) != 0) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(map.ok() ? map.data : "", map.ok() ? map.size : 0, digest, &length, EVP_sha256(), nullptr) != 1)
    return std::nullopt;
  std::string hex;
  char two[3];
  for (unsigned i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

bool signatureMatches(const fs::path& file, const std::vector<unsigned char>& signature,
                      const std::vector<unsigned char>& publicKey) {
  // A raw Ed25519 public key is 32 bytes and a signature 64; any other size is refused before
  // OpenSSL is called.
  if (publicKey.size() != 32 || signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()), EVP_PKEY_free);
  if (!key) return false;
  Mapped map(file);
  if (!map.ok()) return false;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Ed25519 takes no separate digest, hence the null digest and the one-shot EVP_DigestVerify over
  // the whole mapped file.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), static_cast<const unsigned char*>(map.data),
                          map.size) == 1;
}

std::string bundleVersion(const fs::path& bundle) {
  std::ifstream in(bundle / bundleVersionFile);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

bool stillOurs(const fs::path& releaseFolder, const std::string& generation) {
  std::ifstream in(releaseFolder / generationFileName);
  std::string stored;
  return in && std::getline(in, stored) && stored == generation;
}

StageResult stage(const StageRequest& request) {
  StageResult result;
  result.generation = newGeneration();
  // Without a 32-byte key no download starts, since the signature could never be checked.
  if (request.publicKey.size() != 32) {
    result.error = "this build carries no release key";
    return result;
  }
  const fs::path folder = request.releaseFolder;
  std::error_code ec;
  // Leftovers of an earlier run are cleared, and the generation is written before any download, so
  // stillOurs can tell whether a later run has taken the folder over.
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  {
    std::ofstream mark(folder / generationFileName, std::ios::trunc);
    mark << result.generation << '\n';
    if (!mark.flush()) {
      result.error = "could not write the staging folder";
      return result;
    }
  }
  const fs::path archive = folder / stagedArchiveName;
  if (auto error = download(request.file, archive); !error.empty()) {
    result.error = error;
    return result;
  }
  const auto digest = sha256OfFile(archive);
  // The digest is checked before the signature is fetched, so a corrupt download costs no second
  // request.
  if (!digest || *digest != request.sha256) {
    result.error = "the download's digest does not match the feed";
    return result;
  }
  const fs::path signatureFile = folder / (std::string(stagedArchiveName) + ".sig");
  if (auto error = download(request.file + ".sig", signatureFile); !error.empty()) {
    result.error = "signature: " + error;
    return result;
  }
  // Any signature file above 1 KiB is refused unread; signatureMatches then demands exactly 64
  // bytes.
  const auto signature = readSmallFile(signatureFile, 1024);
  if (!signature || !signatureMatches(archive, *signature, request.publicKey)) {
    result.error = "the download is not signed by the maker's release key";
    return result;
  }
  const fs::path unpacking = folder / (std::string(stagedBundleName) + ".partial");
  fs::create_directories(unpacking, ec);
  if (auto error = unpackTarball(archive, unpacking); !error.empty()) {
    fs::remove_all(unpacking, ec);
    result.error = error;
    return result;
  }
  // A bundle without a version file reads as "", which fails this check.
  const std::string version = bundleVersion(unpacking);
  if (version != request.version) {
    result.error = "the unpacked copy is version \"" + version + "\", not " + request.version;
    return result;
  }
  // The archive goes before the copy is published, so the folder never holds
  // both longer than the unpacking itself.
  fs::remove(archive, ec);
  fs::remove(signatureFile, ec);
  const fs::path bundle = folder / stagedBundleName;
  // Only a successful rename makes `bundle` appear; on every failure result.bundle stays unset and
  // result.error says why.
  fs::rename(unpacking, bundle, ec);
  if (ec) {
    result.error = "could not finish the staged copy: " + ec.message();
    return result;
  }
  result.bundle = bundle;
  return result;
}

namespace {

size_t appendText(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  // Bodies are capped at 1 MiB (1 << 20 bytes). Returning 0 aborts the transfer, and fetchText
  // then discards everything received.
  if (body->size() + size * count > (1 << 20)) return 0;
  body->append(data, size * count);
  return size * count;
}

}  // namespace

FetchResult fetchText(const std::string& url, long timeoutSeconds) {
  FetchResult result;
  if (!addressAllowed(url)) return result;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return result;
  configure(curl.get(), url);
  // The timeout covers the whole transfer here, unlike download, which bounds only connecting and
  // stalls.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, timeoutSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendText);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &result.body);
  if (curl_easy_perform(curl.get()) != CURLE_OK) return FetchResult{};
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
  // transferred marks any completed HTTP exchange, whatever its status, so callers check status
  // themselves.
  result.transferred = true;
  return result;
}

}  // namespace zarvik::updates
