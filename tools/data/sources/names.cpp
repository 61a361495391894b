/*
 * Parses gazetteer text into GazetteerName records. read_gazetteer takes a line's Bangla words
 * before the first tab and its '|'-separated roman spellings after it. It files each spelling's
 * words, by position, under the matching name word as lower-case letter keys.
 */
#include "names.h"

#include <algorithm>
#include <sstream>

#include "words.h"

namespace zarvik::sources {

namespace {

// Keeps empty pieces: "a|" gives "a" and "", and empty input gives one empty piece.
std::vector<std::string> split_on(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= s.size()) {
    size_t at = s.find(sep, from);
    if (at == std::string_view::npos) at = s.size();
    out.emplace_back(s.substr(from, at - from));
    from = at + 1;
  }
  return out;
}

// Splits on any white space, so runs of spaces never give empty words.
std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  for (std::string w; in >> w;) out.push_back(std::move(w));
  return out;
}

// What a typist's keys give: lower-case letters only (shab-e-barat is typed
// shabebarat in one word).
std::string key_of(std::string_view roman) {
  std::string out;
  for (char c : roman) {
    // Only ASCII letters survive; digits, hyphens and other bytes are dropped.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') out += c;
  }
  return out;
}

}  // namespace

std::vector<GazetteerName> read_gazetteer(std::string_view text, std::vector<std::string>* errors) {
  std::vector<GazetteerName> out;
  size_t number = 0;
  // number counts every line, skipped ones too, so errors name the line as it stands in the file.
  for (const auto& raw : split_on(text, '\n')) {
    ++number;
    std::string_view line = raw;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    auto bad = [&](const char* why) {
      if (errors) errors->push_back("line " + std::to_string(number) + ": " + why + ": " + std::string(line));
    };
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      bad("no tab");
      continue;
    }
    GazetteerName name;
    // Only the text before the first tab names the place; later tabs fall into the roman part.
    for (auto& w : words_of(line.substr(0, tab))) name.words.push_back(normalize_word(w));
    if (name.words.empty()) {
      bad("no name");
      continue;
    }
    name.romans.resize(name.words.size());
    bool ok = true;
    // An empty spelling, as in a trailing "|" or an empty roman field, has no words and fails the
    // count check.
    for (const auto& spelling : split_on(line.substr(tab + 1), '|')) {
      auto parts = words_of(spelling);
      if (parts.size() != name.words.size()) {
        ok = false;
        break;
      }
      for (size_t i = 0; i < parts.size(); ++i) {
        std::string key = key_of(parts[i]);
        // A word with no letters adds no key but still counts in the word match above.
        if (key.empty()) continue;
        auto& keys = name.romans[i];
        // Duplicate keys are skipped, so the first-seen order is kept.
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
      }
    }
    if (!ok) {
      bad("a roman spelling without one word for each word of the name");
      continue;
    }
    out.push_back(std::move(name));
  }
  return out;
}

}  // namespace zarvik::sources
