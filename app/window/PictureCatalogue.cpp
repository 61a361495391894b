/*
 * Holds the built-in sticker and animated-card records and looks them up by identifier. Each list
 * is a function-local static built on first use and returned by reference thereafter; find scans
 * it in order and returns a copy of the first record whose id matches, or nothing.
 */
#include "PictureCatalogue.h"

#include <algorithm>

namespace zarvik::app {

namespace {

template <class Spec>
std::optional<Spec> findIn(const std::vector<Spec>& all, std::string_view id) {
  // Linear scan; the lists hold sixteen and six records.
  const auto it = std::find_if(all.begin(), all.end(), [&](const Spec& s) { return s.id == id; });
  if (it == all.end()) return std::nullopt;
  return *it;
}

}  // namespace

const std::vector<StickerSpec>& StickerSpec::all() {
  // Each entry gives id, caption, colour as 0xRRGGBB and accent emoji, in StickerSpec's field
  // order.
  static const std::vector<StickerSpec> stickers = {
      {"love", "ভালোবাসি", 0xE5574B, "\U0001F497"},       {"thanks", "ধন্যবাদ!", 0x2E9E5B, "\U0001F64F"},
      {"birthday", "শুভ জন্মদিন!", 0x7B4FD6, "\U0001F382"}, {"laugh", "হা হা হা", 0xE8930C, "\U0001F602"},
      {"happy", "খুব খুশি!", 0xE8930C, "\u2728"},           {"ok", "আচ্ছা!", 0x004A9B, "\U0001F44D"},
      {"hello", "হাই!", 0x12A3EA, "\U0001F44B"},          {"salam", "সালাম!", 0x2E9E5B, "\U0001F932"},
      {"sad", "মন খারাপ", 0x4F9FD0, "\U0001F4A7"},        {"angry", "রাগ করেছি", 0xD9443A, "\U0001F4A2"},
      {"sorry", "দুঃখিত", 0x5B6B7B, "\U0001F97A"},         {"tea", "চা খাবে?", 0x8B5E3C, "\u2615"},
      {"congrats", "অভিনন্দন!", 0x7B4FD6, "\U0001F3C6"},   {"goodnight", "শুভরাত্রি", 0x0A2140, "\U0001F319"},
      {"eid", "ঈদ মোবারক", 0x2E9E5B, "\U0001F319"},       {"bd", "বাংলাদেশ", 0x2E9E5B, "\U0001F1E7\U0001F1E9"},
  };
  return stickers;
}

const std::vector<GifSpec>& GifSpec::all() {
  using M = GifSpec::Motion;
  // Each motion appears on exactly one card; "laugh" and "thanks" also name stickers, in the
  // separate list.
  static const std::vector<GifSpec> cards = {
      {"laugh", "হা হা", M::shake, "\U0001F602"}, {"hearts", "ভালোবাসা", M::float_, "\u2764\uFE0F"},
      {"thanks", "ধন্যবাদ", M::bow, "\U0001F64F"}, {"party", "পার্টি!", M::confetti, "\U0001F389"},
      {"rain", "কান্না", M::rain, "\U0001F4A7"},   {"wave", "হাই!", M::wave, "\U0001F44B"},
  };
  return cards;
}

std::optional<StickerSpec> StickerSpec::find(std::string_view id) { return findIn(all(), id); }
std::optional<GifSpec> GifSpec::find(std::string_view id) { return findIn(all(), id); }

}  // namespace zarvik::app
