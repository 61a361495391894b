/*
 * Tests the tray's fixed tables and how the tray is filled from them. matchWord turns typed text
 * and up to three candidates into a RichMatch. A RichRow holding that match goes to traySections
 * or trayItems, together with a tab, a MemoryUserDefaults and clipboard items, and comes back as
 * titled sections of cells. rememberEmoji and rememberKaomoji write the recents that traySections
 * later reads, so each test stores recents before it builds sections. The exact counts pin the
 * tables, so any edit to the keyword, sticker, GIF, kaomoji or popular-emoji data must update
 * them.
 */
#include <gtest/gtest.h>

#include <set>

#include "PictureCatalogue.h"
#include "TrayContents.h"
#include "TrayText.h"
#include "UserDefaults.h"

using namespace zarvik::app;
using zarvik::platform::MemoryUserDefaults;

namespace {

// Bengali candidates; both valobasi and valobasa reach the love row in the cases below.
const std::string valobasi = "ভালোবাসি";
const std::string valobasa = "ভালোবাসা";
const std::string dhonnobad = "ধন্যবাদ";

// Reduces sections to their titles so a whole tray's layout compares in one expectation.
std::vector<std::string> titles(const std::vector<TraySection>& sections) {
  std::vector<std::string> out;
  for (const auto& s : sections) out.push_back(s.title);
  return out;
}

std::vector<std::string> values(const std::vector<TrayItem>& items) {
  std::vector<std::string> out;
  for (const auto& i : items) out.push_back(i.value);
  return out;
}

// Copies the views into owned strings so they compare directly with values().
std::vector<std::string> strings(const std::vector<std::string_view>& v) { return {v.begin(), v.end()}; }

}  // namespace

TEST(KeywordTables, HoldWhatTheTrayPromises) {
  const auto& rows = richKeywords();
  ASSERT_EQ(rows.size(), 34u);
  std::set<std::string_view> words, stickers, gifs;
  size_t wordCount = 0, categorised = 0;
  for (const auto& row : rows) {
    for (auto w : row.words) {
      words.insert(w);
      ++wordCount;
      // Every keyword is stored already in NFC, so normalising it must leave it unchanged.
      EXPECT_EQ(nfc(w), w);
    }
    for (auto s : row.stickers) {
      EXPECT_TRUE(StickerSpec::find(s)) << s;
      // insert().second is false for a repeat, so a sticker may belong to one row only.
      EXPECT_TRUE(stickers.insert(s).second) << s;
    }
    for (auto g : row.gifs) EXPECT_TRUE(GifSpec::find(g)) << g;
    gifs.insert(row.gifs.begin(), row.gifs.end());
    // A row's kaomoji category comes from its first word; an empty name means the row has no
    // kaomoji.
    const auto category = kaomojiCategoryForKeyword(row.words.front());
    if (!category.empty()) {
      ++categorised;
      EXPECT_TRUE(std::any_of(kaomojiCategories().begin(), kaomojiCategories().end(), [&](const auto& c) {
        return c.name == category;
      })) << category;
    }
  }
  EXPECT_EQ(wordCount, 179u);
  EXPECT_EQ(words.size(), 179u);  // all distinct
  // Every known sticker and every known GIF must be reachable from some row.
  EXPECT_EQ(stickers.size(), StickerSpec::all().size());
  EXPECT_EQ(gifs.size(), GifSpec::all().size());
  EXPECT_EQ(categorised, 21u);
  // NFC decomposes the precomposed letter, so only the two-part spelling passes the NFC check
  // above.
  EXPECT_TRUE(words.count("খাওয়া"));  // য with nukta, not the single letter য়

  size_t kaomoji = 0;
  for (const auto& c : kaomojiCategories()) kaomoji += c.kaomoji.size();
  EXPECT_EQ(kaomojiCategories().size(), 18u);
  EXPECT_EQ(kaomoji, 122u);
  // Entries checked by index catch a reordering of the tables as well as an edited string.
  EXPECT_EQ(kaomojiCategories()[3].kaomoji[4], "( \u00B4 \u25BD ` )b");
  EXPECT_EQ(kaomojiCategories()[10].kaomoji[3], "\u00AF\\_(\u30C4)_/\u00AF");
  EXPECT_EQ(kaomojiCategories()[2].kaomoji[4], "(\uFF61\u2022\u0300\u1D17-)\u2727");

  ASSERT_EQ(popularEmoji().size(), 64u);
  EXPECT_EQ(popularEmoji()[1], "\u2764\uFE0F");
  EXPECT_EQ(popularEmoji()[19], "\U0001F1E7\U0001F1E9");
  EXPECT_EQ(popularEmoji()[63], "\U0001F54C");
}

// The typed text is tried first, then the candidates in order, and the first hit picks the row.
// Lookup ignores the case of the typed text ("LOL", "Bhalobasa") but not of candidates. It drops a
// trailing "!" or danda, which m.word keeps. In these cases m.word is the first candidate when
// there is one, otherwise the typed text: with "xyz" and {"a", "b", valobasi}, the third candidate
// finds love but the word is "a".
TEST(MatchWord, TriesTheTypedTextThenThreeCandidates) {
  struct Case {
    std::string word;
    std::vector<std::string> candidates;
    std::string sticker;  // of the row found; "" for none
    std::string matchWord;
  };
  // The vowel sign is written in two code points, yet the row is still found and the word comes
  // back unchanged.
  const std::string decomposed = "ভাল\u09C7\u09BEবাসি";  // ো in two parts
  // 15,000 code points that match nothing; the case expects an empty result rather than a match on
  // any candidate.
  std::string huge;                                      // 5,000 graphemes, each a decomposed vowel sign on its letter
  for (int i = 0; i < 5000; ++i) huge += "ল\u09C7\u09BE";
  const Case cases[] = {
      {"valobasi", {valobasi, valobasa}, "love", valobasi},
      {"LOL", {}, "laugh", "LOL"},
      {"Bhalobasa", {}, "love", "Bhalobasa"},
      {"", {dhonnobad + "!"}, "thanks", dhonnobad + "!"},
      {"", {dhonnobad + "\u0964"}, "thanks", dhonnobad + "\u0964"},
      {"xyz", {"Love"}, "", ""},                   // candidates keep their case
      {"tea", {valobasi}, "tea", valobasi},        // the typed text wins
      {"xyz", {"a", "b", "c", valobasi}, "", ""},  // the fourth is never looked at
      {"xyz", {"a", "b", valobasi}, "love", "a"},
      {"xyz", {decomposed}, "love", decomposed},
      {" valobasi", {}, "", ""},  // the typed text is not trimmed
      {"\U0001F44D\U0001F3FD", {"\U0001F1E7\U0001F1E9"}, "", ""},
      {"", {}, "", ""},
      {huge, {huge, huge + "!", "\u0964" + huge}, "", ""},
  };
  for (const Case& c : cases) {
    const RichMatch m = matchWord(c.word, c.candidates);
    // With no expected sticker, the whole result must equal the empty match, not only its
    // stickers.
    if (c.sticker.empty()) {
      EXPECT_EQ(m, RichMatch::empty()) << c.word;
      continue;
    }
    ASSERT_EQ(m.stickers.size(), 1u) << c.word;
    EXPECT_EQ(m.stickers[0], c.sticker) << c.word;
    EXPECT_EQ(m.word, c.matchWord) << c.word;
  }

  // Besides the sticker, the love row supplies four emoji, one GIF, and the first six kaomoji of
  // category 1.
  const RichMatch love = matchWord("valobasi", {valobasi, valobasa});
  EXPECT_EQ(love.emoji, (std::vector<std::string>{"\u2764\uFE0F", "\U0001F60D", "\U0001F970", "\U0001F495"}));
  EXPECT_EQ(love.gifs, std::vector<std::string>{"hearts"});
  EXPECT_EQ(love.kaomoji, std::vector<std::string>(kaomojiCategories()[1].kaomoji.begin(),
                                                   kaomojiCategories()[1].kaomoji.begin() + 6));
}

// Kaomoji are taken from the start of the row's category and capped at six; rows with no category
// give none.
TEST(MatchWord, KaomojiOfTheRowsCategoryAtMostSix) {
  struct Case {
    std::string word;
    std::string category;
    size_t count;
  };
  for (const Case& c : {Case{"haha", "Joy", 6}, Case{"happy", "Joy", 6}, Case{"sad", "Sadness", 6},
                        Case{"ok", "Okay", 6}, Case{"bangladesh", "", 0}, Case{"morning", "", 0}}) {
    const RichMatch m = matchWord(c.word, {});
    ASSERT_EQ(m.kaomoji.size(), c.count) << c.word;
    if (c.count == 0) continue;
    const auto& category = *std::find_if(kaomojiCategories().begin(), kaomojiCategories().end(),
                                         [&](const auto& k) { return k.name == c.category; });
    for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(m.kaomoji[i], category.kaomoji[i]) << c.word;
  }
}

// A repeat moves to the front instead of being added twice. Twenty kaomoji k0 to k19 leave the
// twelve newest, k19 down to k8.
TEST(Recents, NewestFirstOnceAndBounded) {
  MemoryUserDefaults defaults;
  const std::string thumbs = "\U0001F44D\U0001F3FD";  // with a skin tone
  rememberEmoji("\U0001F600", defaults);
  rememberEmoji(thumbs, defaults);
  rememberEmoji("\U0001F600", defaults);
  EXPECT_EQ(defaults.stringArrayForKey(recentEmojiKey), (std::vector<std::string>{"\U0001F600", thumbs}));

  for (int i = 0; i < 20; ++i) rememberKaomoji("k" + std::to_string(i), defaults);
  const auto kaomoji = defaults.stringArrayForKey(recentKaomojiKey).value();
  ASSERT_EQ(kaomoji.size(), 12u);
  EXPECT_EQ(kaomoji.front(), "k19");
  EXPECT_EQ(kaomoji.back(), "k8");

  // Seventeen emoji with a cap of sixteen: popularEmoji()[16] leads and [0] is dropped.
  MemoryUserDefaults seventeen;
  for (int i = 0; i < 17; ++i) rememberEmoji(std::string(popularEmoji()[i]), seventeen);
  const auto emoji = seventeen.stringArrayForKey(recentEmojiKey).value();
  ASSERT_EQ(emoji.size(), 16u);
  EXPECT_EQ(emoji.front(), popularEmoji()[16]);
  EXPECT_EQ(emoji.back(), popularEmoji()[1]);  // the first one dropped out

  // A value under the key that is not a string list is replaced by a fresh one-element list.
  MemoryUserDefaults broken;
  broken.set(recentEmojiKey, "not a list");
  rememberEmoji("\U0001F600", broken);
  EXPECT_EQ(broken.stringArrayForKey(recentEmojiKey), std::vector<std::string>{"\U0001F600"});
}

// With no recents and no match, the emoji tab is a single section that equals the popular list.
TEST(TraySections, EmojiTabMergesRecentsIntoPopular) {
  MemoryUserDefaults defaults;
  RichRow none;
  auto sections = traySections(none, TrayTab::emoji, defaults, {});
  ASSERT_EQ(titles(sections), std::vector<std::string>{"Recent and popular"});
  EXPECT_EQ(values(sections[0].items), strings(popularEmoji()));

  // Recents come first, newest first. The flag and fire, already popular, appear only once, so
  // only the family adds a cell: 64 + 1 = 65.
  const std::string flag = "\U0001F1E7\U0001F1E9", family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  rememberEmoji(flag, defaults);          // popular
  rememberEmoji("\U0001F525", defaults);  // popular, 10th
  rememberEmoji(family, defaults);        // not popular, joined with zero-width joiners
  sections = traySections(none, TrayTab::emoji, defaults, {});
  const auto shown = values(sections[0].items);
  ASSERT_EQ(shown.size(), 65u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
            (std::vector<std::string>{family, "\U0001F525", flag}));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "\U0001F525"), 1);
  EXPECT_EQ(std::count(shown.begin(), shown.end(), flag), 1);

  // A match adds a "For <word>" section ahead, and its emoji are taken out of the section after
  // it.
  RichRow love;
  love.match = matchWord("valobasi", {valobasi});
  sections = traySections(love, TrayTab::emoji, defaults, {});
  ASSERT_EQ(titles(sections), (std::vector<std::string>{"For " + valobasi, "Recent and popular"}));
  EXPECT_EQ(values(sections[0].items), love.match.emoji);
  const auto rest = values(sections[1].items);
  for (const auto& e : love.match.emoji) EXPECT_EQ(std::count(rest.begin(), rest.end(), e), 0) << e;
  // trayItems is the cells of all sections in one list.
  EXPECT_EQ(trayItems(love, TrayTab::emoji, defaults, {}).size(), sections[0].items.size() + sections[1].items.size());
}

TEST(TraySections, PictureKaomojiAndClipboardTabs) {
  MemoryUserDefaults defaults;
  RichRow love;
  love.match = matchWord("valobasi", {valobasi});
  const auto stickers = traySections(love, TrayTab::sticker, defaults, {});
  ASSERT_EQ(titles(stickers), (std::vector<std::string>{"For " + valobasi, "Zarvik\u2019s stickers"}));
  EXPECT_EQ(values(stickers[0].items), std::vector<std::string>{"love"});
  ASSERT_EQ(stickers[1].items.size(), 15u);
  EXPECT_EQ(stickers[1].items[0], TrayItem::stickerCell("thanks"));
  EXPECT_EQ(stickers[1].items[14], TrayItem::stickerCell("bd"));

  // An empty row has no match section, so only the GIF section remains.
  const auto gifs = traySections(RichRow{}, TrayTab::gif, defaults, {});
  ASSERT_EQ(titles(gifs), std::vector<std::string>{"Zarvik\u2019s GIFs"});
  EXPECT_EQ(gifs[0].items.size(), 6u);

  // The kaomoji tab shows the match, Recently used, and then the 18 categories. A recent kaomoji
  // also stays in its category, so the count is 6 + 1 + 122.
  rememberKaomoji("(^_^)", defaults);
  const auto kaomoji = traySections(love, TrayTab::kaomoji, defaults, {});
  ASSERT_EQ(kaomoji.size(), 2u + 18u);
  EXPECT_EQ(kaomoji[1].title, "Recently used");
  EXPECT_EQ(values(kaomoji[1].items), std::vector<std::string>{"(^_^)"});  // also under Joy, and kept there
  EXPECT_EQ(kaomoji[2].title, "Joy");
  EXPECT_EQ(kaomoji[19].title, "Emoticons");
  EXPECT_EQ(trayItems(love, TrayTab::kaomoji, defaults, {}).size(), 6u + 1u + 122u);
  // With no match and no recents, only the category sections are left.
  EXPECT_EQ(traySections(RichRow{}, TrayTab::kaomoji, MemoryUserDefaults{}, {}).size(), 18u);

  // With no clips, the clipboard tab has no sections at all.
  EXPECT_TRUE(traySections(love, TrayTab::clipboard, defaults, {}).empty());
  ClipboardHistory::Item a{"a", "copied", {}, {}}, b{"b", std::nullopt, "png", "public.png"};
  const auto clips = traySections(love, TrayTab::clipboard, defaults, {a, b});
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].title, "Copied recently \u00B7 kept on this computer, in memory only");
  ASSERT_EQ(clips[0].items.size(), 2u);
  // Clip cells compare by id alone, so a changed text still equals the original cell.
  ClipboardHistory::Item sameId = a;
  sameId.text = "changed";
  EXPECT_EQ(clips[0].items[0], TrayItem::clipCell(sameId));  // a clip is its id
  EXPECT_NE(clips[0].items[0], clips[0].items[1]);
}
