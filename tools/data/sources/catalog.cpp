/*
 * Turns UI translation sources into clean text for the data generators. It strips accelerator
 * marks and label punctuation, pairs an English label word with its Bangla word, reads values from
 * localization lines and CLDR tts annotations, and escapes tab-separated record fields. word_pair
 * chains strip_accelerators, label_word and normalize_word. cldr_tts_names builds on xml_attribute
 * and decode_entities. escape_field and unescape_field undo each other, and record_fields relies
 * on that when it splits a record at raw tabs.
 */
#include "catalog.h"

#include <cctype>

#include "unicode.h"
#include "words.h"

namespace zarvik::sources {
namespace {

bool ascii_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A letter in the widest sense that accelerators mark: ASCII or the start of
// a multi-byte scalar.
bool letter_start(char c) { return ascii_letter(c) || (static_cast<unsigned char>(c) & 0xC0) == 0xC0; }

// Turns each run of white space into one space. Leading runs are dropped because space is set only
// once out has text, and trailing runs are dropped because the space is written only before a
// following scalar. For example, "  a \t b " gives "a b".
std::string collapse_space(std::string_view s) {
  std::string out;
  size_t pos = 0;
  bool space = false;
  while (pos < s.size()) {
    size_t at = pos;
    char32_t c = unicode::next_scalar(s, pos);
    if (unicode::is_white_space(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out.append(s.substr(at, pos - at));
  }
  return out;
}

// Trims only ASCII white space byte by byte; non-ASCII spaces stay, unlike
// unicode::trim_white_space.
std::string_view trim_ascii(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Strips what UI labels carry around a single word: white space, a trailing
// colon, ellipsis or full stop (the Bangla danda included).
std::string_view label_word(std::string_view s) {
  s = unicode::trim_white_space(s);
  // Repeats until nothing more is removed, so "Open…:" loses ":" and then "…". Because "..." is
  // listed before ".", an ellipsis goes whole. A tail equal to the whole text is never removed, so
  // the result is never emptied.
  for (bool again = true; again;) {
    again = false;
    for (std::string_view tail : {":", "...", "\u2026", ".", "\u0964", "!", "?"}) {
      if (s.size() > tail.size() && s.ends_with(tail)) {
        s.remove_suffix(tail.size());
        s = unicode::trim_white_space(s);
        again = true;
      }
    }
  }
  return s;
}

// Only these five named entities are decoded, in a single pass, so "&amp;lt;" becomes "&lt;".
// Numeric references and any other '&' are copied as they are.
std::string decode_entities(std::string_view s) {
  static const std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (auto [from, to] : kEntities) {
        if (s.substr(i).starts_with(from)) {
          out += to;
          i += from.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += s[i++];
  }
  return out;
}

}  // namespace

// The key has a leading space so that "cp" does not match the end of a longer attribute name. The
// value runs to the next double quote, is returned undecoded, and is a view into tag.
std::optional<std::string_view> xml_attribute(std::string_view tag, std::string_view name) {
  std::string key(" ");
  key.append(name).append("=\"");
  size_t at = tag.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  at += key.size();
  size_t end = tag.find('"', at);
  if (end == std::string_view::npos) return std::nullopt;
  return tag.substr(at, end - at);
}

// For example, "Open (_O)" becomes "Open" and "&Save" becomes "Save". Every '~' is dropped, but
// '_' or '&' before a non-letter stays, so "A & B" is kept.
std::string strip_accelerators(std::string_view text) {
  std::string s(text);
  // "(_F)" after a translated label names the original's accelerator.
  for (char mark : {'_', '&', '~'}) {
    for (size_t at = s.find(std::string("(") + mark); at != std::string::npos;
         at = s.find(std::string("(") + mark, at)) {
      // Removes only "(" + mark + one ASCII letter + ")"; "(_10)" stays. The at + 3 < size test
      // keeps s[at + 3] in range.
      if (at + 3 < s.size() && ascii_letter(s[at + 2]) && s[at + 3] == ')') {
        size_t from = at;
        while (from > 0 && s[from - 1] == ' ') --from;
        // Spaces before the parenthesis are erased too, and the search resumes where the removed
        // text began.
        s.erase(from, at + 4 - from);
        at = from;
      } else {
        ++at;
      }
    }
  }
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '~') continue;
    if ((s[i] == '_' || s[i] == '&') && i + 1 < s.size() && letter_start(s[i + 1])) continue;
    out += s[i];
  }
  return out;
}

// Keeps only lines that contain a Bangla letter; repeated lines are kept.
std::vector<std::string> text_lines(std::string_view text) {
  std::vector<std::string> out;
  for_each_line(text, [&](std::string_view raw) {
    std::string line = collapse_space(normalize_text(raw));
    if (has_bangla_letter(line)) out.push_back(std::move(line));
  });
  return out;
}

// For example, "open = Open" gives "Open", and "*[other] {$n} files" gives "{$n} files". Lines
// starting with # or ! give nothing, as does a value that is only a brace.
std::optional<std::string> localization_value(std::string_view line) {
  std::string_view s = trim_ascii(line);
  if (s.empty() || s.front() == '#' || s.front() == '!') return std::nullopt;
  if (size_t eq = s.find('='); eq != std::string_view::npos) s = trim_ascii(s.substr(eq + 1));
  // Variant keys of a Fluent select expression.
  if (s.starts_with("[") || s.starts_with("*[")) {
    size_t close = s.find(']');
    if (close != std::string_view::npos) s = trim_ascii(s.substr(close + 1));
  }
  if (s.empty() || s == "{" || s == "}") return std::nullopt;
  return std::string(s);
}

// The line is copied into seen_ before it is moved, so only its first occurrence enters lines_, in
// arrival order.
void LineSet::add(std::string line) {
  if (seen_.emplace(line, true).second) lines_.push_back(std::move(line));
}

// The English side must clean to two or more ASCII letters and nothing else, which are then
// lowered: "&Open..." gives "open". The Bangla side must pass is_standard_word after
// normalize_word.
std::optional<std::pair<std::string, std::string>> word_pair(std::string_view english, std::string_view bangla) {
  if (!unicode::valid_utf8(english) || !unicode::valid_utf8(bangla)) return std::nullopt;
  std::string en_clean = strip_accelerators(english);
  std::string_view en = label_word(en_clean);
  if (en.size() < 2) return std::nullopt;
  std::string lower;
  for (char c : en) {
    if (!ascii_letter(c)) return std::nullopt;
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::string bn_clean = strip_accelerators(bangla);
  std::string bn = normalize_word(label_word(bn_clean));
  if (!is_standard_word(bn)) return std::nullopt;
  return std::make_pair(std::move(lower), std::move(bn));
}

// Maps the decoded cp attribute to the trimmed, decoded text of each type="tts" annotation; a
// later cp overwrites an earlier one. Scanning stops at the first unterminated tag or missing
// close.
std::map<std::string, std::string> cldr_tts_names(std::string_view xml) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  while ((at = xml.find("<annotation ", at)) != std::string_view::npos) {
    size_t tag_end = xml.find('>', at);
    if (tag_end == std::string_view::npos) break;
    std::string_view tag = xml.substr(at, tag_end - at);
    size_t close = xml.find("</annotation>", tag_end);
    if (close == std::string_view::npos) break;
    auto type = xml_attribute(tag, "type");
    auto cp = xml_attribute(tag, "cp");
    if (type && *type == "tts" && cp) {
      out[decode_entities(*cp)] = decode_entities(trim_ascii(xml.substr(tag_end + 1, close - tag_end - 1)));
    }
    at = close;
  }
  return out;
}

std::string xml_text(std::string_view content) { return decode_entities(trim_ascii(content)); }

std::string escape_field(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// A backslash before any other character gives that character, so "\\\\" gives "\\". A lone
// trailing backslash is kept.
std::string unescape_field(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    switch (field[++i]) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: out += field[i];
    }
  }
  return out;
}

// An empty line gives one empty field, and "a\t" gives "a" and "". Tabs inside values never split
// a field because escape_field writes them as "\\t".
std::vector<std::string> record_fields(std::string_view line) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    size_t end = line.find('\t', start);
    out.push_back(
        unescape_field(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

}  // namespace zarvik::sources
