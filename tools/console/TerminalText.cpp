/*
 * Measures and trims terminal text by grapheme cluster. appendClusters splits UTF-8 text into
 * clusters with ICU's character break iterator. Each cluster records the index of its span, its
 * text as drawn (control characters as spaces, broken bytes as U+FFFD) and its width from
 * scalarColumns. columnsOf adds up those widths. fitLine builds clusters for all spans, keeps the
 * run from the start or end that fits beside a one-column ellipsis, and wraps each kept span's
 * clusters in that span's on and off sequences.
 */
#include "TerminalText.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <string_view>

namespace zarvik::console {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

int scalarColumns(UChar32 c) {
  if (c < 0) return 1;  // a broken byte shows as one replacement character
  switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR: return 0;
    default: break;
  }
  if (c >= 0x1160 && c <= 0x11FF) return 0;  // Hangul vowels and finals join the syllable before
  const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

// span is the index of the Span the cluster came from, so fitLine can wrap the cluster's text in
// that span's sequences again.
struct Cluster {
  size_t span;
  std::string text;
  int columns;
};

void appendClusters(std::vector<Cluster>& out, size_t span, std::string_view text) {
  if (text.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UText, decltype(&utext_close)> ut(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
  std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status),
                                                                &ubrk_close);
  // A failure from utext_openUTF8 or ubrk_open is already in status, so the iterator is only
  // attached when both succeeded; otherwise clustered is false.
  if (U_SUCCESS(status)) ubrk_setUText(breaks.get(), ut.get(), &status);
  const bool clustered = U_SUCCESS(status);
  int32_t start = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (start < length) {
    int32_t end = clustered ? ubrk_following(breaks.get(), start) : UBRK_DONE;
    // When ICU is unusable or makes no progress, U8_NEXT moves end past one scalar or one broken
    // sequence, so the loop always advances.
    if (end == UBRK_DONE || end <= start) {
      // Without ICU's breaks each scalar stands alone.
      end = start;
      UChar32 c;
      U8_NEXT(text.data(), end, length, c);
      (void)c;
    }
    Cluster cluster{span, {}, 0};
    for (int32_t i = start; i < end;) {
      const int32_t at = i;
      UChar32 c;
      U8_NEXT(text.data(), i, end, c);
      // C0 and C1 control characters become one space each.
      if ((c >= 0 && c < 0x20) || (c >= 0x7F && c < 0xA0)) {
        cluster.text += ' ';
        cluster.columns += 1;
      } else if (c < 0) {
        cluster.text += "\uFFFD";
        cluster.columns += 1;
      } else {
        cluster.text.append(text.data() + at, static_cast<size_t>(i - at));
        cluster.columns += scalarColumns(c);
      }
    }
    out.push_back(std::move(cluster));
    start = end;
  }
}

}  // namespace

int columnsOf(std::string_view text) {
  std::vector<Cluster> clusters;
  appendClusters(clusters, 0, text);
  int total = 0;
  for (const auto& c : clusters) total += c.columns;
  return total;
}

std::string fitLine(const std::vector<Span>& spans, int columns, bool keepEnd) {
  std::vector<Cluster> clusters;
  int total = 0;
  for (size_t i = 0; i < spans.size(); ++i) appendClusters(clusters, i, spans[i].text);
  for (const auto& c : clusters) total += c.columns;

  size_t first = 0, last = clusters.size();
  const bool cut = total > columns;
  if (cut) {
    // Example: with 10 columns and 14 in total, room is 9; if the next cluster is two columns wide
    // and used is 8, the run stops at 8 columns rather than overflow.
    const int room = columns - 1;  // one column for the ellipsis
    // With zero columns or fewer, nothing is drawn, not even the ellipsis.
    if (room < 0) return {};
    int used = 0;
    if (keepEnd) {
      first = last;
      while (first > 0 && used + clusters[first - 1].columns <= room) used += clusters[--first].columns;
    } else {
      last = 0;
      while (last < clusters.size() && used + clusters[last].columns <= room) used += clusters[last++].columns;
    }
  }

  std::string out;
  if (cut && keepEnd) out += kEllipsis;
  // The inner loop moves i through one span's run of clusters, so on and off are written once per
  // run.
  for (size_t i = first; i < last;) {
    const Span& span = spans[clusters[i].span];
    out += span.on;
    for (const size_t s = clusters[i].span; i < last && clusters[i].span == s; ++i) out += clusters[i].text;
    out += span.off;
  }
  if (cut && !keepEnd) out += kEllipsis;
  return out;
}

}  // namespace zarvik::console
