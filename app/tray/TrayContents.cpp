/*
 * Builds what the tray shows for a typed word, from fixed tables of keyword rows, kaomoji
 * categories and popular emoji. matchWord finds the typed word, or failing that one of its first
 * three candidates, in an index over the rows' words and copies that row's emoji, stickers and
 * GIFs into a RichMatch, plus up to six kaomoji from the category tied to the row's head word.
 * traySections arranges a match for one tab into titled sections, adding remembered recents read
 * from user defaults and the full catalogues, and drops any section left empty. trayItems flattens
 * those sections into one list. remember keeps each recent list newest first, without sameText
 * duplicates, cut to a limit.
 */
#include "TrayContents.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "PictureCatalogue.h"
#include "TrayText.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace {

// Keyed by the head word of the keyword row.
constexpr std::pair<std::string_view, std::string_view> kaomojiCategoryByKeyword[] = {
    {"ভালোবাসি", "Love"}, {"হাসি", "Joy"},       {"ধন্যবাদ", "Thanks"},  {"জন্মদিন", "Celebrate"},
    {"খুশি", "Joy"},       {"কান্না", "Sadness"},  {"রাগ", "Anger"},      {"চা", "Food"},
    {"হাই", "Greeting"},  {"সালাম", "Greeting"}, {"ওকে", "Okay"},       {"অভিনন্দন", "Celebrate"},
    {"দুঃখিত", "Sorry"},   {"ঘুম", "Sleep"},       {"ঈদ", "Celebrate"},   {"খাবার", "Food"},
    {"ভালো", "Okay"},     {"বাহ", "Surprise"},   {"চিন্তা", "Confused"}, {"ক্লান্ত", "Sleep"},
    {"গান", "Music"},
};

}  // namespace

// Each row lists its trigger words, then its emoji, stickers and GIFs. The first word is the row's
// head word, the key kaomojiCategoryForKeyword looks up. An empty list gives that tab nothing for
// the word, so its "For" section is dropped later.
const std::vector<RichKeywordRow>& richKeywords() {
  static const std::vector<RichKeywordRow> rows = {
      {{"ভালোবাসি", "ভালবাসি", "ভালোবাসা", "ভালবাসা", "ভালোবাসো", "প্রেম", "valobashi", "bhalobashi", "valobasi",
        "valobasa", "bhalobasa", "love"},
       {"❤\uFE0F", "😍", "🥰", "💕"},
       {"love"},
       {"hearts"}},
      {{"হাসি", "হাহা", "হাসছি", "মজা", "hasi", "haha", "hahaha", "lol", "moja", "funny"},
       {"😂", "🤣", "😄"},
       {"laugh"},
       {"laugh"}},
      {{"ধন্যবাদ", "শুকরিয়া", "dhonnobad", "dhonyobad", "dhonnobaad", "shukriya", "thanks", "thank"},
       {"🙏", "😊", "💐"},
       {"thanks"},
       {"thanks"}},
      {{"জন্মদিন", "জন্মদিনের", "jonmodin", "jonmodiner", "birthday"}, {"🎂", "🎉", "🎁", "🥳"}, {"birthday"}, {"party"}},
      {{"খুশি", "খুশী", "আনন্দ", "khushi", "khusi", "anondo", "happy"}, {"😊", "🥳", "😁"}, {"happy"}, {"party"}},
      {{"কান্না", "কাঁদছি", "কষ্ট", "দুঃখ", "kanna", "kadchi", "kosto", "dukkho", "sad"},
       {"😢", "😭", "🥺"},
       {"sad"},
       {"rain"}},
      {{"রাগ", "রাগী", "রেগে", "raag", "rag", "rage", "angry"}, {"😠", "😤", "😡"}, {"angry"}, {}},
      {{"চা", "cha", "tea"}, {"☕", "🍵"}, {"tea"}, {}},
      {{"হাই", "হ্যালো", "hi", "hello", "helo"}, {"👋", "😊"}, {"hello"}, {"wave"}},
      {{"সালাম", "আসসালামু", "salam", "assalamu"}, {"🤲", "🙂"}, {"salam"}, {"wave"}},
      {{"ওকে", "আচ্ছা", "ঠিক", "ok", "okay", "accha", "achcha", "thik"}, {"👍", "👌"}, {"ok"}, {}},
      {{"বাংলাদেশ", "দেশ", "bangladesh", "desh"}, {"🇧🇩", "💚"}, {"bd"}, {}},
      {{"অভিনন্দন", "ovinondon", "obhinondon", "congrats", "congratulations"}, {"🎉", "👏", "🏆"}, {"congrats"}, {"party"}},
      {{"দুঃখিত", "সরি", "dukkhito", "sorry"}, {"🙏", "😔"}, {"sorry"}, {}},
      {{"ঘুম", "ঘুমাও", "ঘুমাচ্ছি", "শুভরাত্রি", "ghum", "ghumao", "shuvoratri", "sleep", "goodnight"},
       {"😴", "🌙", "💤"},
       {"goodnight"},
       {}},
      {{"ঈদ", "eid", "eidmubarak"}, {"🌙", "✨", "🕌"}, {"eid"}, {}},
      {{"সকাল", "সুপ্রভাত", "shokal", "sokal", "suprovat", "morning"}, {"☀\uFE0F", "🌅"}, {}, {}},
      {{"খাবার", "খাওয়া", "ভাত", "khabar", "khaoa", "bhat", "vat", "food"}, {"🍛", "🍲", "🍚"}, {}, {}},
      {{"পড়া", "পড়াশোনা", "পরীক্ষা", "pora", "porashona", "porikkha", "exam", "study"}, {"📚", "✍\uFE0F", "📝"}, {}, {}},
      {{"বৃষ্টি", "brishti", "bristi", "rain"}, {"🌧\uFE0F", "☔"}, {}, {}},
      {{"বন্ধু", "bondhu", "friend"}, {"🤝", "😊"}, {}, {}},
      {{"ভালো", "ভাল", "bhalo", "valo", "good"}, {"👍", "😊"}, {}, {}},
      {{"বাহ", "ওয়াও", "wow", "bah", "baah"}, {"😮", "🤩"}, {}, {}},
      {{"চিন্তা", "ভাবছি", "chinta", "vabchi", "bhabchi"}, {"🤔"}, {}, {}},
      {{"ক্লান্ত", "klanto", "tired"}, {"😩", "😴"}, {}, {}},
      {{"গরম", "gorom", "hot"}, {"🥵", "☀\uFE0F"}, {}, {}},
      {{"ঠান্ডা", "thanda", "cold"}, {"🥶", "❄\uFE0F"}, {}, {}},
      {{"গান", "gan", "song", "music"}, {"🎵", "🎶"}, {}, {}},
      {{"ফুল", "phul", "ful", "flower"}, {"🌸", "🌺"}, {}, {}},
      {{"ক্রিকেট", "cricket"}, {"🏏"}, {}, {}},
      {{"টাকা", "taka", "money"}, {"💰", "💵"}, {}, {}},
      {{"বাড়ি", "বাসা", "bari", "basa", "home"}, {"🏠"}, {}, {}},
      {{"আগুন", "agun", "fire"}, {"🔥"}, {}, {}},
      {{"ফোন", "phone"}, {"📱"}, {}, {}},
  };
  // The index keeps string_views into these rows, so the table has to live for the whole program;
  // the function-local static gives it that and is built only once.
  return rows;
}

// This order is the order of the kaomoji tab's category sections. Shy, Wink, Animals and Emoticons
// are not named in kaomojiCategoryByKeyword, so they appear only in that full listing, never as a
// word's match.
const std::vector<KaomojiCategory>& kaomojiCategories() {
  static const std::vector<KaomojiCategory> categories = {
      {"Joy",
       {"(＾▽＾)", "(≧▽≦)", "ヽ(•‿•)ノ", "(✿◠‿◠)", "٩(◕‿◕)۶", "(ﾉ◕ヮ◕)ﾉ*:･ﾟ✧", "\\(^o^)/", "(*^‿^*)", "(^_^)",
        "(￣▽￣)"}},
      {"Love", {"(♥ω♥)", "(´∀｀)♡", "(◍•ᴗ•◍)❤", "(｡♥‿♥｡)", "(≧◡≦)♡", "( ˘ ³˘)♥", "♡(ˆ⌣ˆԅ)", "(っ˘з(˘⌣˘ )"}},
      {"Thanks", {"(人´∀｀)", "m(_ _)m", "(◡‿◡✿)", "ヾ(＾∇＾)", "(｡•\u0300ᴗ-)✧", "(*^ω^)人"}},
      {"Okay",
       {"(๑•\u0300ㅂ•\u0301)و✧", "( •\u0300 ω •\u0301 )✧", "d(^_^)b", "(ง •\u0300_•\u0301)ง", "( ´ ▽ ` )b",
        "(•\u0300ᴗ•\u0301)و"}},
      {"Celebrate", {"ヽ(＾Д＾)ﾉ", "\\(★ω★)/", "(ﾉ´ヮ`)ﾉ*: ･ﾟ", "☆*:.｡.o(≧▽≦)o.｡.:*☆", "٩(ˊᗜˋ*)و", "＼(＾▽＾)／"}},
      {"Greeting", {"(｡･∀･)ﾉﾞ", "ヾ(・ω・)ノ", "(^-^)/", "( ´ ▽ ` )ﾉ", "(*・ω・)ﾉ", "(￣▽￣)ノ"}},
      {"Sadness",
       {"(╥﹏╥)", "(ಥ﹏ಥ)", "(T_T)", "(｡•\u0301︿•\u0300｡)", "( ; ω ; )", "(ㄒoㄒ)", "(っ˘\u0329╭╮˘\u0329)っ"}},
      {"Anger", {"(╬ Ò﹏Ó)", "ಠ_ಠ", "(｀Д´)", "(╯°□°)╯︵ ┻━┻", "(ノಠ益ಠ)ノ", "┬─┬ノ( º _ ºノ)", "(￣^￣)"}},
      {"Sorry", {"m(_ _)m", "(シ_ _)シ", "(；人；)", "(*_ _)人", "(・人・)", "(´._.`)"}},
      {"Surprise", {"(⊙_⊙)", "Σ(°ロ°)", "(ﾟoﾟ;)", "w(°ｏ°)w", "(O_O)", "(°ο°)"}},
      {"Confused", {"(・_・ヾ", "┐('～`;)┌", "(￣ヘ￣)", "¯\\_(ツ)_/¯", "(・・？)", "(⊙_☉)"}},
      {"Shy", {"(⁄ ⁄•⁄ω⁄•⁄ ⁄)", "(*/ω＼)", "(〃▽〃)", "(/▿＼ )", "(*ﾉωﾉ)", "(⁄ ⁄>⁄ ▽ ⁄<⁄ ⁄)"}},
      {"Wink", {"(^_-)", "(^_~)", "☆⌒(ゝ。∂)", "(｡•\u0300ᴗ-)✧", "(゜ε^*)"}},
      {"Sleep", {"(－_－) zzZ", "(￣o￣) zzZZ", "(∪｡∪)｡｡｡zzZ", "(-_-) zzz", "(ᴗ˳ᴗ)"}},
      {"Food", {"(っ˘ڡ˘ς)", "( ˘▽˘)っ♨", "(*´ڡ`●)", "(っ'ヮ'c)", "(〃￣ω￣〃ゞ"}},
      {"Music", {"♪～(￣ε￣)", "ヾ(´〇`)ﾉ♪♪♪", "♬♫♪◖(● o ●)◗♪♫♬", "(￣▽￣)/♫•*¨*•.¸¸♪"}},
      {"Animals", {"(=^･ω･^=)", "ʕ•ᴥ•ʔ", "U・ᴥ・U", "／(=∵=)＼", "(・Θ・)", "<・)))><<", "ʕっ•ᴥ•ʔっ"}},
      {"Emoticons",
       {":-)", ":)", ":D", ";-)", ":P", ":(", ":'(", "XD", ":O", "B-)", "<3", "^_^", "-_-", "o_O", ">_<", ":3"}},
  };
  return categories;
}

// Fills "Recent and popular" after the caller's matches and the remembered recents, so this order
// decides what comes last.
const std::vector<std::string_view>& popularEmoji() {
  static const std::vector<std::string_view> emoji = {
      "😂",    "❤\uFE0F", "😊", "👍",    "🙏",    "😍",       "🥰", "😭", "😅",    "🔥", "🎉",       "✨",          "😢",
      "😡",    "🤔",    "👌", "💯",    "🌸",    "☕",       "🇧🇩",   "😎", "🥺", "👏", "💚",       "😁",          "😆",
      "🙂", "😉",       "😘", "🤗", "😴",    "🤩",    "😮",    "😬", "🙄", "😤", "🥳",    "😇",          "🤲",
      "🫶", "💕",       "💔", "👋",    "🤝", "✌\uFE0F", "💪",    "🙌", "👀",    "🌙", "☀\uFE0F", "🌧\uFE0F", "🌺",
      "🍛",    "🍵",       "🎂", "🎁",    "📚",    "✍\uFE0F", "🏏", "⚽", "🏠",    "📱", "💰",       "🕌"};
  return emoji;
}

// A linear search over a small table. A head word with no entry, such as "বাংলাদেশ", gives an
// empty view, which categoryNamed turns into no kaomoji for the match.
std::string_view kaomojiCategoryForKeyword(std::string_view headWord) {
  for (const auto& [word, category] : kaomojiCategoryByKeyword)
    if (word == headWord) return category;
  return {};
}

namespace {

// Every trigger word to its row; the first row that lists a word keeps it.
const std::unordered_map<std::string_view, size_t>& richKeywordIndex() {
  // emplace leaves an existing key alone, so a word listed in two rows stays with the earlier row.
  // Keys are the table text as written, and a lookup searches with the nfc form of the typed key,
  // so a word is found only when that form equals the table text byte for byte.
  static const std::unordered_map<std::string_view, size_t> index = [] {
    std::unordered_map<std::string_view, size_t> map;
    const auto& rows = richKeywords();
    for (size_t r = 0; r < rows.size(); ++r)
      for (std::string_view w : rows[r].words) map.emplace(w, r);
    return map;
  }();
  return index;
}

const KaomojiCategory* categoryNamed(std::string_view name) {
  // The empty view for "no category" is refused here, before it could be compared with a category
  // name.
  if (name.empty()) return nullptr;
  for (const auto& c : kaomojiCategories())
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<std::string> strings(const std::vector<std::string_view>& views) { return {views.begin(), views.end()}; }

std::vector<std::string> storedList(const platform::UserDefaults& defaults, const char* key) {
  // A key never stored reads as an empty list, so a first run simply has no recents.
  return defaults.stringArrayForKey(key).value_or(std::vector<std::string>{});
}

// The new text goes first, then each stored entry that is not sameText to it, in stored order.
// With stored [a, b, c] and limit 3, remembering b gives [b, a, c]; remembering d gives [d, a, b,
// c], cut to [d, a, b].
void remember(std::string_view text, platform::UserDefaults& defaults, const char* key, size_t limit) {
  std::vector<std::string> list{std::string(text)};
  for (auto& stored : storedList(defaults, key))
    if (!sameText(stored, text)) list.push_back(std::move(stored));
  if (list.size() > limit) list.resize(limit);
  defaults.set(key, list);
}

// Keeps each text at its first occurrence, canonical twins included.
std::vector<std::string> firstOccurrences(std::vector<std::string> texts) {
  // seen holds nfc forms, so two spellings with one canonical form count once. The first one keeps
  // its place and its own bytes.
  std::unordered_set<std::string> seen;
  std::vector<std::string> out;
  for (auto& t : texts)
    if (seen.insert(nfc(t)).second) out.push_back(std::move(t));
  return out;
}

bool containsText(const std::vector<std::string>& list, std::string_view text) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& t) { return sameText(t, text); });
}

template <class Make>
std::vector<TrayItem> cells(const std::vector<std::string>& texts, Make make) {
  std::vector<TrayItem> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(make(t));
  return out;
}

template <class Spec>
std::vector<std::string> catalogueLess(const std::vector<Spec>& all, const std::vector<std::string>& matched) {
  std::vector<std::string> out;
  for (const Spec& s : all)
    if (!containsText(matched, s.id)) out.push_back(s.id);
  return out;
}

}  // namespace

bool TrayItem::operator==(const TrayItem& o) const {
  if (kind != o.kind) return false;
  // Clips are the same when their ids match, even if their text differs. Every other kind compares
  // its value with sameText.
  return kind == Kind::clip ? clip.id == o.clip.id : sameText(value, o.value);
}

RichMatch matchWord(std::string_view word, const std::vector<std::string>& candidates) {
  const auto& index = richKeywordIndex();
  const auto lookUp = [&](std::string_view key) -> const RichKeywordRow* {
    const std::string canonical = nfc(key);
    const auto it = index.find(canonical);
    return it == index.end() ? nullptr : &richKeywords()[it->second];
  };
  // The typed word is lowercased before lookup. Candidates are looked up with punctuation trimmed
  // instead, and only while no row has been found.
  const RichKeywordRow* row = lookUp(lowerCased(word));
  // At most the first three candidates are tried, in order; the first that hits wins.
  for (size_t i = 0; !row && i < std::min<size_t>(3, candidates.size()); ++i)
    row = lookUp(trimPunctuation(candidates[i]));
  if (!row) return RichMatch::empty();

  RichMatch m;
  m.emoji = strings(row->emoji);
  m.stickers = strings(row->stickers);
  m.gifs = strings(row->gifs);
  // The category comes from the row's head word, not the word that matched, so "haha" gets the Joy
  // kaomoji through "হাসি".
  if (const KaomojiCategory* c = categoryNamed(kaomojiCategoryForKeyword(row->words.front())))
    m.kaomoji = strings({c->kaomoji.begin(), c->kaomoji.begin() + std::min<size_t>(6, c->kaomoji.size())});
  // The label prefers the first candidate, and uses the word as typed only when there are none.
  m.word = candidates.empty() ? std::string(word) : candidates.front();
  return m;
}

std::vector<std::string> recentAndPopularEmoji(const std::vector<std::string>& first,
                                               const platform::UserDefaults& defaults) {
  // Duplicates across the three sources are dropped by firstOccurrences, so a recent emoji that is
  // also popular keeps its recent position.
  std::vector<std::string> all = first;
  for (auto& e : storedList(defaults, recentEmojiKey)) all.push_back(std::move(e));
  for (std::string_view e : popularEmoji()) all.emplace_back(e);
  return firstOccurrences(std::move(all));
}

void rememberEmoji(std::string_view emoji, platform::UserDefaults& defaults) {
  remember(emoji, defaults, recentEmojiKey, recentEmojiLimit);
}

void rememberKaomoji(std::string_view kaomoji, platform::UserDefaults& defaults) {
  remember(kaomoji, defaults, recentKaomojiKey, recentKaomojiLimit);
}

std::vector<TraySection> traySections(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults,
                                      const std::vector<ClipboardHistory::Item>& clips) {
  const RichMatch& m = row.match;
  // Titles each tab's first section; the label is m.word as chosen in matchWord.
  const std::string forWord = "For " + m.word;
  std::vector<TraySection> sections;
  switch (tab) {
    case TrayTab::emoji: {
      std::vector<std::string> more;
      // The word's own emoji are left out here, since the "For" section already shows them.
      for (auto& e : recentAndPopularEmoji(m.emoji, defaults))
        if (!containsText(m.emoji, e)) more.push_back(std::move(e));
      sections.push_back({forWord, cells(m.emoji, TrayItem::emojiCell)});
      sections.push_back({"Recent and popular", cells(more, TrayItem::emojiCell)});
      break;
    }
    case TrayTab::sticker:
      sections.push_back({forWord, cells(m.stickers, TrayItem::stickerCell)});
      sections.push_back(
          {"Zarvik\u2019s stickers", cells(catalogueLess(StickerSpec::all(), m.stickers), TrayItem::stickerCell)});
      break;
    case TrayTab::gif:
      sections.push_back({forWord, cells(m.gifs, TrayItem::gifCell)});
      sections.push_back({"Zarvik\u2019s GIFs", cells(catalogueLess(GifSpec::all(), m.gifs), TrayItem::gifCell)});
      break;
    case TrayTab::kaomoji:
      // Kaomoji are not deduplicated across sections. A matched one can also appear under
      // "Recently used" and under its category.
      sections.push_back({forWord, cells(m.kaomoji, TrayItem::kaomojiCell)});
      sections.push_back({"Recently used", cells(storedList(defaults, recentKaomojiKey), TrayItem::kaomojiCell)});
      for (const auto& c : kaomojiCategories())
        sections.push_back({std::string(c.name), cells(strings(c.kaomoji), TrayItem::kaomojiCell)});
      break;
    case TrayTab::clipboard: {
      // One section holding every clip in the order given; with no clips it is empty and removed
      // below.
      TraySection copied{"Copied recently \u00B7 kept on this computer, in memory only", {}};
      for (const auto& clip : clips) copied.items.push_back(TrayItem::clipCell(clip));
      sections.push_back(std::move(copied));
      break;
    }
  }
  // Removing empty sections means a word without stickers shows only the catalogue section, and a
  // tab with nothing at all shows no sections.
  std::erase_if(sections, [](const TraySection& s) { return s.items.empty(); });
  return sections;
}

std::vector<TraySection> traySections(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults) {
  // Reads the clips from the process-wide ClipboardHistory; the four-argument form takes them from
  // the caller instead.
  return traySections(row, tab, defaults, ClipboardHistory::shared().items);
}

std::vector<TrayItem> trayItems(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults,
                                const std::vector<ClipboardHistory::Item>& clips) {
  std::vector<TrayItem> items;
  // Items keep the section order, so the flat list matches the order shown on screen.
  for (auto& section : traySections(row, tab, defaults, clips))
    for (auto& item : section.items) items.push_back(std::move(item));
  return items;
}

std::vector<TrayItem> trayItems(const RichRow& row, TrayTab tab, const platform::UserDefaults& defaults) {
  return trayItems(row, tab, defaults, ClipboardHistory::shared().items);
}

}  // namespace zarvik::app
