// The typing history: one SQLite row per typing session, and the recorder
// that cuts committed text into those sessions.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

struct sqlite3;

namespace zarvik::history {

// One typing session. Times are seconds since 1970 (UTC).
struct Entry {
  int64_t id = 0;  // 0 until stored
  double started = 0;
  double ended = 0;
  std::string app_id;
  std::string app_name;
  std::string text;

  bool operator==(const Entry&) const = default;
};

// Reads one entry (an object or a six-element array) from a decoder value;
// "id" may be absent. Throws json::DecodeError like every record reader.
Entry decode_entry(json::Decoder& d, const json::Value& v);
// The whole text is one entry, with only white space around it.
std::optional<Entry> read_entry(std::string_view text);

// {"id":…,"started":…,"ended":…,"appId":…,"appName":…,"text":…}
json::Ordered entry_json(const Entry& e);
json::Ordered entries_json(const std::vector<Entry>& entries);

// The store: one connection behind one lock, so any thread may call it.
class Store {
 public:
  // No path (or an empty one) keeps the history in memory. Answers nullptr
  // when the database cannot be opened or its schema cannot be made.
  static std::unique_ptr<Store> open(std::optional<std::string_view> path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The new row id, or 0 when nothing was stored. The entry's own id is ignored.
  int64_t add(const Entry& e);
  uint32_t count();
  void remove(int64_t id);
  void clear();
  // Deletes every row that ended before the cut-off.
  void prune(double cutoff);
  // Newest first; the query matches a substring of the text or the
  // application name. Empty on any failure.
  std::vector<Entry> search(std::string_view query, uint32_t limit, uint32_t offset);
  // Whether a damaged file was kept aside and a new one started since this
  // store was opened (or while opening it).
  bool recovered() const { return recovered_; }

 private:
  Store(sqlite3* db, std::string file, bool recovered) : db_(db), file_(std::move(file)), recovered_(recovered) {}
  // Moves what deletions left in the write-ahead log into the database
  // (where secure_delete has zeroed it) and empties the log file.
  void scrub_log();
  // After SQLite found the file damaged: keeps it aside with its companions
  // and starts a fresh database, so that history does not stay off. True
  // when the fresh one is open.
  bool restart_damaged();

  sqlite3* db_;
  const std::string file_;  // empty in memory or for a URI
  std::mutex lock_;
  std::atomic<bool> recovered_;
};

// "\", "%" and "_" escaped with a backslash, then wrapped in "%…%".
std::string like_pattern(std::string_view query);

// Cuts the stream of committed text into sessions, one application at a
// time. No lock: one thread only.
class Recorder {
 public:
  explicit Recorder(double idle_limit) : idle_limit_(idle_limit) {}

  void set_idle_limit(double seconds) { idle_limit_ = seconds; }
  // Records text typed into an application at a moment; answers the session
  // that this call finished, if any.
  std::optional<Entry> record(std::string_view text, std::string_view app_id, std::string_view app_name, double at);
  // Removes the last character of the open session when it belongs to that application.
  void delete_backward(std::string_view app_id, double at);
  // Finishes the open session.
  std::optional<Entry> flush() { return finish(); }
  const std::string& text() const { return pending_; }

 private:
  struct App {
    std::string id;
    std::string name;
  };
  std::optional<Entry> finish();
  void start(std::string_view app_id, std::string_view app_name, double at);

  std::string pending_;
  std::optional<App> app_;
  double idle_limit_;
  double started_ = 0;
  double last_ = 0;
};

}  // namespace zarvik::history
