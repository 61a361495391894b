/*
 * Tests the suggestion row's chip order and equality, the hashing of chips, the tray tabs' raw
 * values, titles and column counts, and the text helpers for canonical comparison, lower-casing
 * and punctuation trimming. The precomposed and decomposed spellings of one word appear in several
 * tests. They show that equality and hashing go by the canonical (NFC) form of text. Case, and
 * which list an identifier sits in, still tell values apart.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "RichRow.h"
#include "TrayText.h"

using namespace zarvik::app;

namespace {

// "ভালোবাসি" with its vowel sign ো precomposed, and the same word with the
// sign written as its two parts.
const std::string composed = "\u09AD\u09BE\u09B2\u09CB\u09AC\u09BE\u09B8\u09BF";
const std::string decomposed = "\u09AD\u09BE\u09B2\u09C7\u09BE\u09AC\u09BE\u09B8\u09BF";

// Builds a match whose identifiers are "e0", "s0", "g0" and so on, numbered within each list.
// Payloads are unique inside a list, and the prefixes keep the lists apart. The word is set to "w"
// so it is not the empty match's word.
RichMatch matchOf(size_t emoji, size_t stickers, size_t gifs) {
  RichMatch m;
  for (size_t i = 0; i < emoji; ++i) m.emoji.push_back("e" + std::to_string(i));
  for (size_t i = 0; i < stickers; ++i) m.stickers.push_back("s" + std::to_string(i));
  for (size_t i = 0; i < gifs; ++i) m.gifs.push_back("g" + std::to_string(i));
  m.word = "w";
  return m;
}

}  // namespace

TEST(RichRow, ChipsRunEmojiThenPicturesThenTheFiveShortcuts) {
  struct Case {
    size_t emoji, stickers, gifs;
  };
  // The cases include an all-empty match, which leaves only the five tray shortcuts, and each list
  // empty in turn. Example {4, 1, 1}: e = 4 and p = 2, so items has 4 + 2 + 5 = 11 entries. The
  // sticker sits at 4, the gif at 5 and the tray chips at 6 to 10.
  for (const Case c : {Case{0, 0, 0}, Case{4, 1, 1}, Case{1, 0, 2}, Case{0, 3, 0}}) {
    RichRow row;
    row.match = matchOf(c.emoji, c.stickers, c.gifs);
    const auto items = row.items();
    const size_t e = c.emoji, p = c.stickers + c.gifs;
    ASSERT_EQ(items.size(), e + p + 5);
    for (size_t i = 0; i < e; ++i) EXPECT_EQ(items[i], RichItem::emojiChip(row.match.emoji[i]));
    // The picture block in items must equal pictureItems() exactly, stickers before gifs, as the
    // next two loops pin element by element.
    EXPECT_EQ(std::vector<RichItem>(items.begin() + e, items.begin() + e + p), row.pictureItems());
    for (size_t i = 0; i < c.stickers; ++i) EXPECT_EQ(items[e + i], RichItem::stickerChip(row.match.stickers[i]));
    for (size_t i = 0; i < c.gifs; ++i) EXPECT_EQ(items[e + c.stickers + i], RichItem::gifChip(row.match.gifs[i]));
    // Tray chips follow allTrayTabs order, where index 3 is kaomoji, the same order the TrayTab
    // test checks.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(items[e + p + i], RichItem::trayChip(allTrayTabs[i]));
    EXPECT_EQ(items[e + p + 3].tab, TrayTab::kaomoji);
  }
  // A default row holds the empty match and therefore has no picture chips.
  RichRow empty;
  EXPECT_EQ(empty.match, RichMatch::empty());
  EXPECT_TRUE(empty.pictureItems().empty());
}

TEST(RichRow, EqualityCoversEveryFieldAndCanonicalText) {
  RichRow a;
  a.roman = "valobasi";
  a.match = matchOf(2, 1, 1);
  a.match.word = composed;
  RichRow b = a;
  EXPECT_EQ(a, b);

  // Only the word's normalization form differs, so word comparison must go through the canonical
  // form for the rows to stay equal.
  b.match.word = decomposed;
  b.match.emoji[0] = a.match.emoji[0];
  EXPECT_EQ(a, b);  // canonically the same word

  // Each block from here copies a and changes one thing: selection, tray presence, tray index,
  // tray tab, roman case, the kaomoji list, or which lists hold the identifiers. Each change alone
  // must break equality, so every field takes part.
  RichRow c = a;
  c.selection = 0;
  EXPECT_NE(a, c);
  c = a;
  c.tray = RichRow::TrayState{TrayTab::emoji, 0};
  EXPECT_NE(a, c);
  // d starts as a copy of c, so the inequality that follows comes from the tray index alone.
  RichRow d = c;
  d.tray->index = 1;
  EXPECT_NE(c, d);
  d.tray = RichRow::TrayState{TrayTab::gif, 0};
  EXPECT_NE(c, d);
  c = a;
  // "Valobasi" differs from "valobasi" only in case, so roman text compares case-sensitively.
  c.roman = "Valobasi";
  EXPECT_NE(a, c);
  c = a;
  c.match.kaomoji = {"(^_^)"};
  EXPECT_NE(a, c);
  c = a;
  std::swap(c.match.stickers, c.match.gifs);
  EXPECT_NE(a, c);  // the same identifiers in other lists are another match
}

TEST(RichRow, ChipsEqualAndHashByCaseAndPayload) {
  // Emoji chips compare by canonical text, and the hash agrees, as std::unordered_set needs equal
  // keys to hash alike.
  EXPECT_EQ(RichItem::emojiChip(composed), RichItem::emojiChip(decomposed));
  EXPECT_EQ(std::hash<RichItem>()(RichItem::emojiChip(composed)),
            std::hash<RichItem>()(RichItem::emojiChip(decomposed)));
  EXPECT_NE(RichItem::stickerChip("laugh"), RichItem::gifChip("laugh"));
  EXPECT_NE(RichItem::stickerChip("laugh"), RichItem::stickerChip("Laugh"));
  EXPECT_NE(RichItem::trayChip(TrayTab::gif), RichItem::trayChip(TrayTab::kaomoji));
  // Six inserts collapse to four keys. The two emoji spellings are one key and the two gif tray
  // chips are one key. The sticker and gif chips with the same payload stay distinct.
  std::unordered_set<RichItem> set{RichItem::emojiChip(composed),    RichItem::emojiChip(decomposed),
                                   RichItem::stickerChip("laugh"),   RichItem::gifChip("laugh"),
                                   RichItem::trayChip(TrayTab::gif), RichItem::trayChip(TrayTab::gif)};
  EXPECT_EQ(set.size(), 4u);
}

TEST(TrayTab, RawValuesTitlesAndColumns) {
  struct Case {
    TrayTab tab;
    const char *raw, *title;
    int columns;
  };
  // Rows follow allTrayTabs order. Columns is the tray grid's width for each tab.
  const Case cases[] = {{TrayTab::emoji, "emoji", "Emoji", 8},
                        {TrayTab::sticker, "sticker", "Stickers", 4},
                        {TrayTab::gif, "gif", "GIFs", 3},
                        {TrayTab::kaomoji, "kaomoji", "Kaomoji", 3},
                        {TrayTab::clipboard, "clipboard", "Clipboard", 1}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(allTrayTabs[i], c.tab);
    EXPECT_EQ(rawValue(c.tab), c.raw);
    EXPECT_EQ(trayTab(c.raw), c.tab);
    EXPECT_EQ(title(c.tab), c.title);
    EXPECT_EQ(columns(c.tab), c.columns);
  }
  // Only the exact lower-case raw values parse. Empty text, a capitalized name, the plural
  // spellings and a prefix all give nullopt, and the streamed text names the failing input.
  for (const char* other : {"", "Emoji", "stickers", "gifs", "clip"}) EXPECT_EQ(trayTab(other), std::nullopt) << other;
}

TEST(TrayText, CanonicalCaseAndPunctuationRules) {
  EXPECT_TRUE(sameText(composed, decomposed));
  // A prefix of the word is not the same text, so sameText is not a prefix match.
  EXPECT_FALSE(sameText(composed, "\u09AD\u09BE\u09B2"));
  EXPECT_EQ(nfc(decomposed), composed);
  EXPECT_EQ(textHash(composed), textHash(decomposed));
  const std::string broken = "a\xff\xfe";
  EXPECT_EQ(nfc(broken), broken);  // invalid UTF-8 passes through untouched

  EXPECT_EQ(lowerCased("LOL"), "lol");
  EXPECT_EQ(lowerCased("Bhalobasa"), "bhalobasa");
  // Lower-casing covers non-ASCII letters such as accented Latin capitals, not only ASCII.
  EXPECT_EQ(lowerCased("\u00C9T\u00C9"), "\u00E9t\u00E9");
  // Bengali has no case, so the word comes back byte for byte.
  EXPECT_EQ(lowerCased(composed), composed);

  struct Case {
    std::string in, out;
  };
  // Punctuation goes only at the ends. Quotes and marks around a word are removed, a dot inside it
  // stays, and text of punctuation alone becomes empty. White space is kept. An invalid byte stays
  // while the mark after it is dropped.
  const Case trims[] = {
      {"\u09A7\u09A8\u09CD\u09AF\u09AC\u09BE\u09A6\u0964", "\u09A7\u09A8\u09CD\u09AF\u09AC\u09BE\u09A6"},
      {"\"hello!\"", "hello"},
      {"!?", ""},
      {"", ""},
      {"a.b", "a.b"},
      {" hi ", " hi "},  // white space is not punctuation
      {"\xff!", "\xff"}};
  for (const Case& c : trims) EXPECT_EQ(trimPunctuation(c.in), c.out) << c.in;
}
