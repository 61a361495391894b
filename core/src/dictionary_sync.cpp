// The sync worker: its start, one per folder and process, the choice of the
// server, and the passes it runs for ever: pick up a stored snapshot, and
// when a round is due and no other process runs one, ask the server.
#include "dictionary_sync.h"
#include "files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zarvik::dictionary_sync {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSkipInterval = 300;
constexpr int64_t kFailureOffset = 240;
constexpr int64_t kStaleLockNs = 120'000'000'000;
constexpr std::chrono::seconds kShortWait{10};
constexpr std::chrono::seconds kFailedWait{60};
constexpr int64_t kFirstBackoff = 300;
constexpr int64_t kLongestBackoff = 86'400;
constexpr size_t kMaxPilotBytes = 65'536;
constexpr size_t kMaxCheckedBytes = 64;

void diagnose(const char* what) { std::fprintf(stderr, "Zarvik dictionary sync: %s\n", what); }

// The folder as one key whatever way it was named: absolute, symbolic
// links of its existing part resolved, no "." or ".." or trailing '/'.
fs::path canonical_folder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec);
  if (ec) p = folder;
  fs::path resolved = fs::weakly_canonical(p, ec);
  if (!ec) p = resolved;
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

struct Registry {
  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<SyncHandle>> handles;
};

Registry& workers() {
  static Registry* r = new Registry;  // lives until the process ends, for detached workers too
  return *r;
}

bool decimal_port(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool loopback_host(std::string_view host) {
  if (host == "[::1]") return true;
  int parts = 0;
  size_t start = 0;
  std::string_view first;
  while (start <= host.size()) {
    size_t dot = host.find('.', start);
    std::string_view octet = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (octet.empty() || octet.size() > 3) return false;
    unsigned value = 0;
    for (char c : octet) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) return false;
    if (parts == 0) first = octet;
    ++parts;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts == 4 && first == "127";
}

int64_t seconds_of(int64_t ns) { return ns >= 0 ? ns / 1'000'000'000 : -((-ns + 999'999'999) / 1'000'000'000); }

bool unsigned_equals(const json::Value* v, uint64_t expected) {
  return v != nullptr && v->is_number_unsigned() && v->get<uint64_t>() == expected;
}

bool lower_hex_digest(const json::Value* v) {
  if (v == nullptr || !v->is_string()) return false;
  const std::string& s = v->get_ref<const std::string&>();
  return s.size() == 64 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// --- sites --------------------------------------------------------------------------

std::optional<std::string> pilot_site(std::string_view text) {
  std::string error;
  auto doc = parse_limited(text, &error);
  if (!doc) return std::nullopt;
  const json::Value* site = member(doc->root(), "site");
  if (site == nullptr || !site->is_string()) return std::nullopt;
  std::string s = site->get<std::string>();
  while (!s.empty() && s.back() == '/') s.pop_back();
  static constexpr std::string_view kPrefix = "http://127.0.0.1:";
  if (!std::string_view(s).starts_with(kPrefix)) return std::nullopt;
  std::string_view port = std::string_view(s).substr(kPrefix.size());
  if (!port.empty() && port.front() == '+') port.remove_prefix(1);
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);  // leading zeros allowed
  if (!decimal_port(port)) return std::nullopt;
  return s;
}

bool acceptable_site(std::string_view site) {
  if (site.empty()) return false;
  for (char c : site) {
    if (c <= 0x20 || c >= 0x7F || c == '?' || c == '#' || c == '@' || c == '\\') return false;
  }
  bool secure;
  if (site.starts_with("https://")) {
    secure = true;
    site.remove_prefix(8);
  } else if (site.starts_with("http://")) {
    secure = false;
    site.remove_prefix(7);
  } else {
    return false;
  }
  std::string_view authority = site.substr(0, site.find('/'));
  std::string_view host = authority, port;
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port = rest.substr(1);
      if (!decimal_port(port)) return false;
    }
  } else if (size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!decimal_port(port)) return false;
  }
  if (host.empty()) return false;
  if (!host.starts_with('[')) {
    for (char c : host) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    }
  }
  return secure || loopback_host(host);
}

std::string resolve_site(const fs::path& data_folder) {
  if (auto pilot = read_capped(data_folder / "dictionary-sync-pilot.json", kMaxPilotBytes)) {
    if (auto site = pilot_site(*pilot)) return *site;
    diagnose("dictionary-sync-pilot.json names no server on this machine; ignored");
  }
  if (const char* env = std::getenv("ZARVIK_SITE")) {
    if (acceptable_site(env)) return env;
    diagnose("ZARVIK_SITE ignored: it must be https, or plain http to a loopback address");
  }
  return std::string(kBuiltinSite);
}

std::string manifest_address(std::string_view site) {
  while (!site.empty() && site.back() == '/') site.remove_suffix(1);
  return std::string(site) + "/api/zarvik/dictionaries";
}

std::string page_address(std::string_view site, std::string_view revision, uint64_t page) {
  return manifest_address(site) + "?revision=" + std::string(revision) + "&page=" + std::to_string(page);
}

// --- start ----------------------------------------------------------------------------

std::shared_ptr<SyncHandle> start(const fs::path& data_folder) {
  if (std::getenv("ZARVIK_DICTIONARY_SYNC_DISABLED") != nullptr) return nullptr;
  Registry& r = workers();
  std::lock_guard lock(r.lock);
  fs::path folder = canonical_folder(data_folder / "shared-dictionaries");
  auto [it, added] = r.handles.try_emplace(folder.string());
  if (!added) return it->second;
  it->second = std::make_shared<SyncHandle>();
  WorkerContext context{folder, resolve_site(data_folder), it->second};
  prepare_client();
  try {
    std::thread thread(worker, std::move(context));
    // The kernel keeps 15 bytes of a thread's name.
    pthread_setname_np(thread.native_handle(), std::string("zarvik-dictionary-sync").substr(0, 15).c_str());
    thread.detach();
  } catch (const std::system_error&) {
    // No worker for this folder in this process; the handle stays, empty.
  }
  return it->second;
}

Environment Environment::real() {
  Environment e;
  e.now_ns = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  e.sleep = [](std::chrono::seconds s) { std::this_thread::sleep_for(s); };
  return e;
}

void worker(WorkerContext context) { Worker(std::move(context), Environment::real()).run(); }

// --- the worker -----------------------------------------------------------------------

Worker::Worker(WorkerContext context, Environment environment)
    : context_(std::move(context)), environment_(std::move(environment)) {}

bool Worker::prepare() {
  // The folder holds what the user typed against: it is theirs alone,
  // whatever the umask.
  if (!files::make_folders(context_.folder)) return false;
  // What a crash left half-written could fill the disk.
  for (const char* name : {"approved.json", "checked"}) files::remove_stale_temps(context_.folder / name);
  return true;
}

void Worker::run() {
  if (!prepare()) return;
  for (;;) {
    PassReport report = pass();
    environment_.sleep(report.wait);
  }
}

PassReport Worker::pass() {
  context_.handle->release_retired();
  // Every writer of the folder renames its files into it, so one status
  // query of the folder tells whether approved.json or checked may have
  // been replaced since the last pass. A folder changed within the last
  // second is looked into again next time: file times are coarser than
  // the steps of a pass.
  std::optional<FileStamp> folder;
  struct stat st {};
  if (::stat(context_.folder.c_str(), &st) == 0) {
    folder = FileStamp{st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec), static_cast<uint64_t>(st.st_ino)};
  }
  const bool unchanged = folder && folder == folder_seen_;
  const auto real_now = std::chrono::system_clock::now().time_since_epoch();
  const bool settled =
      folder && std::chrono::duration_cast<std::chrono::seconds>(real_now).count() - folder->seconds > 1;
  folder_seen_ = settled ? folder : std::nullopt;
  if (!unchanged) {
    checked_.reset();
    pick_up_stored();
  }

  const int64_t now_ns = environment_.now_ns();
  if (!round_due(now_ns)) return {};

  // The lock: a file that exists while a round runs, locked by the process
  // that runs it. One whose lock is free was left by a process that died;
  // it is taken over once it is old, or dated in the future.
  const fs::path lock_path = context_.folder / "download.lock";
  int existing = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (existing >= 0) {
    if (::flock(existing, LOCK_EX | LOCK_NB) != 0) {
      ::close(existing);
      return {};
    }
    struct stat held {
    }, named{};
    if (::fstat(existing, &held) == 0) {
      int64_t mtime = int64_t{held.st_mtim.tv_sec} * 1'000'000'000 + held.st_mtim.tv_nsec;
      bool stale = now_ns - mtime > kStaleLockNs || mtime > now_ns;
      if (stale && ::stat(lock_path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
        ::unlink(lock_path.c_str());
    }
    ::close(existing);
  }
  int fd = ::open(lock_path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, files::kFileMode);
  if (fd < 0) return {};
  ::flock(fd, LOCK_EX);  // another process may look at it for a moment, never longer

  PassReport report;
  try {
    report = run_round(fd);
  } catch (const std::exception& e) { report = {PassReport::Round::failed, e.what(), kFailedWait}; }
  ::unlink(lock_path.c_str());
  if (report.round == PassReport::Round::failed) {
    int64_t now = std::max<int64_t>(0, seconds_of(environment_.now_ns()));
    write_atomically(context_.folder / "checked", std::to_string(std::max<int64_t>(0, now - kFailureOffset)));
  }
  ::close(fd);
  return report;
}

void Worker::pick_up_stored() {
  const fs::path approved = context_.folder / "approved.json";
  std::optional<FileStamp> stamp;
  struct stat st {};
  if (::stat(approved.c_str(), &st) == 0) {
    stamp = FileStamp{st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec), static_cast<uint64_t>(st.st_size)};
  }
  {
    std::lock_guard lock(context_.handle->stamp_lock);
    if (context_.handle->stamp == stamp) return;
    context_.handle->stamp = stamp;
  }
  if (!stamp) return;
  auto cached = read_cached(approved);
  if (cached.index() == 1) return;
  const Cached& c = std::get<0>(cached);
  if (auto current = context_.handle->current(); current && current->digest == c.sha256) return;
  auto applied = apply_snapshot(c.body);
  if (applied.index() == 1) return;
  context_.handle->publish(std::get<0>(std::move(applied)));
}

bool Worker::round_due(int64_t now_ns) {
  if (now_ns < 0) return false;
  const int64_t now = seconds_of(now_ns);
  if (now < retry_at_) return false;
  if (!checked_) {
    auto text = read_capped(context_.folder / "checked", kMaxCheckedBytes);
    checked_.emplace(text ? parse_checked(*text) : std::nullopt);
  }
  const std::optional<uint64_t>& stored = *checked_;
  if (!stored) return true;
  // A check dated in the future was written under a wrong clock; waiting
  // for it could hold sync off for years.
  if (*stored > static_cast<uint64_t>(now)) return true;
  return static_cast<uint64_t>(now) - *stored >= static_cast<uint64_t>(kSkipInterval);
}

void Worker::remember_failed(const std::string& digest, int64_t now_s) {
  backoff_ = digest == failed_digest_ ? std::min(backoff_ * 2, kLongestBackoff) : kFirstBackoff;
  failed_digest_ = digest;
  retry_at_ = now_s + backoff_;
}

PassReport Worker::run_round(int lock_fd) {
  auto failed = [](std::string message) {
    return PassReport{PassReport::Round::failed, std::move(message), kFailedWait};
  };
  const fs::path approved = context_.folder / "approved.json";

  // A snapshot that would not apply is named as the one we hold, so that a
  // server still serving it answers 304 instead of sending it again.
  std::optional<std::string> tag;
  if (!failed_digest_.empty()) {
    tag = quoted_digest(failed_digest_);
  } else if (auto cached = read_cached(approved); cached.index() == 0) {
    tag = quoted_digest(std::get<0>(cached).sha256);
  }

  bool unchanged = false;
  std::string digest, error;
  auto text = download(lock_fd, tag, unchanged, digest, error);
  if (!text && !unchanged) return failed(std::move(error));

  if (!unchanged) {
    const std::string& snapshot = *text;
    auto applied = apply_snapshot(snapshot);
    if (applied.index() == 1) {
      remember_failed(digest, seconds_of(environment_.now_ns()));
      return failed(std::get<1>(std::move(applied)));
    }
    if (auto error = write_atomically(approved, encode_cached({digest, snapshot}))) return failed(*error);
    context_.handle->publish(std::get<0>(std::move(applied)));
    failed_digest_.clear();
    backoff_ = retry_at_ = 0;
  }

  int64_t now = std::max<int64_t>(0, seconds_of(environment_.now_ns()));
  if (auto error = write_atomically(context_.folder / "checked", std::to_string(now))) return failed(*error);
  return {PassReport::Round::succeeded, {}, kShortWait};
}

std::optional<std::string> Worker::download(int lock_fd, const std::optional<std::string>& tag, bool& unchanged,
                                            std::string& digest, std::string& error) {
  auto fail = [&](std::string message) -> std::optional<std::string> {
    error = std::move(message);
    return std::nullopt;
  };
  // Each answer renews the lock's time, so that a process which judges
  // locks by their age alone never takes a live one for a dead one.
  auto get = [&](const std::string& address, const std::optional<std::string>& header, size_t limit) {
    FetchResult r = fetch(address, header, limit, environment_.fetch);
    ::futimens(lock_fd, nullptr);
    return r;
  };

  FetchResult manifest = get(manifest_address(context_.site), tag, kMaxSnapshotBytes);
  if (manifest.index() == 1) return fail(std::get<1>(std::move(manifest)));
  Response& m = std::get<0>(manifest);
  if (m.status == 304) {
    unchanged = true;
    return std::nullopt;
  }
  if (m.status != 200) return fail("Unexpected dictionary response");

  auto doc = parse_limited(m.body, &error);
  if (!doc) return std::nullopt;
  const json::Value& root = doc->root();

  if (member(root, "entries") != nullptr) {
    digest = sha256_hex(m.body);
    if (!m.etag || *m.etag != quoted_digest(digest)) return fail("Dictionary response checksum mismatch");
    if (digest == failed_digest_) {
      remember_failed(digest, seconds_of(environment_.now_ns()));
      return fail("Dictionary snapshot did not apply before");
    }
    return std::move(m.body);
  }

  // The paged form. An upper-case revision could never match the digest it
  // names, so it is refused before any page is asked for.
  const json::Value* revision_value = member(root, "revision");
  if (!lower_hex_digest(revision_value)) return fail("Invalid snapshot revision");
  const std::string revision = revision_value->get<std::string>();
  const json::Value* pages_value = member(root, "pages");
  if (pages_value == nullptr || !pages_value->is_number_unsigned() || pages_value->get<uint64_t>() < 1 ||
      pages_value->get<uint64_t>() > kMaxPages)
    return fail("Invalid snapshot pages");
  const uint64_t pages = pages_value->get<uint64_t>();
  if (!unsigned_equals(member(root, "format"), 1)) return fail("Invalid dictionary manifest");
  if (!m.etag || *m.etag != quoted_digest(revision)) return fail("Invalid dictionary manifest");
  const json::Value* count = member(root, "count");
  const bool count_ok = count != nullptr && count->is_number_unsigned();
  const uint64_t expected = count_ok ? count->get<uint64_t>() : 0;
  if (revision == failed_digest_) {
    remember_failed(revision, seconds_of(environment_.now_ns()));
    return fail("Dictionary snapshot did not apply before");
  }
  doc.reset();
  m.body.clear();

  json::Value entries = json::Value::array();
  size_t total = 0;
  for (uint64_t n = 0; n < pages; ++n) {
    FetchResult page = get(page_address(context_.site, revision, n), std::nullopt, kMaxPageBytes);
    if (page.index() == 1) return fail(std::get<1>(std::move(page)));
    Response& p = std::get<0>(page);
    if (p.status != 200) return fail("Snapshot changed while downloading");
    if (!p.etag || *p.etag != quoted_digest(sha256_hex(p.body))) return fail("Dictionary page checksum mismatch");
    total += p.body.size();
    if (total > kMaxSnapshotBytes) return fail("Dictionary snapshot too large");
    auto page_doc = parse_limited(p.body, &error);
    if (!page_doc) return std::nullopt;
    // The document is ours alone; its entries are moved, not copied.
    json::Value& body = const_cast<json::Value&>(page_doc->root());
    const json::Value* rev = member(body, "revision");
    if (!unsigned_equals(member(body, "format"), 1) || rev == nullptr || !rev->is_string() ||
        rev->get_ref<const std::string&>() != revision || !unsigned_equals(member(body, "page"), n) ||
        !unsigned_equals(member(body, "pages"), pages))
      return fail("Inconsistent dictionary pages");
    auto it = body.find("entries");
    if (it == body.end() || !it->is_array()) return fail("Missing dictionary entries");
    for (auto& e : *it) entries.push_back(std::move(e));
  }
  if (!count_ok || expected != entries.size()) return fail("Incomplete dictionary snapshot");

  std::string text = "{\"entries\":";
  append_canonical(text, entries);
  text += ",\"format\":1}";
  entries = nullptr;
  digest = sha256_hex(text);
  if (digest != revision) return fail("Dictionary snapshot checksum mismatch");
  return text;
}

}  // namespace zarvik::dictionary_sync
