/*
 * Turns one JSON record of typing sessions into a JSON summary of statistics. InputReader parses
 * the record in place into an Input whose sessions hold views into the JSON text or into its
 * unescaped deque. tally then walks each entry's text once, splitting it on white space with
 * for_each_piece, trimming each piece with clean and sorting it with word_language. summarise
 * hands that one Tally to category_rows, words_per_minute, busiest_hour and top_words, and reads
 * both streaks from the daily map by day key. The public single-figure functions each run a tally
 * of their own.
 */
#include "insights.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <limits>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "json.h"
#include "unicode.h"

namespace zarvik::insights {

// ---- Labels and categories ---------------------------------------------------

namespace {

struct CategoryInfo {
  std::string_view name;
  std::string_view title;
};
// Indexed by the AppCategory value, so the rows must stay in the enum's order.
constexpr CategoryInfo kCategoryInfo[] = {
    {"ai", "AI chats"},      {"personal", "Personal messages"}, {"work", "Work messages"},
    {"email", "Emails"},     {"documents", "Documents"},        {"web", "Web"},
    {"other", "Other apps"},
};

struct KnownApps {
  AppCategory category;
  std::initializer_list<std::string_view> ids;
};

// macOS bundle identifiers, and the process names of the same applications
// elsewhere, in lower case.
const KnownApps kKnownApps[] = {
    {AppCategory::ai,
     {"com.openai.chat", "com.anthropic.claudefordesktop", "com.google.geminimacos", "ai.perplexity.mac", "chatgpt.exe",
      "claude.exe", "perplexity.exe"}},
    {AppCategory::personal,
     {"net.whatsapp.whatsapp", "com.apple.mobilesms", "ru.keepcoder.telegram", "org.whispersystems.signal-desktop",
      "com.hnc.discord", "com.facebook.archon", "com.facebook.messenger", "whatsapp.exe", "telegram.exe", "discord.exe",
      "signal.exe", "messenger.exe", "telegram-desktop", "discord", "signal-desktop"}},
    {AppCategory::work,
     {"com.tinyspeck.slackmacgap", "com.microsoft.teams2", "com.microsoft.teams", "us.zoom.xos", "slack.exe",
      "ms-teams.exe", "teams.exe", "zoom.exe", "slack"}},
    {AppCategory::email,
     {"com.apple.mail", "com.microsoft.outlook", "com.google.gmail", "outlook.exe", "olk.exe", "thunderbird.exe",
      "thunderbird", "evolution"}},
    {AppCategory::documents,
     {"com.apple.notes",
      "com.apple.textedit",
      "com.apple.iwork.pages",
      "com.apple.iwork.keynote",
      "com.microsoft.word",
      "com.microsoft.powerpoint",
      "com.microsoft.excel",
      "notion.id",
      "md.obsidian",
      "winword.exe",
      "powerpnt.exe",
      "excel.exe",
      "onenote.exe",
      "notepad.exe",
      "wordpad.exe",
      "notion.exe",
      "obsidian.exe",
      "soffice.bin",
      "libreoffice",
      "gedit",
      "gnome-text-editor",
      "kate",
      "obsidian"}},
    {AppCategory::web,
     {"com.google.chrome", "com.apple.safari", "company.thebrowser.browser", "org.mozilla.firefox",
      "com.microsoft.edgemac", "com.brave.browser", "chrome.exe", "msedge.exe", "firefox.exe", "brave.exe", "opera.exe",
      "firefox", "google-chrome", "chromium", "brave-browser"}},
};

// Built on the first call and shared by every later call; keys view the string literals of
// kKnownApps.
const std::unordered_map<std::string_view, AppCategory>& known_apps() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, AppCategory>;
    for (const auto& list : kKnownApps) {
      for (auto id : list.ids) t->emplace(id, list.category);  // the first list that holds an id wins
    }
    return t;
  }();
  return *table;
}

// ASCII-only input is lowered byte by byte without ICU; anything else goes through ICU's
// root-locale lower-casing, so "Com.Apple.Mail" becomes "com.apple.mail" either way.
std::string lower_case(std::string_view s) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

struct LengthRow {
  uint64_t size;
  std::string_view one;
  std::string_view many;
};
constexpr LengthRow kLengths[] = {
    {90000, "novel", "novels"},
    {20000, "Tagore short story", "Tagore short stories"},
    {5000, "school textbook chapter", "school textbook chapters"},
    {800, "newspaper column", "newspaper columns"},
    {250, "page of a book", "pages of a book"},
    {40, "Facebook post", "Facebook posts"},
};

}  // namespace

std::string_view app_category_name(AppCategory c) { return kCategoryInfo[static_cast<size_t>(c)].name; }
std::string_view app_category_title(AppCategory c) { return kCategoryInfo[static_cast<size_t>(c)].title; }

// The exact lookup comes first, then the substring checks in a fixed order. For example,
// "Claude-Mail" lowers to "claude-mail", finds no exact match, contains "claude" and is ai before
// the "mail" check runs; "MyMailer" becomes email; anything else is other.
AppCategory category_for_app(std::string_view app_id) {
  std::string id = lower_case(app_id);
  const auto& known = known_apps();
  if (auto it = known.find(id); it != known.end()) return it->second;
  for (std::string_view part : {"chatgpt", "claude", "gemini"}) {
    if (id.find(part) != std::string::npos) return AppCategory::ai;
  }
  if (id.find("mail") != std::string::npos) return AppCategory::email;
  return AppCategory::other;
}

// The bounds are exclusive upward: 14 gives "Getting started", 15 "Steady", 39 "Fast" and 40
// "Lightning fast".
std::string_view speed_label(uint32_t wpm) {
  if (wpm == 0) return "Not enough typing yet";
  if (wpm < 15) return "Getting started";
  if (wpm < 25) return "Steady";
  if (wpm < 40) return "Fast";
  return "Lightning fast";
}

// The rows are tried from the largest size down and the first one not larger than the count wins,
// so kLengths must stay in descending order. For 1,700 words, the novel, story and chapter rows
// are skipped; 1700 / 800 = 1 gives "You've written 1 newspaper column!". Below 40 words no row
// fits and the closing sentence is returned.
std::string length_label(uint64_t words) {
  if (words == 0) return "Your first words will show up here.";
  for (const LengthRow& row : kLengths) {
    if (words < row.size) continue;
    uint64_t n = words / row.size;
    std::string out = "You've written " + std::to_string(n) + " ";
    out += n == 1 ? row.one : row.many;
    out += "!";
    return out;
  }
  return "Every word counts. Keep going!";
}

// ---- Words -------------------------------------------------------------------

namespace {

bool is_bengali(char32_t c) { return c >= 0x0980 && c <= 0x09FF; }

bool is_alphanumeric(char32_t c) {
  // The ASCII path skips ICU; beyond it, letters count, and so do decimal digits, letter numbers
  // and other numbers.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  auto u = static_cast<UChar32>(c);
  return u_isUAlphabetic(u) || (U_GET_GC_MASK(u) & (U_GC_ND_MASK | U_GC_NL_MASK | U_GC_NO_MASK)) != 0;
}

bool is_alphabetic(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return u_isUAlphabetic(static_cast<UChar32>(c));
}

// Unicode White_Space, spelled out: this runs on every character of the history.
bool is_space(char32_t c) {
  // The three branches split the ranges so most characters are settled by one or two comparisons.
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  if (c < 0x1680) return c == 0x85 || c == 0xA0;
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Calls `each(piece)` on every raw word of the text.
template <class F>
void for_each_piece(std::string_view text, F&& each) {
  // `start` holds npos while between pieces and the byte offset of the piece's first scalar while
  // inside one.
  size_t pos = 0, start = std::string_view::npos;
  while (pos < text.size()) {
    // The offset before decoding is kept, because next_scalar moves `pos` past the scalar and the
    // piece must end before the space.
    size_t at = pos;
    char32_t c = unicode::next_scalar(text, pos);
    if (is_space(c)) {
      if (start != std::string_view::npos) each(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  // A piece running to the end of the text has no closing space, so it is emitted here. For "  hi
  // there", the calls are "hi" and then "there".
  if (start != std::string_view::npos) each(text.substr(start));
}

// Any scalar in the Bengali block is kept whatever its Unicode category, alongside letters and
// numbers from every script.
bool kept_at_edge(char32_t c) { return is_bengali(c) || is_alphanumeric(c); }

// Trims from both ends independently and never inside, so "(আমি)," becomes "আমি" and "a.b" stays
// "a.b". A piece with no kept scalar, such as "--", comes back empty.
std::string_view clean(std::string_view piece) {
  size_t begin = 0;
  while (begin < piece.size()) {
    size_t next = begin;
    if (kept_at_edge(unicode::next_scalar(piece, next))) break;
    begin = next;
  }
  size_t end = piece.size();
  // Stops at `begin`, so a piece fully consumed by the forward scan is not scanned again.
  while (end > begin) {
    size_t prev = end;
    if (kept_at_edge(unicode::prev_scalar(piece, prev))) break;
    end = prev;
  }
  return piece.substr(begin, end - begin);
}

}  // namespace

size_t raw_word_count(std::string_view text) {
  size_t n = 0;
  for_each_piece(text, [&](std::string_view) { ++n; });
  return n;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for_each_piece(text, [&](std::string_view piece) {
    auto w = clean(piece);
    if (!w.empty()) out.push_back(w);
  });
  return out;
}

// One Bengali scalar anywhere settles the answer at once, so "abc১" is bangla. Otherwise any
// alphabetic scalar makes it english, and a word of digits alone, such as "2024", is neither.
Language word_language(std::string_view word) {
  bool letter = false;
  size_t pos = 0;
  while (pos < word.size()) {
    char32_t c = unicode::next_scalar(word, pos);
    if (is_bengali(c)) return Language::bangla;
    letter = letter || is_alphabetic(c);
  }
  return letter ? Language::english : Language::neither;
}

// ---- Input -------------------------------------------------------------------

namespace {

// A strict JSON reader made for this one record. The whole history comes in
// on every call, so it reads in place: no document is built, and strings
// without escapes are not copied. It accepts what the engine's JSON reader
// accepts for the record, no more.
class InputReader {
 public:
  InputReader(std::string_view text, Input& out) : s_(text), out_(out) {}

  // After the record, only JSON white space may remain; any other byte fails the read.
  bool read() {
    ws();
    if (!record()) return false;
    ws();
    return p_ == s_.size();
  }

 private:
  bool record() {
    // The array form takes the three fields in order with no extras, and "daily" and "today"
    // cannot be left out there.
    if (eat('[')) {
      // [entries, daily, today]: every field present.
      return entries() && comma() && daily() && comma() && today() && close(']');
    }
    if (!eat('{')) return false;
    bool got_entries = false, got_daily = false, got_today = false;
    // In the object form, unknown members are checked and dropped, each known member may appear
    // once, and only "entries" is required.
    return members([&](std::string_view key) {
             if (key == "entries") return once(got_entries) && entries();
             if (key == "daily") return once(got_daily) && daily();
             if (key == "today") return once(got_today) && today();
             return skip();
           }) &&
           got_entries;
  }

  // An empty array is accepted. A trailing comma fails, because entry then meets ']' instead of
  // '{' or '['.
  bool entries() {
    if (!open('[')) return false;
    ws();
    if (eat(']')) return true;
    do {
      Session e;
      if (!entry(e)) return false;
      out_.entries.push_back(e);
      ws();
    } while (eat(','));
    return close(']');
  }

  // {"id"?, "started", "ended", "appId", "appName", "text"} or the six as an array.
  bool entry(Session& e) {
    ws();
    std::string_view ignored;
    // In the array form the id comes first and is required; in the object form only the five other
    // members are required and the id may be left out.
    if (peek() == '[') {
      ++p_;
      return id() && comma() && number(e.started) && comma() && number(e.ended) && comma() && string(e.app_id) &&
             comma() && string(ignored) && comma() && string(e.text) && close(']');
    }
    if (!open('{')) return false;
    bool seen[6] = {};
    constexpr std::string_view kNames[6] = {"id", "started", "ended", "appId", "appName", "text"};
    bool ok = members([&](std::string_view key) {
      size_t i = 0;
      while (i < 6 && kNames[i] != key) ++i;
      if (i == 6) return skip();
      // A known member given twice fails the whole read instead of overwriting the first value.
      if (!once(seen[i])) return false;
      switch (i) {
        case 0: return id();
        case 1: return number(e.started);
        case 2: return number(e.ended);
        case 3: return string(e.app_id);
        // The application name is read and validated but not stored.
        case 4: return string(ignored);
        default: return string(e.text);
      }
    });
    return ok && seen[1] && seen[2] && seen[3] && seen[4] && seen[5];
  }

  // A signed 64-bit integer; its value is not needed.
  bool id() {
    Number n;
    if (!number(n)) return false;
    // Only integers are accepted, both negative and up to the largest int64; a fractional or
    // exponent form is Float and fails.
    return n.kind == Number::Negative ||
           (n.kind == Number::Unsigned && n.u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
  }

  bool daily() {
    if (!open('{')) return false;
    return members([&](std::string_view key) {
      Number n;
      // Counts must be non-negative integers that fit in 64 bits. "3.0", "-1" and "-0" all fail,
      // and so does an integer too large for uint64, since number reads it as Float.
      if (!number(n) || n.kind != Number::Unsigned) return false;
      out_.daily[std::string(key)] = n.u;  // a repeated day keeps the last count
      return true;
    });
  }

  bool today() {
    ws();
    // literal checks only the prefix; anything glued after "null" is left for the caller's next
    // step, which then fails.
    if (literal("null")) return true;
    std::string_view v;
    // The day is not validated here; summarise falls back to the local date when it does not
    // parse.
    if (!string(v)) return false;
    out_.today = std::string(v);
    return true;
  }

  // ---- JSON --------------------------------------------------------------------

  struct Number {
    // `u` is set only for Unsigned; `d` is set for every kind, which is what number(double&)
    // relies on.
    enum Kind { Unsigned, Negative, Float } kind = Float;
    uint64_t u = 0;
    double d = 0;
  };

  char peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  void ws() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }
  bool eat(char c) {
    if (peek() != c) return false;
    ++p_;
    return true;
  }
  bool open(char c) {
    ws();
    return eat(c);
  }
  bool close(char c) {
    ws();
    return eat(c);
  }
  bool comma() {
    ws();
    return eat(',');
  }
  bool literal(std::string_view word) {
    // substr clamps at the end of the text, so a short remainder simply fails to compare equal.
    if (s_.substr(p_, word.size()) != word) return false;
    p_ += word.size();
    return true;
  }
  static bool once(bool& seen) {
    if (seen) return false;  // a member given twice
    seen = true;
    return true;
  }

  // The members of an object whose '{' has been read; `value(key)` reads each value.
  template <class F>
  bool members(F&& value) {
    // Keys are read as full strings, so an escaped key is compared after unescaping. Duplicate
    // keys are left to the callback to reject.
    ws();
    if (eat('}')) return true;
    do {
      ws();
      std::string_view key;
      if (!string(key)) return false;
      ws();
      if (!eat(':')) return false;
      if (!value(key)) return false;
      ws();
    } while (eat(','));
    return eat('}');
  }

  // A string; the view points into the text or, after escapes, into storage
  // that lives as long as the input.
  bool string(std::string_view& out) {
    ws();
    if (!eat('"')) return false;
    // The fast path returns a view into the text itself; only on the first backslash does escaped
    // copy anything.
    size_t start = p_;
    while (p_ < s_.size()) {
      auto c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        out = s_.substr(start, p_ - start);
        ++p_;
        return true;
      }
      if (c == '\\') return escaped(start, out);
      // Raw control bytes are not allowed inside JSON strings; bytes of 0x80 and above pass
      // through untouched.
      if (c < 0x20) return false;
      ++p_;
    }
    return false;
  }

  bool escaped(size_t start, std::string_view& out) {
    // The text up to the backslash becomes the start of the buffer. A deque's emplace_back leaves
    // references to existing elements valid, so views handed out for earlier strings stay usable
    // while later ones are added.
    std::string& buf = out_.unescaped.emplace_back(s_.substr(start, p_ - start));
    while (p_ < s_.size()) {
      auto c = static_cast<unsigned char>(s_[p_++]);
      if (c == '"') {
        out = buf;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        buf.push_back(static_cast<char>(c));
        continue;
      }
      if (p_ >= s_.size()) return false;
      switch (s_[p_++]) {
        case '"': buf.push_back('"'); break;
        case '\\': buf.push_back('\\'); break;
        case '/': buf.push_back('/'); break;
        case 'b': buf.push_back('\b'); break;
        case 'f': buf.push_back('\f'); break;
        case 'n': buf.push_back('\n'); break;
        case 'r': buf.push_back('\r'); break;
        case 't': buf.push_back('\t'); break;
        case 'u': {
          char32_t cp;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low;
            if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          unicode::append_utf8(buf, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool hex4(char32_t& out) {
    if (s_.size() - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = s_[p_++];
      int v = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (v < 0) return false;
      out = out * 16 + static_cast<char32_t>(v);
    }
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(Number& n) {
    ws();
    size_t start = p_;
    bool negative = eat('-');
    auto digits = [&] {
      size_t from = p_;
      while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
      return p_ - from;
    };
    size_t int_start = p_;
    size_t n_int = digits();
    // Rejects a missing integer part, as in "-" or ".5", and leading zeros, as in "01"; a single
    // "0" passes.
    if (n_int == 0 || (n_int > 1 && s_[int_start] == '0')) return false;
    bool integral = true;
    if (eat('.')) {
      integral = false;
      if (digits() == 0) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      integral = false;
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (digits() == 0) return false;
    }
    std::string_view token = s_.substr(start, p_ - start);
    if (integral) {
      uint64_t v = 0;
      // The magnitude is parsed without the sign, so a negative value can reach 2^63, one more
      // than int64's maximum, as int64's minimum needs.
      auto [end, ec] = std::from_chars(token.data() + negative, token.data() + token.size(), v);
      if (ec == std::errc()) {
        if (!negative) {
          n.kind = Number::Unsigned;
          n.u = v;
          n.d = static_cast<double>(v);
          return true;
        }
        if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) {
          n.kind = Number::Negative;  // "-0" too, as the engine's reader has it
          n.d = v == 0 ? 0.0 : -static_cast<double>(v);
          return true;
        }
      }
      // Integers too large for 64 bits read as floating point.
    }
    n.kind = Number::Float;
    // from_chars accepts the leading '-' in this form, so the whole token is passed.
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n.d);
    if (ec == std::errc()) return true;
    // Out of range: tiny numbers read as (nearly) zero; huge ones overflow.
    n.d = std::strtod(std::string(token).c_str(), nullptr);
    return std::isfinite(n.d);
  }

  bool number(double& out) {
    Number n;
    if (!number(n)) return false;
    out = n.d;
    return true;
  }

  // Any JSON value, checked and dropped, without recursion.
  bool skip() {
    // Holds the opening bracket of each container still open, so nesting depth is bounded by
    // memory and not by the call stack.
    std::vector<char> stack;
    do {
      ws();
      char c = peek();
      if (c == '{' || c == '[') {
        ++p_;
        ws();
        // An empty container is a finished value at once, so closing brackets around it are
        // consumed next.
        if (eat(c == '{' ? '}' : ']')) {
          if (!after_value(stack)) return false;
          continue;
        }
        stack.push_back(c);
        // The first member name of a non-empty object is read before its value.
        if (c == '{' && !key()) return false;
        continue;
      }
      bool ok;
      if (c == '"') {
        std::string_view ignored;
        ok = string(ignored);
      } else if (c == 't') {
        ok = literal("true");
      } else if (c == 'f') {
        ok = literal("false");
      } else if (c == 'n') {
        ok = literal("null");
      } else {
        Number n;
        ok = number(n);
      }
      // Each pass reads one scalar value or opens a container; the loop ends when the value that
      // opened the first container is closed. For {"a":[1,2]}, '{' is pushed and "a": read, '[' is
      // pushed, 1 is followed by a comma, and 2 is followed by "]}", which pops both.
      if (!ok || !after_value(stack)) return false;
    } while (!stack.empty());
    return true;
  }

  // A member name and its colon, inside a skipped object.
  bool key() {
    std::string_view ignored;
    if (!string(ignored)) return false;
    ws();
    return eat(':');
  }

  // After a value inside skipped containers: a comma and the next element, or
  // closing brackets.
  bool after_value(std::vector<char>& stack) {
    while (!stack.empty()) {
      ws();
      char open = stack.back();
      // After a comma inside an object, the next member's name and colon are read before its
      // value.
      if (eat(',')) return open == '{' ? key() : true;
      if (!eat(open == '{' ? '}' : ']')) return false;
      stack.pop_back();
    }
    return true;
  }

  // The whole input; every view handed out points into it or into out_.unescaped.
  std::string_view s_;
  // Read position, advanced only on success of each step; a failed step leaves the read failed as
  // a whole.
  size_t p_ = 0;
  Input& out_;
};

}  // namespace

std::optional<Input> read_input(std::string_view json_text) {
  // On any failure the partly filled Input is dropped, so a caller sees all or nothing.
  std::optional<Input> in(std::in_place);
  if (!InputReader(json_text, *in).read()) return std::nullopt;
  return in;
}

// ---- Dates -------------------------------------------------------------------

namespace {

// 1 to `max` digits; false when there are none or more.
bool read_digits(std::string_view& s, int max, int& out) {
  int n = 0;
  out = 0;
  // Reading more than `max` digits fails rather than stopping early, so "02025" is not read as a
  // year followed by leftovers.
  while (n < static_cast<int>(s.size()) && s[n] >= '0' && s[n] <= '9') {
    if (++n > max) return false;
    out = out * 10 + (s[n - 1] - '0');
  }
  if (n == 0) return false;
  s.remove_prefix(n);
  return true;
}

bool read_hyphen(std::string_view& s) {
  if (s.empty() || s[0] != '-') return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<Date> parse_date(std::string_view s) {
  int y, m, d;
  if (!read_digits(s, 4, y) || !read_hyphen(s) || !read_digits(s, 2, m) || !read_hyphen(s) || !read_digits(s, 2, d) ||
      !s.empty()) {
    return std::nullopt;
  }
  // The year has no sign and up to four digits; ok() rejects impossible days such as 2025-02-30
  // and months outside 1 to 12.
  Date date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
            std::chrono::day(static_cast<unsigned>(d))};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string day_key(Date d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  // The zero padding means "2025-3-5" parses to the same Date but produces the key "2025-03-05".
  return buf;
}

Date local_today() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (::localtime_r(&now, &tm) == nullptr) {
    // If no local time is available, the UTC day of the system clock is used.
    return Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  }
  return Date{std::chrono::year(tm.tm_year + 1900), std::chrono::month(static_cast<unsigned>(tm.tm_mon + 1)),
              std::chrono::day(static_cast<unsigned>(tm.tm_mday))};
}

bool is_active_day(const Daily& daily, Date d) {
  // Looks up the exact padded key that day_key builds; a day recorded with a count of zero is not
  // active.
  auto it = daily.find(day_key(d));
  return it != daily.end() && it->second != 0;
}

uint32_t current_streak(const Daily& daily, Date today) {
  using std::chrono::days;
  using std::chrono::sys_days;
  sys_days day{today};
  // An inactive today does not break the run, which is then counted from yesterday. With 3, 4 and
  // 5 March active and today 6 March not yet active, the walk counts 5, 4 and 3 and returns 3.
  if (!is_active_day(daily, today)) day -= days(1);
  uint32_t n = 0;
  // Every step back needs a key of the map, so the walk ends.
  while (is_active_day(daily, Date{day})) {
    ++n;
    day -= days(1);
  }
  return n;
}

uint32_t longest_streak(const Daily& daily) {
  std::vector<int64_t> days;
  days.reserve(daily.size());
  for (const auto& [key, count] : daily) {
    // Zero counts and keys that do not parse as dates are skipped.
    if (count == 0) continue;
    // Days become whole day numbers, so consecutive days differ by exactly 1.
    if (auto d = parse_date(key)) days.push_back(std::chrono::sys_days(*d).time_since_epoch().count());
  }
  std::sort(days.begin(), days.end());
  // "2025-3-4" and "2025-03-04" are the same day, not a break in the run.
  days.erase(std::unique(days.begin(), days.end()), days.end());
  uint32_t longest = 0, run = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    // With sorted days 10, 11, 12 and 14, the runs are 1, 2, 3 and 1 and the result is 3; an empty
    // map gives 0.
    run = (i > 0 && days[i] == days[i - 1] + 1) ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  return longest;
}

// ---- Figures -----------------------------------------------------------------

namespace {

// One pass over every character of the history: the raw word count of each
// entry and what its cleaned words add up to.
struct Tally {
  std::vector<uint64_t> raw_words;  // per entry
  // Parallel to raw_words: the Bangla words found in each entry, in entry order.
  std::vector<uint64_t> bangla_per_entry;
  uint64_t bangla = 0;
  uint64_t english = 0;
  // The keys are views into the entries' texts, so the entries must outlive the Tally.
  std::unordered_map<std::string_view, uint64_t> bangla_words;  // views into the entries' texts
};

Tally tally(const std::vector<Session>& entries) {
  Tally t;
  t.raw_words.reserve(entries.size());
  t.bangla_per_entry.reserve(entries.size());
  for (const auto& e : entries) {
    uint64_t raw = 0;
    const uint64_t bangla_before = t.bangla;
    // Every piece counts toward the raw count, including those cleaned to nothing; only cleaned
    // words count toward the languages.
    for_each_piece(e.text, [&](std::string_view piece) {
      ++raw;
      auto w = clean(piece);
      if (w.empty()) return;
      switch (word_language(w)) {
        case Language::bangla:
          ++t.bangla;
          ++t.bangla_words[w];
          break;
        case Language::english: ++t.english; break;
        case Language::neither: break;
      }
    });
    t.raw_words.push_back(raw);
    // The difference from the running total before this entry gives the entry's own Bangla count
    // without a second counter.
    t.bangla_per_entry.push_back(t.bangla - bangla_before);
  }
  return t;
}

uint32_t words_per_minute(const std::vector<Session>& entries, const std::vector<uint64_t>& raw_words) {
  double words = 0, seconds = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    double duration = entries[i].ended - entries[i].started;
    // Entries shorter than five seconds or under three raw words are left out; the negated
    // comparison also skips NaN durations.
    if (!(duration >= 5.0) || raw_words[i] < 3) continue;
    words += static_cast<double>(raw_words[i]);
    seconds += duration;
  }
  if (!(seconds > 0)) return 0;
  // The rate is pooled over all kept entries, not averaged per entry: 60 words in 120 s plus 30
  // words in 60 s gives 90 / 3 = 30 words a minute.
  double wpm = std::round(words / (seconds / 60.0));
  if (!(wpm > 0)) return 0;
  // Clamped so the cast into uint32_t cannot overflow.
  if (wpm >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(wpm);
}

std::vector<CategoryRow> category_rows(const std::vector<Session>& entries, const std::vector<uint64_t>& raw_words,
                                       const std::vector<uint64_t>& bangla_words, uint64_t* apps) {
  // Indexed by the enum value, which kAllCategories follows, so rows[i] holds category i.
  CategoryRow rows[std::size(kAllCategories)];
  for (size_t i = 0; i < std::size(rows); ++i) rows[i].category = kAllCategories[i];
  // Lower-casing and the lists are worked through once per identifier.
  std::unordered_map<std::string_view, AppCategory> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Keyed by the identifier exactly as given, so "Slack" and "slack" share a category but count
    // as two distinct apps.
    auto it = seen.find(entries[i].app_id);
    if (it == seen.end()) it = seen.emplace(entries[i].app_id, category_for_app(entries[i].app_id)).first;
    auto& row = rows[static_cast<size_t>(it->second)];
    row.words += raw_words[i];
    row.bangla += bangla_words[i];
    row.entries += 1;
  }
  if (apps) *apps = seen.size();
  std::vector<CategoryRow> out(std::begin(rows), std::end(rows));
  // A stable sort keeps the enum order for rows with equal word counts, including the empty rows.
  std::stable_sort(out.begin(), out.end(),
                   [](const CategoryRow& a, const CategoryRow& b) { return a.words > b.words; });
  return out;
}

// The views must outlive this call only until they are copied into owned strings below.
std::vector<std::pair<std::string, uint64_t>> top_words(const Tally& t, size_t limit) {
  std::vector<std::pair<std::string_view, uint64_t>> all(t.bangla_words.begin(), t.bangla_words.end());
  auto before = [](const auto& a, const auto& b) {
    // Higher counts first, and equal counts in byte order of the word, so the output is the same
    // whatever the hash map's order.
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  };
  size_t n = std::min(limit, all.size());
  // Only the first `n` are ordered; a limit of 0 gives an empty list.
  std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n), all.end(), before);
  std::vector<std::pair<std::string, uint64_t>> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.emplace_back(std::string(all[i].first), all[i].second);
  return out;
}

// The local hour of a moment; 0 when the moment has no local time.
int local_hour(double seconds) {
  double t = std::trunc(seconds);
  // The range check comes before the cast, since casting a NaN or out-of-range double to an
  // integer is undefined; NaN fails both comparisons.
  if (!(t >= static_cast<double>(std::numeric_limits<std::time_t>::min()) &&
        t < static_cast<double>(std::numeric_limits<std::time_t>::max()))) {
    return 0;
  }
  auto tt = static_cast<std::time_t>(t);
  std::tm tm{};
  if (::localtime_r(&tt, &tm) == nullptr) return 0;
  return tm.tm_hour;
}

std::optional<int> busiest_hour(const std::vector<Session>& entries, const std::vector<uint64_t>& raw_words) {
  uint64_t totals[24] = {};
  // Tracks hours that had any entry, so an hour whose entries hold no words can still be returned.
  bool reached[24] = {};
  for (size_t i = 0; i < entries.size(); ++i) {
    int h = local_hour(entries[i].started);
    totals[h] += raw_words[i];
    reached[h] = true;
  }
  std::optional<int> best;
  for (int h = 0; h < 24; ++h) {
    // A strict comparison keeps the earliest hour among equal totals: 40 words at 9 and 40 at 14
    // give 9.
    if (reached[h] && (!best || totals[h] > totals[*best])) best = h;
  }
  return best;
}

}  // namespace

// Each public figure runs a full tally of its own; summarise tallies once and shares the result.
uint32_t words_per_minute(const std::vector<Session>& entries) {
  return words_per_minute(entries, tally(entries).raw_words);
}

std::vector<CategoryRow> category_rows(const std::vector<Session>& entries, uint64_t* apps) {
  const Tally t = tally(entries);
  return category_rows(entries, t.raw_words, t.bangla_per_entry, apps);
}

std::pair<uint64_t, uint64_t> language_counts(const std::vector<Session>& entries) {
  auto t = tally(entries);
  return {t.bangla, t.english};
}

uint64_t unique_bangla_words(const std::vector<Session>& entries) { return tally(entries).bangla_words.size(); }

std::vector<std::pair<std::string, uint64_t>> top_words(const std::vector<Session>& entries, size_t limit) {
  return top_words(tally(entries), limit);
}

std::optional<int> busiest_hour(const std::vector<Session>& entries) {
  return busiest_hour(entries, tally(entries).raw_words);
}

std::string summary(std::string_view input_json) {
  auto input = read_input(input_json);
  // An unreadable record yields an empty JSON object, not an error.
  if (!input) return "{}";
  return summarise(*input);
}

std::string summarise(const Input& input) {
  std::optional<Date> today;
  // A missing or unparseable "today" falls back to the local date.
  if (input.today) today = parse_date(*input.today);
  if (!today) today = local_today();

  const auto& entries = input.entries;
  // One pass over all text, shared by every figure below.
  Tally t = tally(entries);
  uint64_t apps = 0;
  auto rows = category_rows(entries, t.raw_words, t.bangla_per_entry, &apps);
  uint32_t wpm = words_per_minute(entries, t.raw_words);

  // nlohmann's default object keeps its members in name order.
  json::Value out = json::Value::object();
  out["apps"] = apps;
  out["bangla"] = t.bangla;
  auto hour = busiest_hour(entries, t.raw_words);
  out["busiestHour"] = hour ? json::Value(*hour) : json::Value(nullptr);
  json::Value categories = json::Value::array();
  for (const auto& row : rows) {
    categories.push_back({{"bangla", row.bangla},
                          {"category", app_category_name(row.category)},
                          {"entries", row.entries},
                          {"title", app_category_title(row.category)},
                          {"words", row.words}});
  }
  out["categories"] = std::move(categories);
  out["currentStreak"] = current_streak(input.daily, *today);
  out["english"] = t.english;
  out["longestStreak"] = longest_streak(input.daily);
  out["speedLevel"] = speed_label(wpm);
  json::Value top = json::Value::array();
  // The 100 most frequent Bangla words; the words are moved into the output since top_words
  // returns owned copies.
  for (auto& [word, count] : top_words(t, 100)) top.push_back({{"count", count}, {"word", std::move(word)}});
  out["topWords"] = std::move(top);
  // The number of distinct cleaned Bangla words across all entries.
  out["uniqueWords"] = static_cast<uint64_t>(t.bangla_words.size());
  out["wpm"] = wpm;
  return json::write(out);
}

}  // namespace zarvik::insights
