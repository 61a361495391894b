/*
 * Implements the text rules with ICU on UTF-8 strings: NFC normalisation, equivalence, a matching
 * hash, root-locale lower-casing and punctuation trimming. Pure ASCII input, which NFC leaves
 * unchanged, takes a byte-level shortcut in every function except trimPunctuation. The NFC
 * normaliser is fetched once and shared. If ICU cannot supply it, nfc returns its input unchanged.
 */
#include "TrayText.h"

#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <functional>

namespace zarvik::app {

namespace {

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

const icu::Normalizer2* nfcInstance() {
  // The normaliser is fetched on first use in a function-local static, and a failure is kept as
  // null.
  static const icu::Normalizer2* n = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
  }();
  return n;
}

}  // namespace

std::string nfc(std::string_view text) {
  const icu::Normalizer2* n = nfcInstance();
  // ASCII text is already in NFC.
  if (isAscii(text) || !n) return std::string(text);
  UErrorCode status = U_ZERO_ERROR;
  const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
  // This quick check avoids building a copy when the text is already normalised.
  if (n->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(text);
  // The status must be cleared because ICU functions do nothing when handed a failing status.
  status = U_ZERO_ERROR;
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  n->normalizeUTF8(0, piece, sink, nullptr, status);
  // On failure, for example with invalid UTF-8, the input is returned as it is.
  return U_SUCCESS(status) ? out : std::string(text);
}

bool sameText(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Two ASCII strings are both in NFC, so differing bytes mean different texts.
  if (isAscii(a) && isAscii(b)) return false;
  return nfc(a) == nfc(b);
}

// Hashing the NFC form makes texts that sameText treats as equal hash alike.
size_t textHash(std::string_view text) { return std::hash<std::string>()(nfc(text)); }

std::string lowerCased(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps language-specific rules out. Full lower-casing can change the length of
  // the string.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string_view trimPunctuation(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(s, next, length, c);
    // Stops at the first code point that is not punctuation, or at an invalid sequence, which
    // U8_NEXT reports as c < 0.
    if (c < 0 || !u_ispunct(c)) break;
    start = next;
  }
  int32_t end = length;
  while (end > start) {
    int32_t previous = end;
    UChar32 c;
    // Walks back from the end but never past start, so text made only of punctuation comes out
    // empty. For example, "¡hola!" gives "hola".
    U8_PREV(s, start, previous, c);
    if (c < 0 || !u_ispunct(c)) break;
    end = previous;
  }
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

}  // namespace zarvik::app
