// The desktop's font manager as the Bangla fonts feature uses it: what a font
// file is, registering font files for this process, and which families the
// desktop offers that can show Bangla.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvik::platform {

class FontManager {
 public:
  virtual ~FontManager() = default;
  // The family of the first face in the file; none when it is no font.
  virtual std::optional<std::string> familyName(const std::filesystem::path& file) = 0;
  // Whether any face in the file has variation axes (a variable font).
  virtual bool isVariable(const std::filesystem::path& file) = 0;
  // Makes the files' faces available to this process at once (what other
  // programs see comes from the fonts folder itself). Files that are no
  // fonts are passed over.
  virtual void registerFiles(const std::vector<std::filesystem::path>& files) = 0;
  virtual void unregisterFiles(const std::vector<std::filesystem::path>& files) = 0;
  // Whether asking for the family's regular face gives that very family, and
  // that face has glyphs for Bangla letters.
  virtual bool familyPresent(const std::string& family) = 0;
  // Every family whose regular face can show Bangla letters, names beginning
  // with "." left out, in no particular order.
  virtual std::vector<std::string> banglaFamilies() = 0;
};

}  // namespace zarvik::platform
