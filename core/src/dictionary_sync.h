// Dictionary sync: a background worker per `shared-dictionaries` folder
// fetches the snapshot of approved dictionary corrections from the maker's
// server, verifies it by its SHA-256 digest, rebuilds the dictionary data
// from the compiled-in data plus those corrections, stores the snapshot and
// publishes the result for every suggestion engine of the process.
//
// Engines only read what the worker publishes (`SyncHandle::applied`); the
// worker is its only writer. Nothing here reports to the user: a failed
// round only shortens the next wait, and the data in use stays as it was.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "dictionary_data.h"
#include "english.h"
#include "json.h"
#include "model.h"

namespace zarvik::suggest {
class GroupIndex;
struct FixIndex;
}  // namespace zarvik::suggest

namespace zarvik::dictionary_sync {

// --- what engines take over -------------------------------------------------------

// One applied snapshot; never changed once published.
// Everything an engine takes over is built with it, on the worker, so
// that the take-over itself only swaps pointers.
struct SyncData {
  std::string digest;  // SHA-256 of the snapshot text, lower-case hex
  std::vector<english::EnglishWord> english;
  std::shared_ptr<const english::WordTable> english_table;  // `english`, normalised
  std::shared_ptr<const suggest::DictionaryData> dictionary_data;
  std::shared_ptr<const suggest::GroupIndex> index;  // over `dictionary_data`, every group sorted
  std::unordered_map<std::string, std::string> spelling_fixes;
  std::shared_ptr<const suggest::FixIndex> fixes;     // over `spelling_fixes`
  std::shared_ptr<const model::LanguageModel> model;  // always present
};

// Builds the table, index and fixes of `d` from its word lists.
void build_derived(SyncData& d);

// What the worker last saw of `approved.json`.
struct FileStamp {
  int64_t seconds = 0;
  uint32_t nanoseconds = 0;
  uint64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

// Shared by the registry, the folder's worker and every engine built for the
// folder. Engines hold `applied_lock` only to copy the reference.
struct SyncHandle {
  mutable std::shared_mutex applied_lock;
  std::shared_ptr<const SyncData> applied;  // none until the first apply
  // Raised after each publish, so that engines can tell cheaply, at every
  // check and key, that nothing new is there.
  std::atomic<uint64_t> publications{0};

  std::mutex stamp_lock;  // the worker's own
  std::optional<FileStamp> stamp;

  // What engines replaced at a take-over: freeing a large table costs
  // milliseconds, so it is freed here, by the worker, not by a key.
  std::mutex retired_lock;
  std::vector<std::shared_ptr<const void>> retired;

  std::shared_ptr<const SyncData> current() const {
    std::shared_lock lock(applied_lock);
    return applied;
  }
  void publish(std::shared_ptr<const SyncData> data) {
    {
      std::unique_lock lock(applied_lock);
      applied.swap(data);
    }
    publications.fetch_add(1, std::memory_order_release);
    release_retired();
  }
  void retire(std::vector<std::shared_ptr<const void>> parts) {
    std::lock_guard lock(retired_lock);
    for (auto& p : parts) retired.push_back(std::move(p));
  }
  // Frees what engines retired, on the calling thread.
  void release_retired() {
    std::vector<std::shared_ptr<const void>> parts;
    {
      std::lock_guard lock(retired_lock);
      parts.swap(retired);
    }
  }
};

// Starts sync for a data folder (the folder of the engine's memory file):
// one handle and one worker thread per `shared-dictionaries` folder and
// process. Nothing while ZARVIK_DICTIONARY_SYNC_DISABLED is set.
std::shared_ptr<SyncHandle> start(const std::filesystem::path& data_folder);

// --- the server ---------------------------------------------------------------------

inline constexpr std::string_view kBuiltinSite = "https://tovarin.com";

// The site of a data folder: its pilot file, else ZARVIK_SITE, else the
// built-in site. A site text that is present but not acceptable is ignored
// with one diagnostic.
std::string resolve_site(const std::filesystem::path& data_folder);
// The pilot file's rule: "http://127.0.0.1:" and a port, trailing '/' removed.
std::optional<std::string> pilot_site(std::string_view text);
// ZARVIK_SITE's rule: https for any host, plain http only for a loopback address.
bool acceptable_site(std::string_view site);

// The site without trailing '/', then the path.
std::string manifest_address(std::string_view site);
std::string page_address(std::string_view site, std::string_view revision, uint64_t page);

struct FetchOptions {
  std::chrono::milliseconds timeout{20000};  // the whole exchange
  // PEM roots the server's certificate must chain to; empty: the public
  // roots compiled into the engine.
  std::string_view roots;
};

struct Response {
  long status = 0;
  std::optional<std::string> etag;
  std::string body;  // decoded
};

using FetchResult = std::variant<Response, std::string>;

// One GET with a client of its own: no proxy, no redirects, gzip accepted,
// TLS verified. A transport failure or a status of 400 and above is an
// error text; so is a decoded body longer than `limit`.
FetchResult fetch(const std::string& address, const std::optional<std::string>& if_none_match, size_t limit,
                  const FetchOptions& options = {});

// Sets up libcurl and OpenSSL once per process, on the calling thread.
void prepare_client();

// The public roots compiled in at build time, PEM.
std::string_view builtin_roots();

// --- files and records -----------------------------------------------------------------

inline constexpr size_t kMaxSnapshotBytes = 33'554'432;
inline constexpr size_t kMaxPageBytes = 2'000'000;
inline constexpr size_t kMaxPages = 256;
inline constexpr size_t kMaxEntries = 100'000;
inline constexpr size_t kMaxDepth = 127;

std::string sha256_hex(std::string_view bytes);
// "\"" + digest + "\"", the entity-tag form.
std::string quoted_digest(std::string_view digest);

// The engine's atomic write (files::write_atomic: owner-only, a unique
// temporary removed on failure). Returns the system's error text, or
// nothing on success.
std::optional<std::string> write_atomically(const std::filesystem::path& target, std::string_view bytes);

struct Cached {
  std::string sha256;
  std::string body;
};
std::string encode_cached(const Cached& c);
std::variant<Cached, std::string> read_cached(const std::filesystem::path& path);

// A whole file, refused when it is longer than `limit`; none with the
// reason in `error`.
std::optional<std::string> read_capped(const std::filesystem::path& path, size_t limit, std::string* error = nullptr);

// "checked": digits with one optional leading '+'; nothing else.
std::optional<uint64_t> parse_checked(std::string_view text);

// The canonical text: compact, members sorted by key bytes at every depth,
// fixed escapes and number forms, so that a digest of it matches the server's.
std::string canonical_json(const json::Value& v);
void append_canonical(std::string& out, const json::Value& v);
// Equal in type and content: the integer 1 and the number 1.0 differ.
bool same_json(const json::Value& a, const json::Value& b);

// A member of an object; none for another type or a missing member.
const json::Value* member(const json::Value& v, std::string_view name);

// A JSON text read by the sync's rules: at most 127 levels of nesting, keys
// given twice keep their last value.
std::optional<json::Document> parse_limited(std::string_view text, std::string* error);

struct Entry {
  std::string source;
  std::string key;
  const json::Value* value = nullptr;     // never null; may hold JSON null
  const json::Value* base = nullptr;      // null when absent
  const json::Value* previous = nullptr;  // an array, or null when absent
};

// A read snapshot text; the entries point into `document`.
struct Feed {
  std::unique_ptr<json::Document> document;
  uint64_t format = 0;
  std::vector<Entry> entries;
};
std::variant<Feed, std::string> read_feed(std::string_view text);

// --- applying ------------------------------------------------------------------------

using ApplyResult = std::variant<std::shared_ptr<const SyncData>, std::string>;

// The compiled-in data with the snapshot's entries applied, or the first
// failure. Reads nothing but its argument and the compiled-in data.
ApplyResult apply_snapshot(std::string_view text);

// A JSON string that is not blank, holds no NUL, tab, LF or CR and is at
// most 4,096 bytes; none otherwise ("Invalid word or spelling").
std::optional<std::string> valid_word(const json::Value& v);
inline constexpr std::string_view kInvalidWord = "Invalid word or spelling";

// Changes one rules document (phonetic rules, search patterns, spell data).
std::optional<std::string> apply_rule_entry(json::Value& document, const Entry& entry);

// --- the worker ----------------------------------------------------------------------

// What the worker needs from the outside world; tests give their own clock,
// sleep and time-outs.
struct Environment {
  std::function<int64_t()> now_ns;  // wall clock, nanoseconds since 1970
  std::function<void(std::chrono::seconds)> sleep;
  FetchOptions fetch;
  static Environment real();
};

struct WorkerContext {
  std::filesystem::path folder;  // the shared-dictionaries folder
  std::string site;
  std::shared_ptr<SyncHandle> handle;
};

struct PassReport {
  enum class Round { skipped, succeeded, failed } round = Round::skipped;
  std::string message;  // a failed round's reason
  std::chrono::seconds wait{10};
};

class Worker {
 public:
  Worker(WorkerContext context, Environment environment);
  // Creates the folder, then runs passes for ever; returns only when the
  // folder cannot be created.
  void run();
  // Creates the folder (owner-only) and removes what writers that crashed
  // left in it; false when there is no folder.
  bool prepare();
  // One pass: pick up a changed approved.json, then a round when one is due.
  PassReport pass();

 private:
  void pick_up_stored();
  bool round_due(int64_t now_ns);
  PassReport run_round(int lock_fd);
  // The snapshot text; none with the reason in `error`, or with `unchanged`
  // set when the server still serves what we hold.
  std::optional<std::string> download(int lock_fd, const std::optional<std::string>& tag, bool& unchanged,
                                      std::string& digest, std::string& error);
  void remember_failed(const std::string& digest, int64_t now_s);

  WorkerContext context_;
  Environment environment_;
  // A snapshot that downloaded but did not apply: not downloaded again while
  // the server still serves it, and asked for again only after `retry_at_`.
  std::string failed_digest_;
  int64_t retry_at_ = 0;
  int64_t backoff_ = 0;
  // The folder as the last pass saw it (modification time and inode), and
  // the time read from "checked" since then (an empty value: none usable).
  std::optional<FileStamp> folder_seen_;
  std::optional<std::optional<uint64_t>> checked_;
};

// The body of the worker thread, with the real environment.
void worker(WorkerContext context);

}  // namespace zarvik::dictionary_sync
