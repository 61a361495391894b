// The sync's HTTP client, on libcurl: one client per request, no proxy
// whatever the environment says, no redirects, gzip accepted with the limit
// counted on decoded bytes, servers verified against the public roots that
// were compiled in from Debian's certificate bundle.
#include <curl/curl.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>

#include "dictionary_sync.h"

extern "C" {
extern const unsigned char zarvik_data_ca_roots[];
extern const uint64_t zarvik_data_ca_roots_size;
}

namespace zarvik::dictionary_sync {

std::string_view builtin_roots() {
  return {reinterpret_cast<const char*>(zarvik_data_ca_roots), static_cast<size_t>(zarvik_data_ca_roots_size)};
}

namespace {

struct Transfer {
  size_t limit = 0;
  bool too_large = false;
  std::string body;
  std::optional<std::string> etag;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > t->limit) {
    t->too_large = true;
    return 0;  // stops the transfer at once: nothing beyond the limit is decoded
  }
  t->body.append(data, n);
  return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  // A new status line (an interim answer) starts the headers again.
  if (line.starts_with("HTTP/")) {
    t->etag.reset();
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  std::string_view name = line.substr(0, colon);
  static constexpr std::string_view kEtag = "etag";
  if (name.size() == kEtag.size() && std::equal(name.begin(), name.end(), kEtag.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
      })) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() &&
           (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' || value.back() == '\t'))
      value.remove_suffix(1);
    t->etag = std::string(value);
  }
  return n;
}

}  // namespace

void prepare_client() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Workers are never joined, so one may be inside libcrypto while the
    // process exits: OpenSSL must not tear itself down at exit under it. The
    // first initialisation decides, so this runs before libcurl's.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

FetchResult fetch(const std::string& address, const std::optional<std::string>& if_none_match, size_t limit,
                  const FetchOptions& options) {
  prepare_client();

  CURL* curl = curl_easy_init();
  if (curl == nullptr) return std::string("Could not start an HTTP client");
  Transfer t;
  t.limit = limit;
  char error[CURL_ERROR_SIZE] = {0};

  std::string_view roots = options.roots.empty() ? builtin_roots() : options.roots;
  curl_blob blob{const_cast<char*>(roots.data()), roots.size(), CURL_BLOB_NOCOPY};

  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // libcurl reads http_proxy, https_proxy and ALL_PROXY unless told that
  // there is no proxy; the empty text says so.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  // Only the compiled-in roots: neither the system's bundle nor its folder.
  curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zarvik dictionary sync");
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);

  curl_slist* headers = nullptr;
  if (if_none_match) {
    headers = curl_slist_append(headers, ("If-None-Match: " + *if_none_match).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  }

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  curl_slist_free_all(headers);

  if (t.too_large) return std::string("Dictionary response too large");
  if (code != CURLE_OK) return std::string(error[0] ? error : curl_easy_strerror(code));
  Response r;
  r.status = status;
  r.etag = std::move(t.etag);
  r.body = std::move(t.body);
  return r;
}

}  // namespace zarvik::dictionary_sync
