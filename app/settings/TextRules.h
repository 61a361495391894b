// Small text rules the dictionary and spelling pages share: what counts as
// trimmed, equal and a prefix for text a person typed.
#pragma once

#include <QString>

namespace zarvik::app::text {

// Spaces, tabs and the other horizontal blanks taken off both ends; line
// breaks stay, so a pasted second line is not silently lost.
QString trimBlanks(const QString& s);

// The same text under canonical equivalence (precomposed or not).
QString canonical(const QString& s);
inline bool canonicallyEqual(const QString& a, const QString& b) { return a == b || canonical(a) == canonical(b); }

// The full Unicode lower case.
QString lowerCase(const QString& s);

// Whether `prefix` begins `whole`, whole characters (grapheme clusters) at a
// time and canonically equal: কি begins কিছু, ক alone does not. `whole` is
// given in canonical form, as the caller keeps it for many tests.
bool beginsWithCharacters(const QString& canonicalWhole, const QString& canonicalPrefix);

// Whether [start, end) lies inside the text and cuts no character in two
// (no break inside a surrogate pair).
bool isScalarRange(const QString& s, qsizetype start, qsizetype end);

}  // namespace zarvik::app::text
