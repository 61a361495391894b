/*
 * Text helpers for the spell page and its neighbours: trimming of blanks, a canonical form used as
 * the key for comparing words, lower-casing in the root locale, a prefix test that respects
 * grapheme boundaries, and a test that a UTF-16 range does not cut a surrogate pair.
 */
#include "TextRules.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QTextBoundaryFinder>

namespace zarvik::app::text {

namespace {

// Newlines are control characters rather than space separators, so they are not trimmed.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

QString trimBlanks(const QString& s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && isBlank(s[begin])) ++begin;
  while (end > begin && isBlank(s[end - 1])) --end;
  return s.mid(begin, end - begin);
}

// Canonical decomposition makes precomposed and decomposed spellings of a word compare equal.
QString canonical(const QString& s) { return s.normalized(QString::NormalizationForm_D); }

QString lowerCase(const QString& s) {
  icu::UnicodeString u(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int32_t>(s.size()));
  u.toLower(icu::Locale::getRoot());
  return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

bool beginsWithCharacters(const QString& whole, const QString& prefix) {
  if (!whole.startsWith(prefix)) return false;
  // A prefix that ends inside a grapheme, such as a base letter whose combining mark follows in
  // the whole text, does not count as a match.
  if (prefix.size() == whole.size() || prefix.isEmpty()) return true;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, whole);
  graphemes.setPosition(prefix.size());
  return graphemes.isAtBoundary();
}

// Out-of-order or out-of-bounds ends give false, and an empty range inside the string is accepted.
bool isScalarRange(const QString& s, qsizetype start, qsizetype end) {
  if (start < 0 || start > end || end > s.size()) return false;
  const auto splitsPair = [&](qsizetype at) {
    return at > 0 && at < s.size() && s[at - 1].isHighSurrogate() && s[at].isLowSurrogate();
  };
  return !splitsPair(start) && !splitsPair(end);
}

}  // namespace zarvik::app::text
