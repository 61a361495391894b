// The stickers and animated cards the program draws itself. Identifiers
// are lower-case ASCII and name the cached files; a sticker and a card may
// share one, the two lists being separate name spaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvik::app {

struct StickerSpec {
  std::string id;
  std::string text;    // the caption in the bubble
  uint32_t color = 0;  // 0xRRGGBB in the low 24 bits
  std::string accent;  // one emoji at the mascot's lower right
  bool operator==(const StickerSpec&) const = default;

  // In the order the tray lists them.
  static const std::vector<StickerSpec>& all();
  // Exact, case-sensitive match.
  static std::optional<StickerSpec> find(std::string_view id);
};

struct GifSpec {
  enum class Motion { shake, float_, bow, confetti, rain, wave };
  std::string id;
  std::string text;  // the caption in the card's lower left
  Motion motion = Motion::shake;
  std::string particle;  // one emoji, drawn three times
  bool operator==(const GifSpec&) const = default;

  static const std::vector<GifSpec>& all();
  static std::optional<GifSpec> find(std::string_view id);
};

}  // namespace zarvik::app
