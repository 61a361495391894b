// Random and mangled snapshots through the snapshot reader, the stored-file
// reader and the apply step: each gives data or a message, never a crash,
// and data that applies can be taken over and typed with.
#include "dictionary_sync.h"

#include <gtest/gtest.h>

#include <random>

#include "suggest.h"
#include "test_files.h"

using namespace zarvik;
using namespace zarvik::dictionary_sync;

namespace {

// "other" is not a known source, so some random entries are refused as unknown.
const std::vector<std::string> kSources = {"roman",   "regex",  "autocorrect", "standard",   "phonetic",   "english",
                                           "removed", "bangla", "suffix",      "vocabulary", "spellRegex", "other"};

// A valid snapshot touching six sources. Mangled copies stay close enough to valid JSON to reach
// checks past the reader.
const std::string kSeed = R"({"format":1,"entries":[{"source":"standard","key":"zzq","value":"এক"},)"
                          R"({"source":"bangla","key":"k|করে","value":{"word":"করঝ","bucket":"kh"}},)"
                          R"({"source":"english","key":"zarvik","value":{"en":"zarvik","bn":["জারভিক"]}},)"
                          R"({"source":"vocabulary","key":"zzqword","value":{"word":"নতুন","score":12}},)"
                          R"({"source":"roman","key":"zzq","value":[{"word":"নতুন","score":200}]},)"
                          R"({"source":"regex","key":"zzqmember","value":[1,{"a":null}],"base":null,"previous":[]}]})";

// Draws from mt19937 with a fixed seed, so a failing run repeats exactly.
class Random {
 public:
  explicit Random(uint32_t seed) : gen_(seed) {}
  // The zero guard returns 0 rather than building a distribution over 0 to n - 1, where n - 1
  // wraps around when n is 0.
  size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(gen_); }
  bool chance(int percent) { return below(100) < static_cast<size_t>(percent); }

  std::string text() {
    static const std::vector<std::string> pieces = {
        "a",         "k", "|", "ক", "া",   " ",  "\t",     "\"",           "\\",
        "patterns/", "7", "+", "-", "করে", "kh", "\u09BC", "\xe2\x80\x8c", ""};
    std::string out;
    // Joins zero to five pieces, so keys and strings can come out empty.
    for (size_t n = below(6); n > 0; --n) out += pieces[below(pieces.size())];
    return out;
  }
  json::Value value(int depth = 0) {
    // Beyond depth 3, only cases 0 to 5 (scalars and strings) are drawn, which bounds the nesting.
    switch (below(depth > 3 ? 6 : 9)) {
      case 0: return nullptr;
      case 1: return chance(50);
      // Integers from -100 to 499, so scores below 0 and above 255 both occur.
      case 2: return static_cast<int64_t>(below(600)) - 100;
      case 3: return static_cast<double>(below(1000)) / 7.0;
      case 4:
      case 5: return text();
      case 6: {
        json::Value a = json::Value::array();
        for (size_t n = below(4); n > 0; --n) a.push_back(value(depth + 1));
        return a;
      }
      default: {
        static const std::vector<std::string> keys = {"word", "bucket", "score", "en", "bn", "find", "replace", "x"};
        json::Value o = json::Value::object();
        for (size_t n = below(4); n > 0; --n) o[keys[below(keys.size())]] = value(depth + 1);
        return o;
      }
    }
  }
  std::string snapshot() {
    json::Value entries = json::Value::array();
    for (size_t n = below(8); n > 0; --n) {
      json::Value e = {{"source", kSources[below(kSources.size())]}, {"key", text()}, {"value", value()}};
      if (chance(20)) e["base"] = value();
      if (chance(10)) e["previous"] = json::Value::array({value()});
      entries.push_back(e);
    }
    // About one snapshot in twenty carries format 2, which the reader refuses.
    return json::Value({{"format", chance(95) ? 1 : 2}, {"entries", entries}}).dump();
  }
  // Applies one to four random edits: overwrite a byte, erase up to 8, duplicate a slice of up to
  // 11, truncate, or insert a structural character. It stops early once the text is empty.
  std::string mangle(std::string s) {
    for (size_t n = 1 + below(4); n > 0 && !s.empty(); --n) {
      size_t at = below(s.size());
      switch (below(5)) {
        case 0: s[at] = static_cast<char>(below(256)); break;
        case 1: s.erase(at, 1 + below(8)); break;
        case 2: s.insert(at, s.substr(below(s.size()), below(12))); break;
        case 3: s.resize(at); break;
        // Index 12 falls on the literal's terminating NUL, so a zero byte can also be inserted.
        default: s.insert(at, 1, "{}[],:\"\\0-e."[below(13)]); break;
      }
    }
    return s;
  }

 private:
  std::mt19937 gen_;
};

}  // namespace

TEST(SyncFuzz, MangledTextsAreReadOrRefused) {
  Random random(20261213);
  TempFolder dir;
  // Every mangled text must read or be refused with a message. Every tenth round also writes a
  // mangled stored file; if that file reads, its body must match its digest.
  for (int i = 0; i < 3000; ++i) {
    std::string text = random.mangle(kSeed);
    auto feed = read_feed(text);
    if (feed.index() == 1) { EXPECT_FALSE(std::get<1>(feed).empty()); }
    if (i % 10 != 0) continue;
    spit(dir / "approved.json", random.mangle(encode_cached({sha256_hex(kSeed), kSeed})));
    auto cached = read_cached(dir / "approved.json");
    if (cached.index() == 0) { EXPECT_EQ(sha256_hex(std::get<0>(cached).body), std::get<0>(cached).sha256); }
  }
}

TEST(SyncFuzz, RandomSnapshotsApplyWhollyOrNotAtAll) {
  Random random(7);
  // An engine over the compiled-in data with a SyncHandle, so applied data can be published and
  // taken over below.
  auto engine = suggest::make_engine(
      {suggest::builtin_data(), suggest::builtin_model(), "[]", {}, std::nullopt, std::make_shared<SyncHandle>()});
  int applied = 0;
  for (int i = 0; i < 150; ++i) {
    std::string text = i % 3 == 0 ? random.mangle(kSeed) : random.snapshot();
    auto r = apply_snapshot(text);
    if (r.index() == 1) {
      EXPECT_FALSE(std::get<1>(r).empty());
      continue;
    }
    ++applied;
    const auto& data = std::get<0>(r);
    EXPECT_EQ(data->digest, sha256_hex(text));
    // Whatever applied must be usable by an engine.
    engine->sync->publish(data);
    suggest::apply_pending_sync(*engine);
    // Typing a few keys after each take-over checks that the published data is usable, not only
    // accepted.
    for (const char* roman : {"ami", "zzq", "kore", "zarvik"}) suggest::build_suggestions(*engine, roman, {}, {});
  }
  // Fewer than 11 acceptances out of 150 would mean the generator hardly reaches the apply step.
  EXPECT_GT(applied, 10);
}
