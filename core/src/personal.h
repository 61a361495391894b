// What the engine learns from its user: how often each word, each pair of
// adjacent words and each word the language model does not know was typed
// (learned.json), and the weekly report of new words and pairs that may be
// shared, with the record of what was sent (shared.json).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files.h"

namespace zarvik::model {
struct LanguageModel;
}

namespace zarvik::personal {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using CountMap = std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>>;

// The in-memory view and the content of learned.json.
struct Learned {
  CountMap words;
  CountMap pairs;  // "previous word" + ' ' + "word"
  CountMap newWords;
  bool seeded = false;
  bool operator==(const Learned&) const = default;
};

// Each map keeps at most this many entries once saved.
inline constexpr size_t kMaxEntries = 20000;
// Recorded words between two saves.
inline constexpr uint32_t kSaveEvery = 20;
// After failed saves the next automatic attempt waits twice as long each
// time, up to this many recorded words.
inline constexpr uint32_t kMaxSaveBackoff = 1280;

struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modified_ns = 0, changed_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

struct Report;
struct ReportDraw;
struct Shared;

// The learned counts and the record of sent reports. Counting never waits
// on the disk: saves run on the store's own writers, which merge what is
// pending into the file under the file's lock, so counts that other
// processes saved stay.
class LearnedStore {
 public:
  explicit LearnedStore(std::optional<std::filesystem::path> path);
  ~LearnedStore();
  LearnedStore(const LearnedStore&) = delete;
  LearnedStore& operator=(const LearnedStore&) = delete;

  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  friend void record(LearnedStore&, std::optional<std::string_view>, std::string_view, bool);
  friend void persist(LearnedStore&);
  friend bool flush(LearnedStore&);
  friend void clear(LearnedStore&);
  friend Learned snapshot(const LearnedStore&);
  friend bool is_seeded(const LearnedStore&);
  friend uint32_t word_count(const LearnedStore&, std::string_view);
  friend uint32_t pair_count(const LearnedStore&, std::string_view, std::string_view);
  friend std::vector<std::string> frequent_words(const LearnedStore&);
  friend std::vector<std::pair<std::string, uint32_t>> followers(const LearnedStore&, std::string_view, size_t);
  friend void seed_from_texts(LearnedStore&, const model::LanguageModel*, const std::vector<std::string>&);
  friend std::optional<Report> build_report(LearnedStore&, const model::LanguageModel*, std::string_view,
                                            std::string_view, std::string_view, const ReportDraw&);
  friend void record_report_sent(LearnedStore&, const Report&);

  struct Counts {
    CountMap words, pairs, newWords;
    bool empty() const { return words.empty() && pairs.empty() && newWords.empty(); }
  };

  void count_locked(std::optional<std::string_view> previous, std::string_view word, bool known);
  files::Writer& writer();
  files::Writer& shared_writer();
  // Run on the writers' threads.
  bool save();
  bool save_shared();

  const std::optional<std::filesystem::path> path_;
  mutable std::mutex mutex_;
  Learned current_;
  Counts pending_;  // counted since the last save took its share
  bool pending_seeded_ = false;
  bool clear_pending_ = false;  // the file is to be replaced unread
  uint64_t clears_ = 0;         // bumped by every clear
  uint32_t records_since_save_ = 0;
  // Automatic saves wait until this many words were recorded; it grows after
  // a failed save so that a broken disk is not retried on every word.
  uint32_t save_at_ = kSaveEvery;
  uint32_t backoff_ = kSaveEvery;
  // Reports sent and not yet written to shared.json.
  std::vector<Shared> sent_;

  // The writer's own: the file as this store last wrote it. While it is
  // still there unchanged, a save need not read it back.
  std::optional<Learned> image_;
  std::optional<FileStamp> written_;

  std::unique_ptr<files::Writer> writer_, shared_writer_;  // last, so that they stop first
};

inline LearnedStore open(std::optional<std::filesystem::path> path) { return LearnedStore(std::move(path)); }

// learned.json: a missing or unreadable file gives an empty record.
Learned load_learned(const std::filesystem::path& path);
std::string serialize_learned(const Learned& learned);
bool save_learned(const std::filesystem::path& path, const Learned& learned);

// Counts one committed word; every `kSaveEvery` words a save is started in
// the background.
void record(LearnedStore& store, std::optional<std::string_view> previous, std::string_view word, bool known);
// Saves what is pending and waits for the file.
void persist(LearnedStore& store);
// Waits for the saves already started; false when the last one failed.
bool flush(LearnedStore& store);
// Forgets everything and marks the store seeded; the file is replaced in
// the background.
void clear(LearnedStore& store);
Learned snapshot(const LearnedStore& store);
bool is_seeded(const LearnedStore& store);
uint32_t word_count(const LearnedStore& store, std::string_view word);
uint32_t pair_count(const LearnedStore& store, std::string_view previous, std::string_view word);
std::vector<std::string> frequent_words(const LearnedStore& store);
std::vector<std::pair<std::string, uint32_t>> followers(const LearnedStore& store, std::string_view word, size_t limit);

// Keeps the top `limit` entries by count, ties broken by key; returns the
// keys that go.
std::vector<std::string_view> trimmed_keys(const CountMap& map, size_t limit = kMaxEntries);

// Whether the model counts `word` as known: any word without a model, no
// word with an empty vocabulary.
bool knows_word(const model::LanguageModel* model, std::string_view word);

// Counts the words of committed text, pairing the first with the context's
// last word (unless that is the sentence-start marker) and each later word
// with the one before it, across sentences.
void learn_from_text(LearnedStore& store, const model::LanguageModel* model, const std::vector<std::string>& context,
                     std::string_view text);
// Counts the typing history once; pairs stay inside sentences.
void seed_from_texts(LearnedStore& store, const model::LanguageModel* model, const std::vector<std::string>& texts);

// --- the weekly report -------------------------------------------------------

struct Shared {
  std::string week;
  std::unordered_set<std::string> words;
  std::unordered_set<std::string> pairs;  // "first second"
  bool operator==(const Shared&) const = default;
};

struct Report {
  std::string installId;
  std::string platform;
  std::string version;
  std::string week;
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> pairs;
  bool operator==(const Report&) const = default;
};

inline constexpr size_t kReportWords = 30;
inline constexpr size_t kReportPairs = 100;
inline constexpr uint32_t kReportMinCount = 3;
inline constexpr double kSampleRate = 0.7;

Shared load_shared(const std::filesystem::path& path);

std::string write_report(const Report& report);
// All six members are required.
std::optional<Report> read_report(std::string_view text, std::string* error = nullptr);

// "%G-W%V" of the local date at `when`.
std::string week_key(std::time_t when);
std::string current_week();

bool is_shareable_word(std::string_view text);

// SipHash-1-3 of the text's bytes and 0xFF, as a number in [0, 1).
double sample_value(std::string_view text, uint64_t k0, uint64_t k1);

// What one build draws: the week it belongs to and the sampling keys.
struct ReportDraw {
  std::string week;
  uint64_t k0 = 0, k1 = 0;
};

// Saves pending counts first; none without a data folder, when this week's
// report was already sent, or when nothing qualifies.
std::optional<Report> build_report(LearnedStore& store, const model::LanguageModel* model, std::string_view installId,
                                   std::string_view platform, std::string_view version);
std::optional<Report> build_report(LearnedStore& store, const model::LanguageModel* model, std::string_view installId,
                                   std::string_view platform, std::string_view version, const ReportDraw& draw);
void record_report_sent(LearnedStore& store, const Report& report);

}  // namespace zarvik::personal
