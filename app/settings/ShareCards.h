// The six highlight cards of the share sheet: their headings, what each
// shows and the text a post of each carries, worked out from one insights
// snapshot. Plain C++ so that every wording is testable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "InsightsFigures.h"
#include "PageFormats.h"

namespace zarvik::app {

enum class ShareCard { highlights = 0, speed, words, streak, topWords, apps };
inline constexpr std::array<ShareCard, 6> allShareCards = {ShareCard::highlights, ShareCard::speed,    ShareCard::words,
                                                           ShareCard::streak,     ShareCard::topWords, ShareCard::apps};

// Exactly 0 … 5 name a card.
std::optional<ShareCard> shareCard(int64_t raw);
// The card a stored index shows: highlights for one that names none.
ShareCard shownCard(int64_t stored);
std::string title(ShareCard card);
// The name the save dialog proposes, without ".png".
std::string fileName(ShareCard card);

// What a card shows: the figures and the engine's two labels for them.
using ShareFigures = InsightsSnapshot;

// The post text of a card: single spaces, no space at either end.
std::string shareText(ShareCard card, const ShareFigures& f, const PageFormats& formats, CivilDay today);

// The maker's site, named after every post.
inline constexpr const char* makerSiteHost = "tovarin.com";
inline constexpr const char* xComposePrefix = "https://x.com/intent/post?text=";
inline constexpr const char* linkedInComposePrefix = "https://www.linkedin.com/feed/?shareActive=true&text=";
// " Free Bangla keyboard for Linux: tovarin.com"
std::string promotionalSuffix();
// Percent-encoding for a query value: letters, digits and ! $ ' ( ) * , - .
// / : ; @ _ ~ stay; everything else becomes %XX per UTF-8 byte.
std::string encodeQueryValue(const std::string& text);
// The compose address of a post of this card.
std::string composeAddress(const std::string& prefix, ShareCard card, const ShareFigures& f, const PageFormats& formats,
                           CivilDay today);

// ---- What each card draws ---------------------------------------------------

struct ShareTile {
  std::string value;
  std::string label;
};
struct ShareWordCell {
  std::string word;
  std::string line;  // "#1 · 42 TIMES"
};
struct ShareAppRow {
  std::string percent;  // "25%"
  double width = 0;     // of the bar, in points
  std::string title;
};
struct ShareCardContent {
  std::vector<ShareTile> tiles;  // highlights (4), streak (2)
  std::string bigNumber;         // speed, words
  std::string caption;           // "words per minute", "Bangla words typed with Zarvik"
  std::string note;              // the speed or length label
  double gaugeFraction = 0;
  std::vector<ShareWordCell> words;
  std::vector<ShareAppRow> apps;
};
ShareCardContent shareCardContent(ShareCard card, const ShareFigures& f, const PageFormats& formats);

}  // namespace zarvik::app
