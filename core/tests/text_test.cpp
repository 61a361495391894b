/*
 * Table-driven tests of the text functions: normalisation of nukta pairs, split vowel signs and
 * joiners; trimming ZWNJ; dropping a trailing word; splitting text into sentences of Bangla words;
 * and the context words before a caret. Each case prints its input when it fails.
 */
#include "text.h"

#include <gtest/gtest.h>

using namespace zarvik;
using Words = std::vector<std::string>;
using Sentences = std::vector<text::Sentence>;

namespace {

TEST(Text, Normalize) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\u09A1\u09BC", "\u09DC"},                    // ড + nukta
      {"\u09A2\u09BC\u09AF\u09BC", "\u09DD\u09DF"},  // ঢ + nukta, য + nukta
      {"\u0995\u09C7\u09BE", "\u0995\u09CB"},        // ে + া
      {"\u0995\u09C7\u09D7", "\u0995\u09CC"},        // ে + ৗ
      {"\u0995\u200D\u09CD\u200D", "\u0995\u09CD"},  // joiners vanish
      {"\u09A1\u200D\u09BC", "\u09A1\u09BC"},        // a joiner between keeps the pair apart
      {"\u09C7\u09BE\u09BE", "\u09CB\u09BE"},        // a composed pair is not paired again
      {"\u200C", "\u200C"},
      {"abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::normalize(c.in), c.out) << c.in;
}

TEST(Text, TrimAndStrip) {
  // Only leading and trailing ZWNJ are removed; a ZWNJ between letters stays.
  EXPECT_EQ(text::trim_zwnj("\u200C\u200Cক\u200Cখ\u200C"), "ক\u200Cখ");
  EXPECT_EQ(text::trim_zwnj("\u200C"), "");
  EXPECT_EQ(text::strip_trailing_word("আমি ভা"), "আমি ");
  EXPECT_EQ(text::strip_trailing_word("আমি"), "");
  // Only a trailing Bangla word is dropped, so a trailing digit or Latin word leaves the text
  // unchanged. A ZWNJ before the last letter stays with the remainder.
  EXPECT_EQ(text::strip_trailing_word("আমি ১"), "আমি ১");
  EXPECT_EQ(text::strip_trailing_word("আমি a"), "আমি a");
  EXPECT_EQ(text::strip_trailing_word("ক\u200Cখ"), "ক\u200C");
}

// Commas, the dari, line breaks, Latin words and Bangla digits all end a sentence, and text with
// no Bangla word gives no sentences at all.
TEST(Text, SplitSentences) {
  struct Case {
    const char* in;
    Sentences out;
  } cases[] = {
      {"আমি ভাত", {{"আমি", "ভাত"}}},
      {"আমি \t  ভাত", {{"আমি", "ভাত"}}},
      {"আমি,ভাত", {{"আমি"}, {"ভাত"}}},
      {"আমি\nভাত", {{"আমি"}, {"ভাত"}}},
      {"আমি\r\nভাত\r\n", {{"আমি"}, {"ভাত"}}},
      {"আমি hello ভাত", {{"আমি"}, {"ভাত"}}},
      {"আমি। ভাত খাই", {{"আমি"}, {"ভাত", "খাই"}}},
      {"আমি ১২ ভাত", {{"আমি"}, {"ভাত"}}},  // Bangla digits separate
      {"hello 123, world", {}},
      {"", {}},
      {"\u200Cআমি\u200C ক\u200Cখ", {{"আমি", "ক\u200Cখ"}}},
      {"\u200C \u200C", {}},
      {"\u09A1\u09BC\u200Dক", {{"\u09DCক"}}},
      {"!! আমি", {{"আমি"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(text::split_sentences(c.in), c.out) << c.in;
}

// "<s>" is the expected answer after a sentence break or at the start of the text. Otherwise the
// last words of the current sentence are expected, at most two: "আমি ভাত খাই" gives {"ভাত",
// "খাই"}.
TEST(Text, ContextWords) {
  const Words start{"<s>"};
  struct Case {
    const char* in;
    Words out;
  } cases[] = {
      {"", start},
      {"   ", {}},
      {"\n", start},
      {"আমি ভাত খাই", {"ভাত", "খাই"}},
      {"আমি  ", {"আমি"}},
      {"আমি।", start},
      {"আমি hello", start},
      {"আমি ১", start},
      {"আমি\u200C", start},
      {"আমি, ভাত খাই", {"ভাত", "খাই"}},
      {"আমি ভাত, খাই", {"খাই"}},
      {"আমি ভাত\nখাই", {"খাই"}},
      {"আমি ভাত\n  ", start},
      {"আমি ভাত\n", start},
  };
  for (const auto& c : cases) EXPECT_EQ(text::context_words(c.in), c.out) << "[" << c.in << "]";
}

}  // namespace
