/*
 * Holds the built-in keyboard layouts and the typing rules that turn a key's output into Bengali
 * text. Layouts are decoded from embedded JSON once, on first use. key_name and key_output map a
 * typed ASCII character to a key name and shift flag, and then to the text that layout's key
 * types. apply_output feeds that text into a State, whose UTF-8 buffer and one optional waiting
 * pre-base vowel sign together make up the composition; shown_text, take_text and backspace read
 * or change the same State. onscreen_groups builds the rows of an on-screen keyboard whose keys
 * carry the text they type.
 */
#include "fixed.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "embedded.h"
#include "json.h"
#include "unicode.h"

namespace zarvik::fixed {

// ---- Layout data --------------------------------------------------------

namespace {

// Field index i follows the order of the list given to record, so 0 is normal and 3 is shiftAltGr;
// reordering that list without the indices below would swap the states.
KeyStates read_key_states(json::Decoder& d, const json::Value& v) {
  auto r = d.record(v, "KeyStates", {{"normal", false}, {"shift", false}, {"altGr", false}, {"shiftAltGr", false}});
  // An empty text types nothing, exactly like a missing state.
  auto state = [&](size_t i) {
    auto s = d.field(r, i, [&](const json::Value* x) { return d.optional_string(x); });
    if (s && s->empty()) s.reset();
    return s;
  };
  KeyStates k;
  k.normal = state(0);
  k.shift = state(1);
  k.altGr = state(2);
  k.shiftAltGr = state(3);
  return k;
}

// id, name and keys are required; version, developer and comment come back as empty strings when
// absent. Each member of the keys object is read as one key's states under its name.
Layout read_layout_value(json::Decoder& d, const json::Value& v) {
  auto r =
      d.record(v, "Layout", {{"id"}, {"name"}, {"version", false}, {"developer", false}, {"comment", false}, {"keys"}});
  auto text = [&](size_t i) {
    return d.field(r, i, [&](const json::Value* x) { return x == nullptr ? std::string() : d.string(*x); });
  };
  Layout l;
  l.id = text(0);
  l.name = text(1);
  l.version = text(2);
  l.developer = text(3);
  l.comment = text(4);
  d.field(r, 5, [&](const json::Value* x) {
    d.object(*x,
             [&](const std::string& name, const json::Value& states) { l.keys[name] = read_key_states(d, states); });
  });
  return l;
}

// This order is the order of layouts(), and so the order find_layout searches in.
constexpr std::array kLayoutBlobs = {
    embedded::Blob::LayoutProbhat,  embedded::Blob::LayoutNationalJatiya, embedded::Blob::LayoutVelmorOptima,
    embedded::Blob::LayoutZidiEasy, embedded::Blob::LayoutBornona,
};

}  // namespace

std::optional<Layout> read_layout(std::string_view text, std::string* error) {
  return json::decode<Layout>(text, read_layout_value, error);
}

// call_once makes concurrent first callers wait for a single decode. The vector is never changed
// afterwards, so the references and pointers handed out from it stay valid for the rest of the
// process. A layout that fails to decode ends the process, since the data is built into the
// program.
const std::vector<Layout>& layouts() {
  static std::vector<Layout> list;
  static std::once_flag once;
  std::call_once(once, [] {
    list.reserve(kLayoutBlobs.size());
    for (auto blob : kLayoutBlobs) {
      auto layout = read_layout(embedded::text(blob));
      if (!layout) {
        std::fputs("layout json\n", stderr);
        std::abort();
      }
      list.push_back(std::move(*layout));
    }
  });
  return list;
}

// A linear search by id that answers nullptr when no layout matches; if two layouts shared an id,
// the one earlier in kLayoutBlobs would be found.
const Layout* find_layout(std::string_view id) {
  for (const auto& l : layouts()) {
    if (l.id == id) return &l;
  }
  return nullptr;
}

// Names the key that types a character on a US keyboard and whether Shift is held: 'a' gives {A,
// false}, 'A' gives {A, true} and '%' gives {5, true}. Space, control characters and every
// non-ASCII scalar give nothing.
std::optional<KeyName> key_name(char32_t c) {
  static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static constexpr std::string_view kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  if (c >= 'a' && c <= 'z') return KeyName{kLetters[c - 'a'], false};
  if (c >= 'A' && c <= 'Z') return KeyName{kLetters[c - 'A'], true};
  if (c >= '0' && c <= '9') return KeyName{kDigits[c - '0'], false};
  switch (c) {
    // The shifted digit row of a US keyboard.
    case '!': return KeyName{"1", true};
    case '@': return KeyName{"2", true};
    case '#': return KeyName{"3", true};
    case '$': return KeyName{"4", true};
    case '%': return KeyName{"5", true};
    case '^': return KeyName{"6", true};
    case '&': return KeyName{"7", true};
    case '*': return KeyName{"8", true};
    case '(': return KeyName{"9", true};
    case ')': return KeyName{"0", true};
    case '-': return KeyName{"MINUS", false};
    case '_': return KeyName{"MINUS", true};
    case '=': return KeyName{"PLUS", false};
    case '+': return KeyName{"PLUS", true};
    case ',': return KeyName{"COMMA", false};
    case '<': return KeyName{"COMMA", true};
    case '.': return KeyName{"PERIOD", false};
    case '>': return KeyName{"PERIOD", true};
    case ';': return KeyName{"OEM1", false};
    case ':': return KeyName{"OEM1", true};
    case '/': return KeyName{"OEM2", false};
    case '?': return KeyName{"OEM2", true};
    case '`': return KeyName{"OEM3", false};
    case '~': return KeyName{"OEM3", true};
    case '[': return KeyName{"OEM4", false};
    case '{': return KeyName{"OEM4", true};
    case '\\': return KeyName{"OEM5", false};
    case '|': return KeyName{"OEM5", true};
    case ']': return KeyName{"OEM6", false};
    case '}': return KeyName{"OEM6", true};
    case '\'': return KeyName{"OEM7", false};
    case '"': return KeyName{"OEM7", true};
    default: return std::nullopt;
  }
}

// The state is picked by the key's shift flag and by alt_gr, so '+' with alt_gr reads the PLUS
// key's shiftAltGr text. A missing key, a missing state and an empty state all answer nothing.
std::optional<std::string_view> key_output(const Layout& layout, char32_t c, bool alt_gr) {
  auto name = key_name(c);
  if (!name) return std::nullopt;
  auto it = layout.keys.find(name->name);
  if (it == layout.keys.end()) return std::nullopt;
  const KeyStates& k = it->second;
  const auto& state = name->shifted ? (alt_gr ? k.shiftAltGr : k.shift) : (alt_gr ? k.altGr : k.normal);
  if (!state || state->empty()) return std::nullopt;
  return std::string_view(*state);
}

// ---- Typing -------------------------------------------------------------

namespace {

constexpr char32_t kChandrabindu = 0x0981;
constexpr char32_t kRa = 0x09B0;
constexpr char32_t kAaKar = 0x09BE;
constexpr char32_t kEKar = 0x09C7;
constexpr char32_t kOKar = 0x09CB;
constexpr char32_t kAuKar = 0x09CC;
constexpr char32_t kHasanta = 0x09CD;
constexpr char32_t kAuLength = 0x09D7;
constexpr char32_t kAu = 0x0994;
constexpr char32_t kZwnj = 0x200C;
constexpr char32_t kZwj = 0x200D;
// Stands for "no scalar" where the buffer is empty or has nothing before a position. It lies
// outside Unicode, so none of the tests below match it.
constexpr char32_t kNone = 0xFFFFFFFF;

constexpr std::u32string_view kReph = U"\u09B0\u09CD";
constexpr std::u32string_view kYaPhala = U"\u09CD\u09AF";

bool is_consonant(char32_t c) {
  return (c >= 0x0995 && c <= 0x09B9) || c == 0x09CE || c == 0x09DC || c == 0x09DD || c == 0x09DF;
}

bool is_vowel_sign(char32_t c) {
  return (c >= 0x09BE && c <= 0x09C4) || c == 0x09C7 || c == 0x09C8 || c == 0x09CB || c == 0x09CC;
}

bool is_pre_base(char32_t c) { return c == 0x09BF || c == kEKar || c == 0x09C8; }

bool is_independent_vowel(char32_t c) {
  return (c >= 0x0985 && c <= 0x098C) || c == 0x098F || c == 0x0990 || c == 0x0993 || c == 0x0994 || c == 0x09E0 ||
         c == 0x09E1;
}

// ASCII punctuation, except '&' and the apostrophe, counts as a place where a vowel sign has
// nothing to attach to.
bool is_full_vowel_punctuation(char32_t c) {
  if (c == '&' || c == '\'') return false;
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0x7E);
}

// The independent vowel a vowel sign stands for; none for ৄ.
std::optional<char32_t> independent_vowel(char32_t sign) {
  switch (sign) {
    case 0x09BE: return 0x0986;
    case 0x09BF: return 0x0987;
    case 0x09C0: return 0x0988;
    case 0x09C1: return 0x0989;
    case 0x09C2: return 0x098A;
    case 0x09C3: return 0x098B;
    case 0x09C7: return 0x098F;
    case 0x09C8: return 0x0990;
    case 0x09CB: return 0x0993;
    case 0x09CC: return 0x0994;
    default: return std::nullopt;
  }
}

// A vowel sign typed after `last` would have no letter to sit on.
bool no_carrier_after(char32_t last) {
  return is_vowel_sign(last) || is_independent_vowel(last) || is_full_vowel_punctuation(last);
}

bool lacks_carrier(const std::u32string& b) { return b.empty() || no_carrier_after(b.back()); }

// Each scalar becomes one char32_t. The byte count is reserved because it is an upper bound on the
// number of scalars.
std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) out.push_back(unicode::next_scalar(text, i));
  return out;
}

std::string encode(std::u32string_view scalars) {
  std::string out;
  for (char32_t c : scalars) unicode::append_utf8(out, c);
  return out;
}

// How many scalars at the end of `b` make up the syllable that a reph typed
// after it belongs in front of.
size_t reph_syllable_length(const std::u32string& b) {
  // Walks back from the end. Consonants keep joining only while a hasanta links each one to the
  // next, and a chandrabindu counts only as the last scalar. Example: for ক ্ ত া it takes া, then
  // ত, then ্, then ক, and answers 4; a consonant before ক with no hasanta would stop the walk.
  bool took_consonant = false, after_hasanta = false, took_vowel = false, took_chandra = false;
  size_t n = 0;
  for (size_t i = b.size(); i-- > 0;) {
    const char32_t c = b[i];
    if (c == kChandrabindu) {
      if (n != 0) break;
      took_chandra = true;
    } else if (is_vowel_sign(c) || is_independent_vowel(c)) {
      if (took_vowel || (n != 0 && !took_chandra)) break;
      took_vowel = true;
    } else if (c == kHasanta) {
      after_hasanta = true;
    } else if (is_consonant(c)) {
      if (took_consonant && !after_hasanta) break;
      took_consonant = true;
      after_hasanta = false;
    } else {
      break;
    }
    ++n;
  }
  return n;
}

// With oldReph, a reph typed after a consonant, or after a vowel that follows a consonant (a
// trailing chandrabindu aside), moves in front of that syllable; otherwise it is appended.
// Example: the buffer ক া gives a syllable length of 2, so the reph is inserted at index 0, in
// front of ক.
void type_reph(std::u32string& b) {
  if (b.empty()) {
    b += kReph;
    return;
  }
  size_t x = b.size() - 1;
  if (b[x] == kChandrabindu) {
    if (x == 0) {
      b += kReph;
      return;
    }
    --x;
  }
  const char32_t before = x > 0 ? b[x - 1] : kNone;
  const bool moves =
      is_consonant(b[x]) || ((is_vowel_sign(b[x]) || is_independent_vowel(b[x])) && is_consonant(before));
  if (!moves) {
    b += kReph;
    return;
  }
  b.insert(b.size() - reph_syllable_length(b), kReph);
}

void type_vowel_sign(std::u32string& b, std::optional<char32_t>& pending, char32_t c, const Options& o);

// out must not be empty, and apply_output returns early on empty output to keep that. The cases
// are tried in a fixed order: ya-phala, then the old-style reph, then vowel signs, then hasanta
// and au-length, then a plain append. pending holds a pre-base sign under oldKarOrder until its
// consonant is complete.
void apply(std::u32string& b, std::optional<char32_t>& pending, std::u32string_view out, const Options& o) {
  const char32_t last = b.empty() ? kNone : b.back();
  const char32_t c = out.front();

  if (out == kYaPhala) {
    // র followed directly by ya-phala would join into a reph; the joiner keeps
    // the ra whole (র‍্য).
    if (last == kRa && (b.size() < 2 || b[b.size() - 2] != kHasanta)) b.push_back(kZwj);
    // Under oldKarOrder a pre-base sign typed just before the ya-phala is moved after it, so the
    // sign follows the whole cluster.
    if (o.oldKarOrder && is_pre_base(last)) {
      b.pop_back();
      b += out;
      b.push_back(last);
    } else {
      b += out;
    }
    return;
  }

  if (o.oldReph && out == kReph) {
    type_reph(b);
    return;
  }

  if (is_vowel_sign(c)) {
    type_vowel_sign(b, pending, c, o);
    return;
  }

  if (c == kHasanta) {
    // A hasanta typed right after a hasanta adds a ZWNJ instead of a second hasanta.
    if (last == kHasanta) {
      b.push_back(kZwnj);
      return;
    }
    // A pre-base sign typed before a hasanta is taken off again. A lone hasanta means the cluster
    // goes on, so the sign waits in pending; a longer output is written whole, with the sign put
    // back after it.
    if (o.oldKarOrder && is_pre_base(last)) {
      b.pop_back();
      if (out.size() == 1) {
        pending = last;
        b.push_back(kHasanta);
      } else {
        b += out;
        b.push_back(last);
      }
      return;
    }
  } else {
    // Au-length after a hasanta replaces the hasanta with the independent au. Under oldKarOrder,
    // au-length after e-kar merges the two into au-kar.
    if (last == kHasanta && c == kAuLength) {
      b.back() = kAu;
      return;
    }
    if (o.oldKarOrder && last == kEKar && c == kAuLength) {
      b.back() = kAuKar;
      return;
    }
  }

  b += out;
  // A trailing hasanta means the cluster goes on, so the waiting sign stays pending until an
  // output that does not end in one.
  if (o.oldKarOrder && pending && out.back() != kHasanta) {
    // The consonant (cluster) the waiting sign was typed for is complete.
    b.push_back(*pending);
    pending.reset();
  }
}

void type_vowel_sign(std::u32string& b, std::optional<char32_t>& pending, char32_t c, const Options& o) {
  const char32_t last = b.empty() ? kNone : b.back();
  if (o.oldKarOrder) {
    // A hasanta with a sign waiting is replaced by that sign, with the hasanta moved after it.
    // Since last is still the hasanta, the step at the hasanta check then turns that moved hasanta
    // into c's independent vowel.
    if (last == kHasanta) {
      if (pending) {
        b.back() = *pending;
        b.push_back(kHasanta);
        pending.reset();
      }
    } else if (is_pre_base(c)) {
      pending = c;
      return;
    } else if (last == kEKar && (c == kAaKar || c == kAuKar)) {
      b.back() = c == kAaKar ? kOKar : kAuKar;
      return;
    } else if (pending) {
      if (o.vowelForming && lacks_carrier(b)) b.push_back(*independent_vowel(*pending));
      pending.reset();
      type_vowel_sign(b, pending, c, o);
      return;
    }
  }

  // A sign that has nothing to sit on becomes its independent vowel; the sign with no such vowel
  // (ৄ) is dropped.
  if (o.vowelForming && lacks_carrier(b)) {
    if (auto v = independent_vowel(c)) b.push_back(*v);
    return;
  }
  if (last == kHasanta) {
    // The hasanta followed by a vowel sign spells the independent vowel
    // (ক্ + ি = কই), whatever the options.
    if (auto v = independent_vowel(c)) b.back() = *v;
    return;
  }
  // The sign goes in front of the chandrabindu, so ক ঁ followed by া is stored as ক া ঁ.
  if (o.chandraFix && last == kChandrabindu) {
    b.back() = c;
    b.push_back(kChandrabindu);
    return;
  }
  // The signs U+09C1 to U+09C3 get a ZWNJ in front of them when they follow a consonant.
  if (o.traditionalKar && is_consonant(last) && c >= 0x09C1 && c <= 0x09C3) b.push_back(kZwnj);
  b.push_back(c);
}

}  // namespace

void apply_output(State& state, std::string_view output, const Options& options) {
  if (output.empty()) return;
  // The rules look at the last few scalars only (a reph at most at the
  // syllable it joins), so a key works on the tail of the buffer and a word
  // typed without a space costs the same per key however long it grows.
  constexpr size_t kTail = 64;
  // Only the last 64 scalars are decoded, changed and encoded again; the bytes before start stay
  // as they are. Example: in a 100-scalar buffer, scalars 0 to 35 are kept and 36 to 99 go through
  // apply.
  size_t start = state.buffer.size();
  for (size_t n = 0; n < kTail && start > 0; ++n) unicode::prev_scalar(state.buffer, start);
  const std::u32string out = decode(output);
  auto tail = decode(std::string_view(state.buffer).substr(start));
  // When a reph's syllable would reach back to the start of the tail, the cut may fall inside it,
  // so the whole buffer is used instead.
  if (start > 0 && options.oldReph && out == kReph && reph_syllable_length(tail) + 1 >= tail.size()) {
    // A syllable as long as the tail (a pasted run of conjuncts): the
    // whole buffer decides.
    start = 0;
    tail = decode(state.buffer);
  }
  // apply works on copies and the state is written only after it returns, so a throw inside apply
  // leaves the state unchanged.
  auto pending = state.pending;
  apply(tail, pending, out, options);
  state.pending = pending;
  state.buffer.resize(start);
  state.buffer += encode(tail);
}

// Answers true for empty text, or when the last scalar is a vowel sign, an independent vowel or
// the punctuation that no_carrier_after counts, which is the same test vowelForming applies to the
// buffer.
bool needs_full_vowel(std::string_view text) {
  if (text.empty()) return true;
  size_t end = text.size();
  return no_carrier_after(unicode::prev_scalar(text, end));
}

std::string shown_text(const State& state) {
  std::string out = state.buffer;
  if (state.pending) {
    // Every waiting sign is a pre-base sign, and each has a vowel.
    unicode::append_utf8(out, independent_vowel(*state.pending).value_or(*state.pending));
  }
  return out;
}

std::string take_text(State& state) {
  std::string out = shown_text(state);
  state.buffer.clear();
  state.pending.reset();
  return out;
}

// A waiting sign is the last thing typed, so it goes first. Otherwise one whole scalar is removed,
// never a single byte of it.
void backspace(State& state) {
  if (state.pending) {
    state.pending.reset();
    return;
  }
  if (state.buffer.empty()) return;
  size_t end = state.buffer.size();
  unicode::prev_scalar(state.buffer, end);
  state.buffer.resize(end);
}

// ---- On-screen keyboard -------------------------------------------------

std::string key_label(std::string_view text) {
  // ZWNJ and ZWJ have no visible shape, so they get names. Combining signs are shown on a dotted
  // circle (U+25CC) so that they have something to sit on.
  if (text.empty()) return {};
  if (text == "\u200C") return "ZWNJ";
  if (text == "\u200D") return "ZWJ";
  size_t pos = 0;
  const char32_t first = unicode::next_scalar(text, pos);
  const bool combining = (first >= 0x0981 && first <= 0x0983) || first == 0x09BC ||
                         (first >= 0x09BE && first <= 0x09CD) || first == 0x09D7 || first == 0x09E2 || first == 0x09E3;
  if (combining) return "\u25CC" + std::string(text);
  return std::string(text);
}

// Splits at single spaces and skips the empty pieces left by leading, trailing or repeated spaces.
// Looping while start <= size takes the last piece, and the loop ends once start passes the end.
// Each key types its own text, has nothing in its third field and has a width of 1.
std::vector<OnscreenKey> onscreen_row(std::string_view items) {
  std::vector<OnscreenKey> row;
  size_t start = 0;
  while (start <= items.size()) {
    size_t end = items.find(' ', start);
    if (end == std::string_view::npos) end = items.size();
    std::string_view piece = items.substr(start, end - start);
    if (!piece.empty()) row.push_back({key_label(piece), std::string(piece), std::nullopt, 1.0f});
    start = end + 1;
  }
  return row;
}

// Builds every group afresh at each call: five groups of text keys and one group of named keys.
std::vector<OnscreenGroup> onscreen_groups() {
  auto group = [](std::string id, std::string title, std::initializer_list<std::string_view> rows) {
    OnscreenGroup g{std::move(id), std::move(title), {}};
    for (auto r : rows) g.rows.push_back(onscreen_row(r));
    return g;
  };
  std::vector<OnscreenGroup> groups;
  groups.push_back(group("consonants", "Consonants",
                         {"ক খ গ ঘ ঙ য র ল", "চ ছ জ ঝ ঞ শ ষ স",
                          // The nukta letters are written as letter + nukta here, as a
                          // font expects them, not as the precomposed code points.
                          "ট ঠ ড ঢ ণ হ \u09A1\u09BC \u09A2\u09BC", "ত থ দ ধ ন \u09AF\u09BC ৎ ং", "প ফ ব ভ ম ঃ ঁ ্"}));
  groups.push_back(group("vowels", "Vowels and vowel signs", {"া ি ী ু ূ ৃ ে ৈ ো ৌ", "অ আ ই ঈ উ ঊ ঋ এ ঐ ও ঔ"}));
  groups.push_back(group("conjuncts", "Conjuncts", {"ক্ষ ঙ্ক ঙ্গ জ্ঞ ঞ্চ ঞ্ছ ঞ্জ", "ত্ত ষ্ণ হ্ম ণ্ড ্য ্র"}));
  groups.push_back(group("digits", "Digits and signs", {"০ ১ ২ ৩ ৪ ৫ ৬ ৭ ৮ ৯", "। ৳ ৰ ৱ \u200D \u200C"}));
  groups.push_back(group("extra", "Less used", {"ঌ \u09BC ঽ \u09C4 \u09D7 ৠ ৡ \u09E2 \u09E3", "৲ ৴ ৵ ৶ ৷ ৸ ৹ ৺"}));
  // These keys type no text and carry only a name in their third field. Their widths are on the
  // same scale as the 1.0 of every text key.
  groups.push_back({"keys",
                    "Keys",
                    {{
                        {"Tab", "", "tab", 1.5f},
                        {"Space", "", "space", 5.0f},
                        {"Backspace", "", "backspace", 2.0f},
                        {"Enter", "", "enter", 1.5f},
                    }}});
  return groups;
}

}  // namespace zarvik::fixed
