#include "places.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "catalog.h"
#include "words.h"

namespace zarvik::places {

namespace {

template <class F>
void each_record(std::string_view records, F&& f) {
  sources::for_each_line(records, [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    f(sources::record_fields(line));
  });
}

// Words separated by spaces or hyphens.
std::vector<std::string> words_of(std::string_view name) {
  std::string spaced(name);
  for (char& c : spaced) {
    if (c == '-' || c == '_' || c == '\t') c = ' ';
  }
  std::vector<std::string> out;
  std::istringstream in(spaced);
  for (std::string w; in >> w;) out.push_back(std::move(w));
  return out;
}

// The English word as a typist enters it: lower-case letters, the dots and
// apostrophes of St. and Côte d'Ivoire left out; nothing when a letter is
// not a plain Latin one.
std::string typed_english(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') {
      out += c;
    } else if (c != '.' && c != '\'') {
      return {};
    }
  }
  return out;
}

}  // namespace

std::vector<PlaceName> read_iso_3166_2(std::string_view records) {
  std::vector<PlaceName> out;
  each_record(records, [&](const std::vector<std::string>& f) {
    if (f.size() >= 3 && !f[2].empty()) out.push_back({f[2], f[1]});
  });
  return out;
}

std::vector<PlaceName> read_iso_3166_1(std::string_view records) {
  std::vector<PlaceName> out;
  each_record(records, [&](const std::vector<std::string>& f) {
    if (f.size() >= 4 && !f[3].empty()) out.push_back({f[3], f[2]});
  });
  return out;
}

std::vector<PlaceName> read_cldr_places(std::string_view records) {
  std::vector<PlaceName> out;
  each_record(records, [&](const std::vector<std::string>& f) {
    if (f.size() < 3 || f[2].empty()) return;
    std::string english;
    if (f[0] == "city") {
      english = f[1].substr(f[1].rfind('/') + 1);
      for (char& c : english) {
        if (c == '_') c = ' ';
      }
    }
    out.push_back({f[2], english});
  });
  return out;
}

Rows gazetteer_rows(const std::vector<PlaceName>& names, const romanizer::Romanizer& romanizer) {
  Rows rows;
  // Bangla name (its words) -> the spellings of each word, in first-seen order.
  std::map<std::vector<std::string>, std::vector<std::vector<std::string>>> spellings;
  std::vector<std::vector<std::string>> order;
  auto add = [](std::vector<std::string>& list, std::string s) {
    if (!s.empty() && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(std::move(s));
  };
  for (const auto& name : names) {
    std::vector<std::string> words;
    for (const auto& w : words_of(name.bangla)) words.push_back(sources::normalize_word(w));
    const auto bad = std::find_if(words.begin(), words.end(), [](const std::string& w) {
      return !sources::is_standard_word(w) || !sources::group_of(w);
    });
    if (words.empty() || bad != words.end()) {
      rows.skipped.push_back(name.bangla + "\tnot a standard word: " + (words.empty() ? std::string() : *bad));
      continue;
    }
    // The words of a name of several words are often everyday words or
    // parts of a name (ও, জান, দ্বীপপুঞ্জ) that a name's place in the model
    // would push above their everyday uses.
    if (words.size() > 1) {
      rows.skipped.push_back(name.bangla + "\tseveral words");
      continue;
    }
    auto [it, fresh] = spellings.try_emplace(words, std::vector<std::vector<std::string>>(words.size()));
    if (fresh) order.push_back(words);
    auto& per_word = it->second;
    for (size_t i = 0; i < words.size(); ++i) {
      if (auto r = romanizer.romanize(words[i])) add(per_word[i], romanizer::key_letters(*r));
    }
    const auto english = words_of(name.english);
    if (english.size() == words.size()) {
      std::vector<std::string> typed;
      for (const auto& e : english) typed.push_back(typed_english(e));
      if (std::none_of(typed.begin(), typed.end(), [](const std::string& t) { return t.empty(); })) {
        for (size_t i = 0; i < words.size(); ++i) add(per_word[i], typed[i]);
      }
    }
  }
  for (const auto& words : order) {
    const auto& per_word = spellings[words];
    // As many spellings as the word with the most; a word with fewer
    // repeats its first, so each spelling names every word.
    size_t n = 0;
    for (const auto& s : per_word) n = std::max(n, s.size());
    if (std::any_of(per_word.begin(), per_word.end(), [](const auto& s) { return s.empty(); })) {
      std::string name;
      for (const auto& w : words) name += (name.empty() ? "" : " ") + w;
      rows.skipped.push_back(name + "\tno roman spelling");
      continue;
    }
    std::string line;
    for (size_t i = 0; i < words.size(); ++i) line += (i ? " " : "") + words[i];
    line += '\t';
    for (size_t k = 0; k < n; ++k) {
      if (k) line += '|';
      for (size_t i = 0; i < words.size(); ++i) {
        line += (i ? " " : "") + per_word[i][std::min(k, per_word[i].size() - 1)];
      }
    }
    rows.text += line + "\n";
  }
  return rows;
}

}  // namespace zarvik::places
