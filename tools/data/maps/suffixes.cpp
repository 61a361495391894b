#include "suffixes.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "json.h"
#include "lists.h"
#include "romanize.h"
#include "unicode.h"
#include "words.h"

namespace zarvik::maps {

namespace {

constexpr size_t kMaxKeyLength = 13;

// The dependent vowel signs: U+09BE to U+09C4, then ে, ৈ, ো and ৌ.
bool is_vowel_sign(char32_t c) {
  return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC;
}

bool ends_in_vowel(std::string_view bangla) {
  if (bangla.empty()) return false;
  size_t end = bangla.size();
  const char32_t c = unicode::prev_scalar(bangla, end);
  // Only the last scalar counts: an independent vowel অ to ঔ, a vowel sign or the au length mark
  // U+09D7; anything else, such as a consonant or a virama, counts as a consonant.
  return (c >= 0x0985 && c <= 0x0994) || is_vowel_sign(c) || c == 0x09D7;
}

// The dictionary search puts য় between a stem that ends in a vowel and an
// ending that begins with a vowel sign; otherwise it writes one after the
// other. (The stems below end in a bare consonant or in া, so its special
// cases for ং and ৎ never arise.)
std::string join_to_stem(std::string_view stem, std::string_view ending) {
  std::string out(stem);
  size_t pos = 0;
  // Example: stem কা with ending ে gives কায়ে, while stem ক with ending ে gives কে.
  if (ends_in_vowel(stem) && !ending.empty() && is_vowel_sign(unicode::next_scalar(ending, pos))) out += "\u09DF";
  out += ending;
  return out;
}

bool fits_after(const SuffixPart& before, const SuffixPart& part) {
  // A part with a then list accepts only the slots named in it; an empty list, which "-" leaves,
  // accepts none.
  if (!before.any_slot_follows && std::find(before.then.begin(), before.then.end(), part.slot) == before.then.end()) {
    return false;
  }
  switch (part.after) {
    case After::Vowel: return ends_in_vowel(before.bangla);
    case After::Consonant: return !ends_in_vowel(before.bangla);
    default: return true;
  }
}

// Rejects text after the digits, an empty string and values outside 1 to 99: "7" and "07" give 7,
// while "7a" and "100" give nothing.
std::optional<int> small_number(std::string_view s) {
  int n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < 1 || n > 99) return std::nullopt;
  return n;
}

bool lower_case_key(std::string_view key) {
  return !key.empty() && key.size() <= kMaxKeyLength &&
         std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::optional<std::vector<SuffixPart>> read_suffix_parts(std::string_view text, std::string* error) {
  std::vector<SuffixPart> parts;
  auto bad = [&](const std::vector<std::string>& row, const std::string& why) {
    if (error) *error = why + " in row: " + row_text(row);
    return std::nullopt;
  };
  for (const auto& row : tab_rows(text)) {
    if (row.size() < 4 || row.size() > 5) return bad(row, "expected 4 or 5 tab-separated fields");
    SuffixPart part;
    auto slot = small_number(row[0]);
    if (!slot) return bad(row, "the slot is not a number from 1 to 99");
    part.slot = *slot;
    part.roman = row[1];
    part.bangla = sources::normalize_text(row[2]);
    if (part.roman.empty() || part.bangla.empty()) return bad(row, "empty roman or Bangla piece");
    if (row[3] == "any") part.after = After::Any;
    else if (row[3] == "vowel") part.after = After::Vowel;
    else if (row[3] == "consonant") part.after = After::Consonant;
    else return bad(row, "after must be any, vowel or consonant");
    if (row.size() == 5) {
      // A fifth field always turns off any_slot_follows, even when it is "-", so "-" means that
      // nothing may follow.
      part.any_slot_follows = false;
      if (row[4] != "-") {
        std::string_view rest = row[4];
        while (true) {
          const size_t comma = rest.find(',');
          // substr(0, npos) takes the rest, so the last number needs no comma; "2,,3" fails on its
          // empty piece.
          auto n = small_number(rest.substr(0, comma));
          if (!n) return bad(row, "then must be \"-\" or slot numbers separated by commas");
          part.then.push_back(*n);
          if (comma == std::string_view::npos) break;
          rest.remove_prefix(comma + 1);
        }
      }
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

std::vector<Ending> combine_suffix_parts(const std::vector<SuffixPart>& parts) {
  // Slots are used distinct and ascending, so the order in which rows are written does not affect
  // the order in which pieces join.
  std::set<int> slot_set;
  for (const auto& p : parts) slot_set.insert(p.slot);
  const std::vector<int> slots(slot_set.begin(), slot_set.end());

  struct Combination {
    size_t pieces;
    Ending ending;
  };
  std::vector<Combination> found;
  std::vector<const SuffixPart*> chosen;
  auto walk = [&](auto&& self, size_t slot_index) -> void {
    if (slot_index == slots.size()) {
      if (chosen.empty()) return;
      Ending e;
      for (const SuffixPart* p : chosen) {
        e.roman += p->roman;
        e.bangla += p->bangla;
      }
      found.push_back({chosen.size(), std::move(e)});
      return;
    }
    // Trying the skip first means the endings that leave this slot out are found before those that
    // fill it.
    self(self, slot_index + 1);  // this slot left out
    for (const auto& p : parts) {
      if (p.slot != slots[slot_index]) continue;
      // Only the last chosen piece is checked, so the first piece's after condition is never
      // tested, and a then list constrains only the next filled slot.
      if (!chosen.empty() && !fits_after(*chosen.back(), p)) continue;
      chosen.push_back(&p);
      self(self, slot_index + 1);
      chosen.pop_back();
    }
  };
  walk(walk, 0);
  // Example: slot 1 "ta" and slot 2 "ke", each allowed anywhere, give ke, ta, take; the stable
  // sort keeps the walk order among equal counts. build_suffix_map keeps the first ending for a
  // key, so the combination with fewer pieces wins.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.pieces < b.pieces; });
  std::vector<Ending> out;
  out.reserve(found.size());
  for (auto& c : found) out.push_back(std::move(c.ending));
  return out;
}

std::optional<std::string> suffix_reading(const parser::RuleSet& phonetic, const Ending& ending) {
  // Two stems that stand for any: q gives ক and begins no longer find, so it
  // never merges with the key's letters; qa gives কা.
  for (std::string_view stem : {"q", "qa"}) {
    romanizer::Search search{std::string(stem), ending.roman};
    // The stem's Bangla is joined to the ending as the dictionary search joins them, and the
    // romanizer must spell that whole word; the first stem that works is enough.
    const std::string whole = join_to_stem(parser::convert(phonetic, stem), ending.bangla);
    if (auto spelling = romanizer::romanize(phonetic, whole, search)) return spelling;
  }
  return std::nullopt;
}

SuffixMap build_suffix_map(const parser::RuleSet& phonetic, const std::vector<Ending>& endings) {
  SuffixMap map;
  auto reject = [&](const Ending& e, std::string_view why) {
    map.rejected.push_back(e.roman + "\t" + e.bangla + "\t" + std::string(why));
  };
  for (const auto& e : endings) {
    if (!lower_case_key(e.roman)) {
      reject(e, "not 1 to 13 lower-case letters");
      continue;
    }
    auto it = map.entries.find(e.roman);
    if (it != map.entries.end()) {
      // A repeat with the same Bangla is dropped silently; only a conflicting Bangla is logged,
      // naming the one that kept the key.
      if (it->second != e.bangla) reject(e, "key already taken by " + it->second);
      continue;
    }
    // Only success counts: the spelling found is thrown away, and the entry stores the Bangla.
    if (!suffix_reading(phonetic, e)) {
      reject(e, "the letters do not read as the ending");
      continue;
    }
    map.entries.emplace(e.roman, e.bangla);
  }
  return map;
}

std::string write_suffix_map(const std::map<std::string, std::string>& entries) {
  json::Ordered object = json::Ordered::object();
  // Keys are inserted in the std::map's byte order.
  for (const auto& [key, value] : entries) object[key] = value;
  return json::write(object);
}

}  // namespace zarvik::maps
