/*
 * Keeps per-user counts of typed words, word pairs and words the model does not know, saves them
 * to a JSON file, and builds and records a weekly report of new words. LearnedStore holds two
 * views under mutex_: current_, which queries read, and pending_, counted but not yet saved. The
 * free functions count under the lock and only ask a files::Writer to save; save then merges the
 * taken counts into the file under a file lock, trims each map and takes the result back into
 * current_. A clear bumps clears_ so a save already under way can tell its counts are stale.
 * Reports sample new words with a keyed hash and note what was sent in shared.json through a
 * second writer.
 */
#include "personal.h"

#include "files.h"
#include "json.h"
#include "model.h"
#include "text.h"
#include "unicode.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace zarvik::personal {

namespace fs = std::filesystem;

namespace {

// Lives next to the learned file, in the same folder.
constexpr std::string_view kSharedFile = "shared.json";

// What reading one of the engine's files found. A file that exists but does
// not read is `Bad`: it must be kept aside before it is replaced.
enum class Found { Ok, Missing, Bad };

// found tells where value came from; value stays default when found is not Ok.
template <class T>
struct Loaded {
  Found found = Found::Missing;
  T value{};
};

// Reads `path` with `decode_text`; an empty file holds nothing worth keeping.
template <class T, class F>
Loaded<T> load_file(const fs::path& path, F&& decode_text) {
  Loaded<T> out;
  auto file = files::read(path);
  if (file.status == files::ReadStatus::Missing) return out;
  // Any file that is not Missing starts as Bad and becomes Ok only when it decodes; a zero-byte
  // file that fails to decode counts as Missing, so it is overwritten without being kept aside.
  out.found = Found::Bad;
  if (file.status != files::ReadStatus::Ok) return out;
  if (auto v = decode_text(file.bytes)) {
    out.found = Found::Ok;
    out.value = std::move(*v);
  } else if (file.bytes.empty()) {
    out.found = Found::Missing;
  }
  return out;
}

// Replaces a file whose last read failed only once it is safely aside.
bool replace_file(const fs::path& path, std::string_view bytes, Found found) {
  // When keeping it aside fails nothing is written, so the unreadable file stays on disk.
  if (found == Found::Bad && !files::keep_aside(path)) return false;
  return files::write_atomic(path, bytes);
}

// Identity, size and both times in nanoseconds; save compares this with the stamp taken right
// after its own last write to see whether the file was touched since.
std::optional<FileStamp> stamp_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = static_cast<uint64_t>(st.st_size);
  s.modified_ns = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  s.changed_ns = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

// A new key starts at by.
void add(CountMap& map, std::string_view key, uint32_t by) {
  auto it = map.find(key);
  if (it == map.end()) {
    map.emplace(std::string(key), by);
    return;
  }
  // Saturate rather than wrap: a count past four billion stays at the top.
  it->second =
      it->second > std::numeric_limits<uint32_t>::max() - by ? std::numeric_limits<uint32_t>::max() : it->second + by;
}

void add_all(CountMap& into, const CountMap& from) {
  for (const auto& [key, count] : from) add(into, key, count);
}

// Pairs are stored under one key, the two words joined by a single space: "ami" and "bhat" give
// "ami bhat".
std::string pair_key(std::string_view previous, std::string_view word) {
  std::string key;
  key.reserve(previous.size() + 1 + word.size());
  key.append(previous).append(1, ' ').append(word);
  return key;
}

std::optional<Learned> decode_learned(std::string_view text) {
  return json::decode<Learned>(text, [](json::Decoder& d, const json::Value& v) {
    // Every field is optional: a missing map stays empty and seeded stays false.
    auto r = d.record(v, "Learned", {{"words", false}, {"pairs", false}, {"newWords", false}, {"seeded", false}});
    Learned l;
    CountMap* maps[] = {&l.words, &l.pairs, &l.newWords};
    for (size_t i = 0; i < 3; ++i) {
      d.field(r, i, [&](const json::Value* x) {
        if (!x) return;
        // The decoder is given the uint32 maximum as the bound for each count; a key repeated in
        // the object keeps its last count.
        d.object(*x, [&](const std::string& key, const json::Value& count) {
          (*maps[i])[key] = static_cast<uint32_t>(d.unsigned_integer(count, std::numeric_limits<uint32_t>::max()));
        });
      });
    }
    d.field(r, 3, [&](const json::Value* x) {
      if (x) l.seeded = d.boolean(*x);
    });
    return l;
  });
}

Loaded<Learned> read_learned(const fs::path& path) { return load_file<Learned>(path, decode_learned); }

using Entry = CountMap::value_type;

// The entries of a map ranked for the bound: empty when the map is within
// it, else every entry with the `limit` kept ones first.
std::vector<const Entry*> rank_for_trim(const CountMap& map, size_t limit) {
  std::vector<const Entry*> entries;
  if (map.size() <= limit) return entries;
  entries.reserve(map.size());
  for (const auto& e : map) entries.push_back(&e);
  // nth_element only partitions: the first limit entries hold the highest counts, ties going to
  // the smaller key, but they are not sorted among themselves. With limit 2 and a:5, b:3, c:3,
  // d:1, a and b come first and c and d follow.
  std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(limit), entries.end(),
                   [](const Entry* a, const Entry* b) {
                     return a->second != b->second ? a->second > b->second : a->first < b->first;
                   });
  return entries;
}

// A map as it will be saved: whole, or only its kept entries.
struct SavedMap {
  // map is referenced, not owned, and ranked points into it, so the map must outlive this and must
  // not change before trim.
  const CountMap& map;
  std::vector<const Entry*> ranked;
  size_t limit;

  template <class F>
  void each(F&& f) const {
    if (ranked.empty()) {
      for (const auto& e : map) f(e);
    } else {
      for (size_t i = 0; i < limit; ++i) f(*ranked[i]);
    }
  }
  // With ranked empty, limit is ignored, which lets serialize_learned pass 0 for whole maps.
  size_t size() const { return ranked.empty() ? map.size() : limit; }
  // Drops the entries past the bound from `target` (the ranked map itself).
  void trim(CountMap& target) const {
    // Each dropped entry is looked up again by its key in target, so target must be the very map
    // that was ranked.
    for (size_t i = limit; i < ranked.size(); ++i) target.erase(target.find(ranked[i]->first));
  }
};

// Writes one map as an indented JSON object, one entry per line; an empty map gives "{}" on the
// key's line.
void append_map(std::string& out, std::string_view name, const SavedMap& saved) {
  out += "  ";
  json::append_string(out, name);
  out += ": {";
  bool first = true;
  saved.each([&](const Entry& e) {
    out += first ? "\n    " : ",\n    ";
    first = false;
    json::append_string(out, e.first);
    // ": " is filled in first; the ten digits of a uint32 fit in the fourteen bytes left.
    char digits[16] = {':', ' '};
    auto end = std::to_chars(digits + 2, digits + sizeof digits, e.second).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
  });
  out += first ? "}" : "\n  }";
}

// Writes the three maps and seeded under the keys decode_learned reads; the reserve is only an
// estimate.
std::string serialize_learned(const SavedMap (&maps)[3], bool seeded) {
  std::string out;
  // Room for typical entries: a Bangla word, its quotes, indent and count.
  out.reserve(64 + 40 * (maps[0].size() + maps[2].size()) + 80 * maps[1].size());
  out += "{\n";
  append_map(out, "words", maps[0]);
  out += ",\n";
  append_map(out, "pairs", maps[1]);
  out += ",\n";
  append_map(out, "newWords", maps[2]);
  out += ",\n  \"seeded\": ";
  out += seeded ? "true" : "false";
  out += "\n}";
  return out;
}

}  // namespace

// --- learned.json ------------------------------------------------------------

Learned load_learned(const fs::path& path) { return read_learned(path).value; }

// Empty ranked lists make every SavedMap write its whole map, so nothing is trimmed here.
std::string serialize_learned(const Learned& l) {
  const SavedMap maps[3] = {{l.words, {}, 0}, {l.pairs, {}, 0}, {l.newWords, {}, 0}};
  return serialize_learned(maps, l.seeded);
}

bool save_learned(const fs::path& path, const Learned& learned) {
  return files::write_atomic(path, serialize_learned(learned));
}

// The keys a save would drop from map at this bound, in no set order; empty when the map is within
// it.
std::vector<std::string_view> trimmed_keys(const CountMap& map, size_t limit) {
  auto ranked = rank_for_trim(map, limit);
  std::vector<std::string_view> out;
  for (size_t i = limit; i < ranked.size(); ++i) out.push_back(ranked[i]->first);
  return out;
}

// --- the store ---------------------------------------------------------------

LearnedStore::LearnedStore(std::optional<fs::path> path) : path_(std::move(path)) {
  // Without a path the store counts only in memory and never creates a writer.
  if (!path_) return;
  // remove_stale_temps runs for both files this store writes, before either is read.
  files::remove_stale_temps(*path_);
  if (path_->has_parent_path()) files::remove_stale_temps(path_->parent_path() / kSharedFile);
  auto loaded = read_learned(*path_);
  // A missing or bad file leaves current_ empty; a bad file stays where it is until save keeps it
  // aside.
  if (loaded.found == Found::Ok) {
    files::tighten(*path_);
    current_ = std::move(loaded.value);
  }
}

LearnedStore::~LearnedStore() {
  // The writers' threads use the members above; they finish before those go.
  writer_.reset();
  shared_writer_.reset();
}

files::Writer& LearnedStore::writer() {
  // Created on first use; path_ must hold a value, which record, persist and clear check before
  // calling.
  if (!writer_) writer_ = std::make_unique<files::Writer>(path_->filename().string(), [this] { return save(); });
  return *writer_;
}

files::Writer& LearnedStore::shared_writer() {
  if (!shared_writer_) {
    shared_writer_ = std::make_unique<files::Writer>(std::string(kSharedFile), [this] { return save_shared(); });
  }
  return *shared_writer_;
}

// Caller holds mutex_. Each count goes into current_, which queries read, and into pending_, which
// the next save takes; the pair only when there is a previous word, newWords only for words the
// model does not know.
void LearnedStore::count_locked(std::optional<std::string_view> previous, std::string_view word, bool known) {
  add(current_.words, word, 1);
  add(pending_.words, word, 1);
  if (previous) {
    std::string pair = pair_key(*previous, word);
    add(current_.pairs, pair, 1);
    add(pending_.pairs, std::move(pair), 1);
  }
  if (!known) {
    add(current_.newWords, word, 1);
    add(pending_.newWords, word, 1);
  }
}

namespace {

void add_counts(Learned& into, const CountMap& words, const CountMap& pairs, const CountMap& newWords) {
  add_all(into.words, words);
  add_all(into.pairs, pairs);
  add_all(into.newWords, newWords);
}

// A count that would reach zero or below removes the key instead.
void subtract(CountMap& from, const CountMap& counts) {
  for (const auto& [key, n] : counts) {
    auto it = from.find(key);
    if (it == from.end()) continue;
    if (it->second <= n) from.erase(it);
    else it->second -= n;
  }
}

}  // namespace

bool LearnedStore::save() {
  Counts taken;
  bool seeded, clearing;
  uint64_t clears;
  {
    // Swapping pending_ out leaves it empty, so counting goes on while the file work below runs
    // without mutex_.
    std::lock_guard lock(mutex_);
    std::swap(taken, pending_);
    seeded = std::exchange(pending_seeded_, false);
    clearing = std::exchange(clear_pending_, false);
    clears = clears_;
  }
  // Nothing counted, seeded or cleared since the last save: the file is not touched.
  if (!clearing && !seeded && taken.empty()) return true;
  const fs::path& path = *path_;
  // Held until the function returns, so writers of the same path do not interleave their read,
  // merge and write.
  files::FileLock file_lock(path);

  // Counts saved by another writer since this store's last save stay. When
  // the file is gone, unreadable or invalid, memory's own counts (which hold
  // the ones taken here) are saved instead, so nothing counted is lost.
  Learned merged;
  bool ok = true;
  if (clearing) {
    // Clearing is the user's wish to forget: the file is replaced unread.
    merged.seeded = true;
    add_counts(merged, taken.words, taken.pairs, taken.newWords);
  } else {
    auto stamp = stamp_of(path);
    Found found = Found::Ok;
    // When the file still carries the stamp this store left after its last write and that write's
    // merged image is kept, the file is not read again.
    if (stamp && written_ && image_ && *stamp == *written_) {
      merged = std::move(*image_);
    } else {
      auto loaded = read_learned(path);
      found = loaded.found;
      merged = std::move(loaded.value);
    }
    // Dropped either way; it matches the file again only once set after a successful write below.
    image_.reset();
    if (found == Found::Ok) {
      add_counts(merged, taken.words, taken.pairs, taken.newWords);
    } else {
      // A missing file leaves ok true; a bad one is written over only if it can be kept aside
      // first.
      ok = found != Found::Bad || files::keep_aside(path).has_value();
      std::lock_guard lock(mutex_);
      // current_ holds everything taken plus what was counted after the swap, so subtracting the
      // new pending_ leaves the counts up to the swap: a word counted 5 times, 2 of them after the
      // swap, is saved as 3, and the 2 follow in a later save.
      merged = current_;
      subtract(merged.words, pending_.words);
      subtract(merged.pairs, pending_.pairs);
      subtract(merged.newWords, pending_.newWords);
    }
    // seeded is sticky: true in the file or in the taken flag keeps it true.
    merged.seeded = merged.seeded || seeded;
  }

  if (ok) {
    // Each map goes to the file cut to its kMaxEntries highest counts, ties going to the smaller
    // key.
    const SavedMap maps[3] = {{merged.words, rank_for_trim(merged.words, kMaxEntries), kMaxEntries},
                              {merged.pairs, rank_for_trim(merged.pairs, kMaxEntries), kMaxEntries},
                              {merged.newWords, rank_for_trim(merged.newWords, kMaxEntries), kMaxEntries}};
    ok = files::write_atomic(path, serialize_learned(maps, merged.seeded));
    // Memory is cut to match only after a successful write, so a failed write loses no counts.
    if (ok) {
      maps[0].trim(merged.words);
      maps[1].trim(merged.pairs);
      maps[2].trim(merged.newWords);
    }
  }
  // Kept now because the locking and map work below may change errno; it is put back before
  // returning false.
  const int why = errno;

  if (!ok) {
    // The file's state is unknown now, so the next save reads it instead of trusting image_.
    written_.reset();
    std::lock_guard lock(mutex_);
    // If clear ran meanwhile, the taken counts belong to what was forgotten and are dropped.
    if (clears_ == clears) {
      // Kept for the next try.
      add_all(taken.words, pending_.words);
      add_all(taken.pairs, pending_.pairs);
      add_all(taken.newWords, pending_.newWords);
      pending_ = std::move(taken);
      pending_seeded_ = pending_seeded_ || seeded;
      clear_pending_ = clear_pending_ || clearing;
      // Each failure doubles the number of records, up to kMaxSaveBackoff, that record waits
      // before asking for another save.
      backoff_ = std::min(backoff_ * 2, kMaxSaveBackoff);
      save_at_ = records_since_save_ + backoff_;
    }
    errno = why;
    return false;
  }
  // Lets the next save skip reading the file if nothing else has changed it.
  written_ = stamp_of(path);
  // Memory takes over the merged counts, with what was counted meanwhile;
  // the big copy is made here, not under the lock that counting needs.
  Learned next = merged;
  image_ = std::move(merged);
  {
    std::lock_guard lock(mutex_);
    // A clear during the save leaves current_ as clear set it; otherwise memory becomes the saved
    // counts plus what was counted during the save, and the save interval starts over.
    if (clears_ == clears) {
      add_counts(next, pending_.words, pending_.pairs, pending_.newWords);
      next.seeded = next.seeded || pending_seeded_ || current_.seeded;
      current_.words.swap(next.words);
      current_.pairs.swap(next.pairs);
      current_.newWords.swap(next.newWords);
      current_.seeded = next.seeded;
      backoff_ = kSaveEvery;
      save_at_ = kSaveEvery;
    }
  }
  return true;  // the old maps in `next` go here, outside the lock
}

void record(LearnedStore& s, std::optional<std::string_view> previous, std::string_view word, bool known) {
  // An empty word is no word: it would only ever be a stray key.
  if (word.empty()) return;
  if (previous && previous->empty()) previous.reset();
  files::Writer* writer = nullptr;
  {
    std::lock_guard lock(s.mutex_);
    s.count_locked(previous, word, known);
    // records_since_save_ saturates; once it reaches save_at_ it restarts from zero and a save is
    // asked for.
    if (s.records_since_save_ < std::numeric_limits<uint32_t>::max()) ++s.records_since_save_;
    if (s.path_ && s.records_since_save_ >= s.save_at_) {
      s.records_since_save_ = 0;
      writer = &s.writer();
    }
  }
  // The request is made after mutex_ is released.
  if (writer) writer->request();
}

// Asks for a save and waits for the writer to finish it; a store without a path does nothing.
void persist(LearnedStore& s) {
  if (!s.path_) return;
  files::Writer* writer;
  {
    std::lock_guard lock(s.mutex_);
    s.records_since_save_ = 0;
    writer = &s.writer();
  }
  writer->request();
  writer->flush();
}

// Only writers already created are flushed, outside mutex_; the result is true only if each flush
// succeeded.
bool flush(LearnedStore& s) {
  files::Writer* writers[2];
  {
    std::lock_guard lock(s.mutex_);
    writers[0] = s.writer_.get();
    writers[1] = s.shared_writer_.get();
  }
  bool ok = true;
  for (auto* w : writers) {
    // flush comes first in the expression, so an earlier failure never skips the second writer.
    if (w) ok = w->flush() && ok;
  }
  return ok;
}

// Memory is emptied at once and marked seeded, so seed_from_texts does not fill it again. clears_
// tells a save already running that its taken counts are stale, and clear_pending_ makes the next
// save replace the file unread.
void clear(LearnedStore& s) {
  files::Writer* writer = nullptr;
  {
    std::lock_guard lock(s.mutex_);
    s.current_ = Learned{};
    s.current_.seeded = true;
    s.pending_ = {};
    s.pending_seeded_ = false;
    s.records_since_save_ = 0;
    s.backoff_ = kSaveEvery;
    s.save_at_ = kSaveEvery;
    ++s.clears_;
    // With no path there is no file to replace; clearing memory is all.
    if (!s.path_) return;
    s.clear_pending_ = true;
    writer = &s.writer();
  }
  writer->request();
}

// A full copy of the maps, made under mutex_.
Learned snapshot(const LearnedStore& s) {
  std::lock_guard lock(s.mutex_);
  return s.current_;
}

bool is_seeded(const LearnedStore& s) {
  std::lock_guard lock(s.mutex_);
  return s.current_.seeded;
}

uint32_t word_count(const LearnedStore& s, std::string_view word) {
  std::lock_guard lock(s.mutex_);
  auto it = s.current_.words.find(word);
  return it == s.current_.words.end() ? 0 : it->second;
}

uint32_t pair_count(const LearnedStore& s, std::string_view previous, std::string_view word) {
  std::string key = pair_key(previous, word);
  std::lock_guard lock(s.mutex_);
  auto it = s.current_.pairs.find(key);
  return it == s.current_.pairs.end() ? 0 : it->second;
}

// Unknown words counted at least twice, in the map's iteration order.
std::vector<std::string> frequent_words(const LearnedStore& s) {
  std::lock_guard lock(s.mutex_);
  std::vector<std::string> out;
  for (const auto& [word, count] : s.current_.newWords) {
    if (count >= 2) out.push_back(word);
  }
  return out;
}

// Scans every pair key that starts with the word and a space and returns the rest of the key with
// its count, highest count first, ties by word, at most limit entries. For "ami", the key "ami
// bhat" gives "bhat".
std::vector<std::pair<std::string, uint32_t>> followers(const LearnedStore& s, std::string_view word, size_t limit) {
  std::string prefix = pair_key(word, "");
  std::vector<std::pair<std::string, uint32_t>> out;
  {
    std::lock_guard lock(s.mutex_);
    for (const auto& [key, count] : s.current_.pairs) {
      if (key.starts_with(prefix)) out.emplace_back(key.substr(prefix.size()), count);
    }
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  if (out.size() > limit) out.resize(limit);
  return out;
}

// --- learning ----------------------------------------------------------------

bool knows_word(const model::LanguageModel* m, std::string_view word) {
  // With no model every word counts as known, so nothing reaches newWords; a model with no ids
  // knows no word.
  if (m == nullptr) return true;
  return !m->ids.empty() && m->ids.contains(word);
}

void learn_from_text(LearnedStore& store, const model::LanguageModel* m, const std::vector<std::string>& context,
                     std::string_view text) {
  std::optional<std::string> previous;
  // The last context word becomes the previous word of the text's first word, unless it is the
  // sentence-start marker.
  if (!context.empty() && context.back() != text::kSentenceStart) previous = context.back();
  for (const auto& sentence : text::split_sentences(text)) {
    for (const auto& word : sentence) {
      record(store, previous, word, knows_word(m, word));
      previous = word;
    }
  }
}

void seed_from_texts(LearnedStore& s, const model::LanguageModel* m, const std::vector<std::string>& texts) {
  // Checked before the splitting work and again under the lock, since another thread may seed in
  // between.
  if (is_seeded(s)) return;
  std::vector<text::Sentence> sentences;
  for (const auto& t : texts) {
    for (auto& sentence : text::split_sentences(t)) sentences.push_back(std::move(sentence));
  }
  {
    std::lock_guard lock(s.mutex_);
    if (s.current_.seeded) return;
    for (const auto& sentence : sentences) {
      // Each seeded sentence starts without a previous word, so no seeded pair spans two
      // sentences.
      std::optional<std::string_view> previous;
      for (const auto& word : sentence) {
        s.count_locked(previous, word, knows_word(m, word));
        previous = word;
      }
    }
    s.current_.seeded = true;
    // pending_seeded_ makes the save write seeded even when no word was counted; persist then
    // waits for that save.
    s.pending_seeded_ = true;
  }
  persist(s);
}

// --- the weekly report -------------------------------------------------------

namespace {

std::optional<Shared> decode_shared(std::string_view text) {
  return json::decode<Shared>(text, [](json::Decoder& d, const json::Value& v) {
    // Every field is optional; missing ones stay empty.
    auto r = d.record(v, "Shared", {{"week", false}, {"words", false}, {"pairs", false}});
    Shared s;
    d.field(r, 0, [&](const json::Value* x) {
      if (x) s.week = d.string(*x);
    });
    std::unordered_set<std::string>* sets[] = {&s.words, &s.pairs};
    for (size_t i = 0; i < 2; ++i) {
      d.field(r, i + 1, [&](const json::Value* x) {
        if (x) d.array(*x, [&](const json::Value& e, size_t) { sets[i]->insert(d.string(e)); });
      });
    }
    return s;
  });
}

std::string write_shared(const Shared& s) {
  json::Ordered o = json::Ordered::object();
  o["week"] = s.week;
  // Sorted, so that recording the same report again leaves the same bytes.
  for (auto [name, set] : {std::pair{"words", &s.words}, std::pair{"pairs", &s.pairs}}) {
    std::vector<std::string_view> items(set->begin(), set->end());
    std::sort(items.begin(), items.end());
    json::Ordered& list = o[name] = json::Ordered::array();
    for (auto item : items) list.push_back(item);
  }
  // dump can throw, for instance on text that is not valid UTF-8; save_shared treats the empty
  // result as a failed write.
  try {
    return o.dump(2);
  } catch (const nlohmann::json::exception&) { return {}; }
}

// None when the store has no path or its path has no folder part.
std::optional<fs::path> data_folder(const LearnedStore& store) {
  if (!store.path()) return std::nullopt;
  fs::path folder = store.path()->parent_path();
  if (folder.empty()) return std::nullopt;
  return folder;
}

// Little-endian: p[0] is the lowest byte.
uint64_t load_le64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Keyed SipHash-1-3 through OpenSSL; one context serves a whole report.
class Sampler {
 public:
  // k0 and k1 are laid out little-endian into the 16-byte key, k0 first.
  Sampler(uint64_t k0, uint64_t k1) {
    for (int i = 0; i < 8; ++i) {
      key_[i] = static_cast<unsigned char>(k0 >> (8 * i));
      key_[8 + i] = static_cast<unsigned char>(k1 >> (8 * i));
    }
    // A failed fetch or context leaves ctx_ null, and value then reports 1.
    if (EVP_MAC* mac = siphash()) ctx_ = EVP_MAC_CTX_new(mac);
  }
  ~Sampler() { EVP_MAC_CTX_free(ctx_); }
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  // A value in [0, 1); 1 when hashing is unavailable, so nothing passes.
  double value(std::string_view text) {
    if (ctx_ == nullptr) return 1.0;
    // Each call sets an 8-byte output and 1 and 3 rounds when it starts the MAC.
    size_t size = 8;
    unsigned int c_rounds = 1, d_rounds = 3;
    OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
                           OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
                           OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds), OSSL_PARAM_construct_end()};
    static const unsigned char kEnd = 0xFF;  // what ends a text when it is hashed as a map key
    unsigned char out[8];
    size_t out_len = 0;
    if (EVP_MAC_init(ctx_, key_, sizeof key_, params) != 1 ||
        EVP_MAC_update(ctx_, reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1 ||
        EVP_MAC_update(ctx_, &kEnd, 1) != 1 || EVP_MAC_final(ctx_, out, &out_len, sizeof out) != 1 || out_len != 8) {
      return 1.0;
    }
    // The top 53 bits of the hash, read little-endian, times 2^-53 give a double evenly spread
    // below 1.
    return static_cast<double>(load_le64(out) >> 11) * 0x1.0p-53;
  }

 private:
  static EVP_MAC* siphash() {
    // Fetched once per process and shared by every Sampler.
    static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
    return mac;
  }
  unsigned char key_[16];
  EVP_MAC_CTX* ctx_ = nullptr;
};

// Highest count first, ties by the smaller item, so the result does not depend on the map's order.
template <class Item>
void sort_by_count(std::vector<std::pair<Item, uint32_t>>& items) {
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
}

}  // namespace

// A missing or bad file gives an empty Shared, so nothing counts as sent.
Shared load_shared(const fs::path& path) { return load_file<Shared>(path, decode_shared).value; }

// Each pair is written as a two-element array.
std::string write_report(const Report& r) {
  json::Ordered o = json::Ordered::object();
  o["installId"] = r.installId;
  o["platform"] = r.platform;
  o["version"] = r.version;
  o["week"] = r.week;
  o["words"] = r.words;
  o["pairs"] = json::Ordered::array();
  for (const auto& [first, second] : r.pairs) o["pairs"].push_back({first, second});
  return json::write(o);
}

std::optional<Report> read_report(std::string_view text, std::string* error) {
  return json::decode<Report>(
      text,
      [](json::Decoder& d, const json::Value& v) {
        // All six fields are required; each entry of pairs must be an array of exactly two
        // strings.
        auto r = d.record(v, "Report", {{"installId"}, {"platform"}, {"version"}, {"week"}, {"words"}, {"pairs"}});
        Report out;
        std::string* texts[] = {&out.installId, &out.platform, &out.version, &out.week};
        for (size_t i = 0; i < 4; ++i) *texts[i] = d.field(r, i, [&](const json::Value* x) { return d.string(*x); });
        d.field(r, 4, [&](const json::Value* x) {
          d.array(*x, [&](const json::Value& w, size_t) { out.words.push_back(d.string(w)); });
        });
        d.field(r, 5, [&](const json::Value* x) {
          d.array(*x, [&](const json::Value& p, size_t) {
            if (!p.is_array()) d.invalid_type(p, "a tuple of size 2");
            if (p.size() != 2)
              d.fail("invalid length " + std::to_string(p.size()) + ", expected a tuple of size 2", true);
            std::string parts[2];
            d.array(p, [&](const json::Value& s, size_t i) { parts[i] = d.string(s); });
            out.pairs.emplace_back(std::move(parts[0]), std::move(parts[1]));
          });
        });
        return out;
      },
      error);
}

// ISO 8601 week-numbering year and week of the local date, so days around the new year can fall in
// the other year's week; empty when the local time cannot be computed.
std::string week_key(std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char buf[32];
  size_t n = std::strftime(buf, sizeof buf, "%G-W%V", &local);
  return std::string(buf, n);
}

std::string current_week() { return week_key(std::time(nullptr)); }

// Accepts 2 to 20 scalars, each in the Bengali block U+0980 to U+09FF but not a Bengali digit
// U+09E6 to U+09EF, or the zero width non-joiner U+200C; any Latin letter, digit or space rejects
// the word.
bool is_shareable_word(std::string_view text) {
  size_t count = 0, pos = 0;
  while (pos < text.size()) {
    char32_t c = unicode::next_scalar(text, pos);
    const bool bangla = c >= 0x0980 && c <= 0x09FF && !(c >= 0x09E6 && c <= 0x09EF);
    if (!bangla && c != 0x200C) return false;
    if (++count > 20) return false;
  }
  return count >= 2;
}

double sample_value(std::string_view text, uint64_t k0, uint64_t k1) { return Sampler(k0, k1).value(text); }

std::optional<Report> build_report(LearnedStore& store, const model::LanguageModel* m, std::string_view installId,
                                   std::string_view platform, std::string_view version) {
  unsigned char keys[16];
  // Fresh random keys each call give each report its own sample; if they cannot be drawn there is
  // no report.
  if (RAND_bytes(keys, sizeof keys) != 1) return std::nullopt;
  return build_report(store, m, installId, platform, version,
                      ReportDraw{current_week(), load_le64(keys), load_le64(keys + 8)});
}

std::optional<Report> build_report(LearnedStore& store, const model::LanguageModel* m, std::string_view installId,
                                   std::string_view platform, std::string_view version, const ReportDraw& draw) {
  // Saves and waits so the learned file matches memory, then waits for any write of shared.json
  // still queued so the week and items read below include the last recorded report.
  persist(store);
  auto folder = data_folder(store);
  if (!folder) return std::nullopt;
  files::Writer* sent_writer;
  {
    std::lock_guard lock(store.mutex_);
    sent_writer = store.shared_writer_.get();
  }
  if (sent_writer) sent_writer->flush();
  const Learned copy = snapshot(store);
  const Shared shared = load_shared(*folder / kSharedFile);
  // A report already recorded for this week stops a second one.
  if (shared.week == draw.week) return std::nullopt;

  Sampler sampler(draw.k0, draw.k1);
  // A model with no ids filters nothing here, unlike knows_word.
  const bool check_vocabulary = m != nullptr && !m->ids.empty();

  // Views into copy, which lives until return; report copies the kept words into strings.
  std::vector<std::pair<std::string_view, uint32_t>> word_candidates;
  for (const auto& [word, count] : copy.newWords) {
    if (count < kReportMinCount || !is_shareable_word(word)) continue;
    if (check_vocabulary && m->ids.contains(word)) continue;
    if (shared.words.contains(word)) continue;
    word_candidates.emplace_back(word, count);
  }
  sort_by_count(word_candidates);

  Report report{std::string(installId), std::string(platform), std::string(version), draw.week, {}, {}};
  // Candidates are tried in count order and each is kept only if its hash falls under kSampleRate,
  // until kReportWords are kept; whether a word passes depends only on the keys and the word.
  for (const auto& [word, count] : word_candidates) {
    if (report.words.size() >= kReportWords) break;
    if (sampler.value(word) < kSampleRate) report.words.emplace_back(word);
  }

  auto pair_candidates = model::new_pairs(copy.pairs, shared.pairs, m, is_shareable_word);
  sort_by_count(pair_candidates);
  for (const auto& [key, count] : pair_candidates) {
    if (report.pairs.size() >= kReportPairs) break;
    if (sampler.value(key) >= kSampleRate) continue;
    // Each key is split at its first space back into the two words pair_key joined.
    size_t space = key.find(' ');
    report.pairs.emplace_back(key.substr(0, space), key.substr(space + 1));
  }

  if (report.words.empty() && report.pairs.empty()) return std::nullopt;
  return report;
}

// Queues what was sent for the shared writer, which merges it into shared.json; without a data
// folder nothing is kept.
void record_report_sent(LearnedStore& store, const Report& report) {
  if (!data_folder(store)) return;
  Shared sent;
  sent.week = report.week;
  for (const auto& w : report.words) sent.words.insert(w);
  for (const auto& [first, second] : report.pairs) sent.pairs.insert(pair_key(first, second));
  files::Writer* writer;
  {
    std::lock_guard lock(store.mutex_);
    store.sent_.push_back(std::move(sent));
    writer = &store.shared_writer();
  }
  writer->request();
}

bool LearnedStore::save_shared() {
  std::vector<Shared> sent;
  {
    std::lock_guard lock(mutex_);
    sent.swap(sent_);
  }
  // Nothing queued: the file is not touched.
  if (sent.empty()) return true;
  const fs::path path = *data_folder(*this) / kSharedFile;
  files::FileLock file_lock(path);
  auto loaded = load_file<Shared>(path, decode_shared);
  if (loaded.found == Found::Ok) files::tighten(path);
  Shared& shared = loaded.value;
  // Queued reports merge in order, so the last one's week wins; merge moves the items out of each.
  for (auto& one : sent) {
    shared.week = one.week;
    shared.words.merge(one.words);
    shared.pairs.merge(one.pairs);
  }
  std::string text = write_shared(shared);
  if (!text.empty() && replace_file(path, text, loaded.found)) return true;
  const int why = errno;
  {
    std::lock_guard lock(mutex_);
    // Kept for the next try; what the file holds stays in `shared` only.
    Shared all;
    all.week = shared.week;
    all.words = std::move(shared.words);
    all.pairs = std::move(shared.pairs);
    // Put at the front so reports queued during this write merge after it and their week still
    // wins.
    sent_.insert(sent_.begin(), std::move(all));
  }
  errno = why;
  return false;
}

}  // namespace zarvik::personal
