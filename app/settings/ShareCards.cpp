/*
 * Turns one insights snapshot into what each of the six share cards draws and the text a post of
 * it carries. Every figure first passes through shown(), which floors negatives at 0. shareText
 * builds the post sentence through joined() so the spacing is uniform. composeAddress appends a
 * fixed suffix and percent-encodes the whole for a compose address. shareCardContent fills only
 * the fields of ShareCardContent that the chosen card uses.
 */
#include "ShareCards.h"

#include <algorithm>
#include <cmath>

namespace zarvik::app {

namespace {

// Hand-edited statistics may hold negative counts: a card shows them as 0.
int64_t shown(int64_t n) { return std::max<int64_t>(n, 0); }

// The singular form is used only for exactly 1. For example, -3 is shown as 0 and gives "0 Days".
std::string days(int64_t n) { return std::to_string(shown(n)) + (shown(n) == 1 ? " Day" : " Days"); }

// Parts joined with single spaces, empty parts and stray spaces dropped.
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& part : parts) {
    for (char c : part) {
      // A space is kept only when the output is non-empty and does not already end in one. After
      // each part, one separator is added unless the output ends in a space. For example, {" a ",
      // "", "b"} gives "a b".
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    if (!out.empty() && out.back() != ' ') out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string categoryTitle(Insights::AppCategory c) {
  switch (c) {
    case Insights::AppCategory::ai: return "AI chats";
    case Insights::AppCategory::personal: return "Personal messages";
    case Insights::AppCategory::work: return "Work messages";
    case Insights::AppCategory::email: return "Emails";
    case Insights::AppCategory::documents: return "Documents";
    case Insights::AppCategory::web: return "Web";
    case Insights::AppCategory::other: break;
  }
  // Both the other category and any value outside the enumeration end here.
  return "Other apps";
}

// Whether every day of the statistics lies in this calendar year.
bool onlyThisYear(const InsightsData& d, CivilDay today) {
  // With no days the result is false, so an empty history gets the general wording. Otherwise
  // every key must start with today's year and a dash; any key from another year makes the result
  // false.
  if (d.daily.empty()) return false;
  const std::string year = std::to_string(today.year) + "-";
  return std::all_of(d.daily.begin(), d.daily.end(), [&](const auto& day) { return day.first.rfind(year, 0) == 0; });
}

}  // namespace

std::optional<ShareCard> shareCard(int64_t raw) {
  // Checked by range rather than by a bare cast, so 6 or -1 never become a ShareCard without an
  // enumerator.
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<ShareCard>(raw);
}

ShareCard shownCard(int64_t stored) { return shareCard(stored).value_or(ShareCard::highlights); }

std::string title(ShareCard card) {
  switch (card) {
    case ShareCard::highlights: return "Zarvik Highlights";
    case ShareCard::speed: return "My Bangla typing speed";
    case ShareCard::words: return "Words I've typed";
    case ShareCard::streak: return "My typing streak";
    case ShareCard::topWords: return "My favourite words";
    case ShareCard::apps: return "Where I type Bangla";
  }
  // Reached only for a value outside the six enumerators, which get empty text.
  return {};
}

std::string fileName(ShareCard card) {
  switch (card) {
    case ShareCard::highlights: return "Zarvik Highlights";
    case ShareCard::speed: return "Zarvik Typing Speed";
    case ShareCard::words: return "Zarvik Words Typed";
    case ShareCard::streak: return "Zarvik Streak";
    case ShareCard::topWords: return "Zarvik Favourite Words";
    case ShareCard::apps: return "Zarvik Where I Type";
  }
  return {};
}

std::string shareText(ShareCard card, const ShareFigures& f, const PageFormats& formats, CivilDay today) {
  const auto& d = f.data;
  // Written once here and shared by the highlights and speed sentences.
  const std::string wpm = std::to_string(shown(d.wpm));
  switch (card) {
    case ShareCard::highlights:
      return joined({"My Zarvik highlights:", formats.grouped(shown(d.totalWords)), "Bangla words typed,", wpm,
                     "words per minute."});
    case ShareCard::speed: return joined({"I type Bangla at", wpm, "words per minute with Zarvik."});
    case ShareCard::words:
      return joined({"I've typed", formats.grouped(shown(d.totalWords)), "Bangla words with Zarvik.", f.lengthLabel});
    case ShareCard::streak:
      return joined({std::to_string(shown(d.currentStreak)), "day Bangla typing streak with Zarvik!"});
    case ShareCard::topWords:
      // The only card whose wording depends on today: "this year" appears only when every day of
      // data lies in today's year.
      return onlyThisYear(d, today) ? "My most-typed Bangla words this year, thanks to Zarvik."
                                    : "My most-typed Bangla words, thanks to Zarvik.";
    case ShareCard::apps: return "Where I type Bangla, according to Zarvik.";
  }
  return {};
}

// Starts with a space so it can follow shareText directly, since shareText has no trailing space.
std::string promotionalSuffix() { return std::string(" Free Bangla keyboard for Linux: ") + makerSiteHost; }

std::string encodeQueryValue(const std::string& text) {
  static const std::string kept = "!$'()*,-./:;@_~";
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Bytes are read as unsigned, and the c < 0x80 test keeps every UTF-8 byte of 0x80 and above
    // escaped, whatever the C locale counts as a letter.
    if (std::isalnum(c) && c < 0x80) {
      out += static_cast<char>(c);
    } else if (kept.find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      // Each escaped byte becomes two upper-case hex digits, high nibble first; a space (0x20)
      // becomes %20.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string composeAddress(const std::string& prefix, ShareCard card, const ShareFigures& f, const PageFormats& formats,
                           CivilDay today) {
  // The suffix is encoded together with the text, so its spaces also become %20.
  return prefix + encodeQueryValue(shareText(card, f, formats, today) + promotionalSuffix());
}

ShareCardContent shareCardContent(ShareCard card, const ShareFigures& f, const PageFormats& formats) {
  const auto& d = f.data;
  // Fields the chosen card does not set stay empty or 0.
  ShareCardContent c;
  switch (card) {
    case ShareCard::highlights:
      c.tiles = {{days(d.currentStreak), "Daily streak"},
                 {formats.grouped(shown(d.totalWords)), "Total Bangla words"},
                 {std::to_string(shown(d.wpm)) + " words per minute", "Average speed"},
                 {std::to_string(shown(d.apps)) + (shown(d.apps) == 1 ? " app" : " apps"), "Total apps used"}};
      break;
    case ShareCard::speed:
      c.bigNumber = std::to_string(shown(d.wpm));
      c.caption = "words per minute";
      c.note = f.speedLabel;
      c.gaugeFraction = gaugeFraction(shown(d.wpm));
      break;
    case ShareCard::words:
      c.bigNumber = formats.grouped(shown(d.totalWords));
      c.caption = "Bangla words typed with Zarvik";
      c.note = f.lengthLabel;
      break;
    case ShareCard::streak:
      c.tiles = {{days(d.currentStreak), "Current streak"}, {days(d.longestStreak), "Longest streak"}};
      break;
    case ShareCard::topWords:
      // Shows at most the first six words, in snapshot order; each word's rank is its position
      // plus one.
      for (size_t i = 0; i < d.topWords.size() && i < 6; ++i) {
        const int64_t n = shown(d.topWords[i].count);
        c.words.push_back({d.topWords[i].word, "#" + std::to_string(i + 1) + " \u00B7 " + std::to_string(n) +
                                                   (n == 1 ? " TIME" : " TIMES")});
      }
      break;
    case ShareCard::apps: {
      // A share is of the words of every category, shown or not.
      double total = 0;
      for (const auto& row : d.categories) total += static_cast<double>(shown(row.words));
      // Negative counts add nothing. A total below 1 becomes 1, so the division below never
      // divides by zero.
      if (total < 1) total = 1;
      for (const auto& row : d.categories) {
        // Rows with no words are skipped and do not use up one of the four places.
        if (row.words <= 0) continue;
        if (c.apps.size() == 4) break;
        const double ratio = static_cast<double>(row.words) / total;
        // A full share would be 560 points, and no bar is shorter than 120. For example, 300 of
        // 1200 words gives "25%" and 140 points, while 5% gives 28 points, raised to 120.
        c.apps.push_back({std::to_string(roundHalfAway(ratio * 100)) + "%", std::max(ratio * 560, 120.0),
                          categoryTitle(row.category)});
      }
      break;
    }
  }
  return c;
}

}  // namespace zarvik::app
