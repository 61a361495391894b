// Applying snapshots to the compiled-in data: what each kind of entry does,
// the rule documents, the rebuilt language model, and every refusal.
#include "dictionary_sync.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "embedded.h"

using namespace zarvik;
using namespace zarvik::dictionary_sync;

namespace {

// Joins entry texts that are already serialized, with commas, inside a format-1 entries array. An
// empty vector gives `{"format":1,"entries":[]}`, which the first test treats as the compiled-in
// data.
std::string snapshot(const std::vector<std::string>& entries) {
  std::string out = R"({"format":1,"entries":[)";
  for (size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out + "]}";
}

// Only the key goes through json::Value::dump, so quotes, tabs and Bangla in keys are escaped. The
// source is pasted in raw, and value and `more` must already be JSON text. `more` has to begin
// with a comma, as in `,"base":7`, because it is appended right after the value.
std::string entry(const std::string& source, const std::string& key, const std::string& value,
                  const std::string& more = "") {
  json::Value k = key;
  return R"({"source":")" + source + R"(","key":)" + k.dump() + R"(,"value":)" + value + more + "}";
}

// Expects apply_snapshot to succeed. On a refusal it records a failure that carries the message
// and returns null, so the caller's ASSERT_TRUE stops the test before anything is dereferenced.
std::shared_ptr<const SyncData> applied(const std::string& text) {
  auto r = apply_snapshot(text);
  EXPECT_EQ(r.index(), 0u) << (r.index() ? std::get<1>(r) : "");
  return r.index() == 0 ? std::get<0>(r) : nullptr;
}

// Returns the refusal message, or the marker "(applied)" when the snapshot was accepted. An
// expected message is then never found in an accepted result, and that case fails.
std::string refusal(const std::string& text) {
  auto r = apply_snapshot(text);
  return r.index() == 1 ? std::get<1>(r) : "(applied)";
}

// at() throws on an unknown group name instead of inserting an empty one, so a wrong name fails
// loudly.
const suggest::GroupWords& group(const SyncData& d, const std::string& name) {
  return d.dictionary_data->groups.at(name);
}

bool holds(const suggest::GroupWords& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// Copies the word into a std::string, so the result stays usable after the model it came from is
// released.
std::string word_at(const model::LanguageModel& m, uint32_t id) { return std::string(model::word(m, id)); }

}  // namespace

// The applied data has to equal the compiled-in parts. The dictionary is compared as the same
// shared pointer, the model by word count, the English list by value and the spelling fixes by
// size. The digest is the SHA-256 of the exact snapshot text.
TEST(SyncApply, AnEmptySnapshotIsTheCompiledInData) {
  const std::string text = snapshot({});
  auto d = applied(text);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->digest, sha256_hex(text));
  EXPECT_EQ(d->dictionary_data, suggest::builtin_data());
  EXPECT_EQ(d->model->word_count, model::open_builtin()->word_count);
  EXPECT_EQ(d->english, *english::parse_word_list(embedded::text(embedded::Blob::EnglishWords)));
  EXPECT_EQ(d->spelling_fixes.size(), suggest::load_spelling_fixes(suggest::spelling_fixes_text()).size());

  // The size limit is inclusive.
  std::string largest = text;
  // Pads the valid text with trailing spaces to exactly kMaxSnapshotBytes. It must still apply,
  // while one byte more is refused in the next test.
  largest.resize(kMaxSnapshotBytes, ' ');
  EXPECT_EQ(apply_snapshot(largest).index(), 0u);
}

TEST(SyncApply, RefusesBadSnapshotsWithTheirReason) {
  // Model words 0, 1 and 2. Word 0 is the one the refusals below call the sentence boundary, so it
  // may be neither removed nor renamed.
  auto m = model::open_builtin();
  const std::string w1 = word_at(*m, 1), w2 = word_at(*m, 2), w0 = word_at(*m, 0);
  // A spell rule given with the compiled-in value as its baseline.
  const json::Value spell_data = json::Value::parse(embedded::text(embedded::Blob::SpellData));
  // Gives the compiled-in value of `key` as the only "previous" value. The baseline check
  // therefore passes, and only the new value itself is judged.
  auto spell_rule = [&](const std::string& key, const std::string& value) {
    return entry("spellRegex", key, value, R"(,"previous":[)" + spell_data[key].dump() + "]");
  };
  json::Value letters = spell_data["letters"];
  // Replaces one key of the compiled-in letters object and sends the whole changed object as the
  // new "letters" rule, with the compiled-in one as its baseline.
  auto with_letter = [&](const std::string& key, const std::string& list) {
    json::Value changed = letters;
    changed[key] = json::Value::parse(list);
    return spell_rule("letters", changed.dump());
  };
  std::string spellings;
  // Builds 33 distinct spellings (suffixes 0 through 32) for the "Too many English spellings"
  // case.
  for (int i = 0; i <= 32; ++i) spellings += (i ? "," : "") + json::Value("টি" + std::to_string(i)).dump();
  std::string many = R"({"format":1,"entries":[)";
  // Builds 100,001 entries by hand. This text is refused with the same message as an unknown
  // format, not by the size check.
  for (int i = 0; i <= 100'000; ++i) many += (i ? "," : "") + entry("roman", "k", "null");
  many += "]}";

  // Each pair is a snapshot text and a substring its refusal must contain. Every case is applied
  // on its own, so one refusal cannot hide another.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(kMaxSnapshotBytes + 1, ' '), "Dictionary snapshot too large"},
      {R"({"format":2,"entries":[]})", "Unsupported dictionary snapshot"},
      {many, "Unsupported dictionary snapshot"},
      {R"({"format":1,"entries":{}})", "invalid type: map"},
      {snapshot({entry("standard", "a", R"("b")"), entry("standard", "a", R"("c")")}),
       "Invalid or duplicate dictionary key"},
      {snapshot({entry("standard", std::string(1601, 'a'), R"("b")")}), "Invalid or duplicate dictionary key"},
      {snapshot({entry("standard", "a\tb", R"("b")")}), "Invalid or duplicate dictionary key"},
      {snapshot({entry("standard", "", R"("b")")}), "Invalid or duplicate dictionary key"},
      {snapshot({entry("spelling", "a", R"("b")")}), "Unknown dictionary source"},
      {snapshot({entry("roman", "Ami", "null")}), "Invalid Banglish key"},
      {snapshot({entry("roman", "ami2", "null")}), "Invalid Banglish key"},
      {snapshot({entry("standard", "a", R"("   ")")}), "Invalid word or spelling"},
      {snapshot({entry("standard", "a", "7")}), "Invalid word or spelling"},
      {snapshot({entry("standard", "a", "\"" + std::string(4097, 'x') + "\"")}), "Invalid word or spelling"},
      {snapshot({entry("standard", " ", R"("b")")}), "Invalid word or spelling"},
      {snapshot({entry("autocorrect", "a", R"("x\ny")")}), "Invalid word or spelling"},
      {snapshot({entry("removed", "খুশী", R"("খুশি")")}), "Invalid excluded word"},
      {snapshot({entry("english", "Tea", R"({"en":"Tea","bn":["টি"]})")}), "Invalid English mapping"},
      {snapshot({entry("english", "tea", R"({"en":"tea","bn":[]})")}), "Invalid English mapping"},
      {snapshot({entry("english", "tea", R"({"en":"tea","bn":["টি"],"removed":true})")}), "Invalid English mapping"},
      {snapshot({entry("english", "tea", R"({"en":"tea","bn":[" "]})")}), "Invalid word or spelling"},
      {snapshot({entry("english", "tea", "7")}), "invalid type"},
      {snapshot({entry("bangla", "k", R"({"word":"ক","bucket":"k"})")}), "Invalid Bangla entry key"},
      {snapshot({entry("bangla", "zz|করে", "null")}), "Unknown Bangla group"},
      {snapshot({entry("bangla", "k|করে", R"({"word":"করেন","bucket":"zz"})")}), "Unknown Bangla group"},
      {snapshot({entry("bangla", "k|করে", R"({"word":"করেন"})")}), "Invalid word or spelling"},
      {snapshot({entry("bangla", "k|করে", R"("করেন")")}), "Invalid word or spelling"},
      {snapshot({entry("regex", "patterns/", "null")}), "Invalid rule index"},
      {snapshot({entry("regex", "patterns/-1", "null")}), "Invalid rule index"},
      {snapshot({entry("regex", "patterns/7a", "null")}), "Invalid rule index"},
      {snapshot({entry("regex", "patterns/18446744073709551616", "null")}), "Invalid rule index"},
      {snapshot({entry("regex", "patterns/7", "null")}), "Rule baseline is incompatible with this keyboard version"},
      {snapshot({entry("regex", "patterns/9999", R"({"find":"x","replace":"y"})")}), "Rule index is out of range"},
      {snapshot({entry("regex", "patterns", "null", R"(,"base":null,"previous":[])")}),
       "Rule baseline is incompatible with this keyboard version"},
      {snapshot({entry("spellRegex", "patterns/0", R"({"find":"x"})")}), "Missing rule patterns"},
      {snapshot({entry("spellRegex", "inject", R"("(unclosed")",
                       R"(,"previous":[)" +
                           json::Value(json::Value::parse(embedded::text(embedded::Blob::SpellData))["inject"]).dump() +
                           "]")}),
       "Invalid dictionary regular expression"},
      // Spell letters are checked as the compiled-in ones are: each list
      // holds its letter alone, and nothing that does not begin with it.
      {snapshot({with_letter("k", R"x([["kh","(খ)"]])x")}), "a letter's list must hold the letter alone"},
      {snapshot({with_letter("k", "[]")}), "a letter's list must hold the letter alone"},
      {snapshot({with_letter("kh", R"x([["kh","(খ)"]])x")}), "a letter key must be one character"},
      {snapshot({with_letter("k", R"x([["gh","(ঘ)"],["k","(ক)"]])x")}), "every chunk of a letter must begin with it"},
      {snapshot({entry("english", "tea", R"({"en":"tea","bn":[)" + spellings + "]}")}), "Too many English spellings"},
      {snapshot({entry("vocabulary", w0, "null")}), "Cannot remove sentence boundary"},
      {snapshot({entry("vocabulary", w0, R"({"word":"x","score":1})")}), "Cannot rename sentence boundary"},
      {snapshot({entry("vocabulary", w1, "{\"word\":" + json::Value(w2).dump() + ",\"score\":1}")}),
       "Duplicate model word"},
      {snapshot({entry("vocabulary", w1, "{\"word\":" + json::Value(w1).dump() + "}")}), "Invalid candidate weight"},
      {snapshot({entry("vocabulary", w1, "{\"word\":" + json::Value(w1).dump() + ",\"score\":256}")}),
       "Invalid candidate weight"},
      {snapshot({entry("vocabulary", w1, "{\"word\":" + json::Value(w1).dump() + ",\"score\":-1}")}),
       "Invalid candidate weight"},
      {snapshot({entry("vocabulary", w1, "{\"word\":" + json::Value(w1).dump() + ",\"score\":1.0}")}),
       "Invalid candidate weight"},
      {snapshot({entry("roman", "ami", "[]")}), "Empty Banglish candidates"},
      {snapshot({entry("roman", "ami", R"({"word":"x"})")}), "Empty Banglish candidates"},
      {snapshot({entry("roman", "ami", R"([{"word":"নেইএমনশব্দ","score":1}])")}),
       "Banglish mapping references a missing word"},
      // Every failure refuses the whole snapshot, even after good entries.
      {snapshot({entry("standard", "a", R"("b")"), entry("autocorrect", "x", R"("y")"), entry("nope", "k", "1")}),
       "Unknown dictionary source"},
  };
  // Matches by substring, so a message may carry extra context. On failure it prints the first 200
  // characters of the snapshot and the message actually received.
  for (const auto& [text, message] : cases) {
    std::string got = refusal(text);
    EXPECT_NE(got.find(message), std::string::npos) << text.substr(0, 200) << "\n got: " << got;
  }
}

TEST(SyncApply, DictionaryEntriesChangeTheirWorkingCopies) {
  auto base = suggest::builtin_data();
  const auto& k = base->groups.at("k");
  // Precondition for the in-place case: index 2 of group "k" holds this word, so the rename can be
  // checked at the same index afterwards.
  ASSERT_EQ(k[2], "করে");
  // Copied into its own string so it can be searched for in the new data independently of `base`.
  const std::string moved(base->groups.at("k")[3]);
  auto d = applied(snapshot({
      entry("bangla", "k|করে", R"({"word":"করঝঝ","bucket":"k"})"),       // in place
      entry("bangla", "k|" + moved, R"({"word":"খঝঝ","bucket":"kh"})"),  // to the end of another group
      entry("bangla", "kh|", R"({"word":"খোলা","bucket":"kh"})"),        // already there: nothing added
      entry("removed", "খুশী", "null"),                                   // an excluded word comes back
      entry("removed", "খোলা", R"("খোলা")"),                             // and one is hidden
      entry("standard", " zzqword ", R"(" সঠিক ")"),                     // trimmed like the compiled-in pairs
      entry("standard", "ইংরেজী", "null"),
      entry("standard", "\u09AF\u09BC\u09BE\u0995", R"("যাক")"),  // nukta folded
      entry("autocorrect", "zzq", R"("ঝ")"),
      entry("suffix", "borrgo", "null"),
      entry("english", "abacus", "null"),
      entry("english", "zarvik", R"({"en":"zarvik","bn":["জারভিক"],"banglaFirst":true})"),
  }));
  ASSERT_TRUE(d);
  const auto& nk = group(*d, "k");
  // An entry that keeps its bucket edits the word where it stands: index 2 still, now with the new
  // spelling.
  EXPECT_EQ(nk[2], "করঝঝ");
  EXPECT_FALSE(holds(nk, moved));
  // An entry whose bucket changes removes the word from "k" and appends the new word at the end of
  // "kh".
  EXPECT_EQ(group(*d, "kh").back(), "খঝঝ");
  // A "removed" entry with a null value withdraws an exclusion, so the word shows up in its group
  // again.
  EXPECT_TRUE(holds(group(*d, "kh"), "খুশী"));
  EXPECT_FALSE(holds(group(*d, "kh"), "খোলা"));
  // Both key and value were stored with their surrounding spaces trimmed.
  EXPECT_EQ(d->spelling_fixes.at("zzqword"), "সঠিক");
  EXPECT_EQ(d->spelling_fixes.count("ইংরেজী"), 0u);
  // The key written as U+09AF followed by the nukta U+09BC is stored under the single code point
  // U+09DF.
  EXPECT_EQ(d->spelling_fixes.at("\u09DF\u09BE\u0995"), "যাক");
  EXPECT_EQ(d->dictionary_data->autocorrect.at("zzq"), "ঝ");
  EXPECT_EQ(d->dictionary_data->suffixes.count("borrgo"), 0u);
  EXPECT_TRUE(std::none_of(d->english.begin(), d->english.end(), [](auto& w) { return w.en == "abacus"; }));
  // A new English mapping is appended at the end of the list, with its bn list and its banglaFirst
  // flag set to true.
  EXPECT_EQ(d->english.back(), (english::EnglishWord{"zarvik", {"জারভিক"}, true, false, false}));

  // A word stored with its spaces; a null "bangla" value only removes.
  auto spaced = applied(snapshot({entry("autocorrect", "zzq", R"(" x")"), entry("bangla", "k|করে", "null")}));
  ASSERT_TRUE(spaced);
  // Autocorrect values keep their leading space, unlike the trimmed standard pairs.
  EXPECT_EQ(spaced->dictionary_data->autocorrect.at("zzq"), " x");
  EXPECT_FALSE(holds(group(*spaced, "k"), "করে"));
  // A null value removes exactly one word and adds nothing, so the group is one shorter than the
  // compiled-in one.
  EXPECT_EQ(group(*spaced, "k").size(), k.size() - 1);
}

TEST(SyncApply, RuleEntriesAddressElementsAndCheckTheirBaseline) {
  // Reads the snapshot with read_feed and applies its entries in order to a copy of `doc`. It
  // returns the first refusal message, or the changed document when every entry passed.
  auto run = [](json::Value doc, const std::vector<std::string>& entries) -> std::variant<json::Value, std::string> {
    auto feed = read_feed(snapshot(entries));
    EXPECT_EQ(feed.index(), 0u);
    for (const auto& e : std::get<0>(feed).entries) {
      if (auto f = apply_rule_entry(doc, e)) return *f;
    }
    return doc;
  };
  // Eight patterns, each holding its own index. The value therefore doubles as the baseline an
  // entry must name.
  json::Value doc = json::Value::parse(R"({"patterns":[0,1,2,3,4,5,6,7],"vowel":"aeiou"})");
  // "+7" and "007" address the same element as "7"; each run starts from the unchanged `doc`.
  for (std::string key : {"patterns/7", "patterns/+7", "patterns/007"}) {
    // The base 7 equals the current value, so the replacement 70 is accepted.
    auto r = run(doc, {entry("regex", key, "70", R"(,"base":7)")});
    ASSERT_EQ(r.index(), 0u) << key;
    EXPECT_EQ(std::get<0>(r)["patterns"][7], 70);
  }
  // Deleted elements keep their places until the end.
  auto deleted = run(doc, {entry("regex", "patterns/3", "null", R"(,"base":3)"),
                           entry("regex", "patterns/4", "null", R"(,"base":4)")});
  // Deleting 3 leaves a null in its place. Because of that, "patterns/4" still finds 4, and its
  // base matches. If the array closed up, index 4 would hold 5 and the baseline would fail.
  EXPECT_EQ(std::get<0>(deleted)["patterns"], json::Value::parse("[0,1,2,null,null,5,6,7]"));
  // Index 8 equals the size, so it appends. That makes the size 9, and index 9 can then append
  // too.
  auto appended = run(doc, {entry("regex", "patterns/8", "8"), entry("regex", "patterns/9", "9")});
  EXPECT_EQ(std::get<0>(appended)["patterns"].size(), 10u);
  // On the unchanged eight-element array, index 9 is past the end and refused.
  EXPECT_EQ(std::get<1>(run(doc, {entry("regex", "patterns/9", "9")})), "Rule index is out of range");
  // Already in place, or one of the earlier values: accepted.
  EXPECT_EQ(run(doc, {entry("regex", "patterns/1", "1", R"(,"base":100)")}).index(), 0u);
  // The base "x" does not match, but the current "aeiou" is listed in "previous", which is enough.
  EXPECT_EQ(run(doc, {entry("regex", "vowel", R"("aeiouy")", R"(,"base":"x","previous":["aeiou"])")}).index(), 0u);
  // A base of 1.0 is a float and the current 1 an integer, and the two are not the same JSON, so
  // the entry is refused.
  EXPECT_EQ(std::get<1>(run(doc, {entry("regex", "patterns/1", "10", R"(,"base":1.0)")})),
            "Rule baseline is incompatible with this keyboard version");
  // A null value removes the member "vowel", and an entry with no base adds the new member
  // "extra".
  auto member = run(doc, {entry("regex", "vowel", "null", R"(,"base":"aeiou")"), entry("regex", "extra", "[1]")});
  EXPECT_EQ(std::get<0>(member), json::Value::parse(R"({"patterns":[0,1,2,3,4,5,6,7],"extra":[1]})"));
  // A document whose root is an array cannot take a member key.
  EXPECT_EQ(std::get<1>(run(json::Value::parse("[1]"), {entry("regex", "vowel", "1")})), "Invalid rule file");

  // Through the whole apply: a search pattern whose matching text breaks.
  json::Value patterns = json::Value::parse(embedded::text(embedded::Blob::RegexPatterns));
  // The compiled-in element serves as the baseline, so only the broken "replace" text can cause
  // the refusal.
  std::string base7 = patterns["patterns"][7].dump();
  json::Value broken = patterns["patterns"][7];
  broken["replace"] = "(unbalanced";
  EXPECT_EQ(refusal(snapshot({entry("regex", "patterns/7", broken.dump(), ",\"base\":" + base7)})),
            "Invalid dictionary regular expression");
  // The same text in the phonetic rules is not compiled here.
  json::Value phonetic = json::Value::parse(embedded::text(embedded::Blob::ZidiPhonetic));
  // The same unbalanced text in a phonetic rule is accepted. The regex deletion alongside it shows
  // that a changed rule set yields a new dictionary object.
  json::Value changed = phonetic["patterns"][7];
  changed["replace"] = "(unbalanced";
  auto d =
      applied(snapshot({entry("phonetic", "patterns/7", changed.dump(), ",\"base\":" + phonetic["patterns"][7].dump()),
                        entry("regex", "patterns/7", "null", ",\"base\":" + base7)}));
  ASSERT_TRUE(d);
  EXPECT_NE(d->dictionary_data, suggest::builtin_data());
}

TEST(SyncApply, ModelEntriesRebuildTheModel) {
  auto base = model::open_builtin();
  const std::string w1 = word_at(*base, 1), w2 = word_at(*base, 2), w3 = word_at(*base, 3);
  auto j = [](const std::string& s) { return json::Value(s).dump(); };

  // A new score only.
  auto scored = applied(snapshot({entry("vocabulary", w1, "{\"word\":" + j(w1) + ",\"score\":7}")}));
  ASSERT_TRUE(scored);
  EXPECT_EQ(scored->model->word_count, base->word_count);
  // The test reads word 1's score at offset `unigrams + 1` in the model bytes.
  EXPECT_EQ(scored->model->bytes[scored->model->unigrams + 1], 7);
  // A score change keeps the word's follower list at its old length.
  EXPECT_EQ(model::bigrams(*scored->model, 1).size(), model::bigrams(*base, 1).size());

  // w1 removed, w2 respelled, a word added, and a Banglish key naming them by
  // old and new spellings; a candidate that was removed is left out.
  auto d = applied(snapshot({
      entry("vocabulary", w1, "null"),
      entry("vocabulary", w2, R"({"word":"নতুনবানান","score":9})"),
      entry("vocabulary", "anything", R"({"word":"যোগকরাশব্দ","score":3})"),
      entry("vocabulary", "nothing", "null"),
      entry("roman", "zzqa",
            "[{\"word\":" + j(w2) +
                ",\"score\":200},{\"word\":\"যোগকরাশব্দ\",\"score\":100},"
                "{\"word\":" +
                j(w1) + ",\"score\":50}]"),
      entry("roman", "zzqb", "[{\"word\":\"নতুনবানান\",\"score\":1}]"),
      entry("roman", "zzqc", "[{\"word\":" + j(w1) + ",\"score\":1}]"),
  }));
  ASSERT_TRUE(d);
  const auto& m = *d->model;
  // One word is removed and one added, giving the base count. The "nothing" null entry names no
  // model word and has no effect on the count.
  EXPECT_EQ(m.word_count, base->word_count);  // one gone, one added
  EXPECT_FALSE(m.ids.contains(w1));
  // The old w2 (id 2) moves down to id 1 under its new spelling, and w3 moves from id 3 to id 2.
  EXPECT_EQ(word_at(m, 1), "নতুনবানান");  // ids above the removed word move down
  EXPECT_EQ(word_at(m, 2), w3);
  // An added word takes the last id.
  EXPECT_EQ(word_at(m, m.word_count - 1), "যোগকরাশব্দ");
  // "zzqa" named w2 by its old spelling (score 200), the new word (100) and the removed w1 (50).
  // w1 is dropped, and the other two resolve in the order they were listed.
  auto a = model::roman_candidates(m, "zzqa");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(word_at(m, a[0].id), "নতুনবানান");
  EXPECT_EQ(word_at(m, a[1].id), "যোগকরাশব্দ");
  // A candidate may also be named by its new spelling.
  EXPECT_EQ(model::roman_candidates(m, "zzqb").size(), 1u);
  EXPECT_TRUE(model::roman_candidates(m, "zzqc").empty());  // every candidate removed: the key is gone
  // After renumbering, each follower id of the first 2000 words must still point inside the
  // vocabulary.
  for (uint32_t id = 0; id < std::min<uint32_t>(m.word_count, 2000); ++id) {
    for (auto e : model::bigrams(m, id)) ASSERT_LT(e.id, m.word_count);
  }
  // The word index the first key after a take-over needs is already built.
  EXPECT_FALSE(m.word_index.empty());

  // Candidates are named in the new vocabulary first: after w1 -> w2 and
  // w2 -> another spelling, "w2" is the word now spelt so (the old w1).
  auto swapped = applied(snapshot({
      entry("vocabulary", w1, "{\"word\":" + j(w2) + ",\"score\":1}"),
      entry("vocabulary", w2, R"({"word":"ঝঝনতুন","score":2})"),
      entry("roman", "zzqd", "[{\"word\":" + j(w2) + ",\"score\":9}]"),
  }));
  ASSERT_TRUE(swapped);
  auto d2 = model::roman_candidates(*swapped->model, "zzqd");
  ASSERT_EQ(d2.size(), 1u);
  EXPECT_EQ(d2[0].id, 1u);
  EXPECT_EQ(word_at(*swapped->model, 1), w2);
  EXPECT_EQ(word_at(*swapped->model, 2), "ঝঝনতুন");
}

// A word the sync takes out leaves the word model too (its roman lists and
// every follower list), and the spell checker's corrections; a snapshot that
// withdraws the removal has it back.
TEST(SyncApply, ARemovedWordLeavesTheModelUntilTheRemovalIsWithdrawn) {
  auto base = model::open_builtin();
  const std::string w = "ভালো";
  ASSERT_TRUE(base->ids.contains(w));
  // True when any roman candidate for `key` is spelt `w` in model `m`.
  auto names_w = [&](const model::LanguageModel& m, std::string_view key) {
    for (auto c : model::roman_candidates(m, key)) {
      if (word_at(m, c.id) == w) return true;
    }
    return false;
  };
  ASSERT_TRUE(names_w(*base, "bhalo"));

  // A "removed" entry whose value is the word itself excludes it.
  auto removed = applied(snapshot({entry("removed", w, json::Value(w).dump())}));
  ASSERT_TRUE(removed);
  const auto& m = *removed->model;
  EXPECT_FALSE(m.ids.contains(w));
  // Exactly one word leaves the vocabulary.
  EXPECT_EQ(m.word_count, base->word_count - 1);
  EXPECT_FALSE(names_w(m, "bhalo"));
  EXPECT_FALSE(names_w(m, "valo"));
  EXPECT_TRUE(removed->dictionary_data->excluded.count(w));

  // A fresh snapshot applied to the compiled-in data. A null "removed" value leaves the word in
  // place, and the removal applied earlier does not persist.
  auto withdrawn = applied(snapshot({entry("removed", w, "null")}));
  ASSERT_TRUE(withdrawn);
  EXPECT_TRUE(withdrawn->model->ids.contains(w));
  EXPECT_TRUE(names_w(*withdrawn->model, "bhalo"));
  EXPECT_FALSE(withdrawn->dictionary_data->excluded.count(w));
}
