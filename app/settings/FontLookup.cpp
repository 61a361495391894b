/*
 * Asks fontconfig whether any installed font carries exactly the given family name.
 */
#include "FontLookup.h"

#include <fontconfig/fontconfig.h>

namespace zarvik::app {

bool fontFamilyInstalled(const std::string& family) {
  // An empty name or a fontconfig start that fails counts as not installed.
  if (family.empty() || !FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // Listing, unlike matching, never substitutes another family.
  FcFontSet* fonts = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  // A failed object set or listing also counts as not installed; everything created here is
  // destroyed before returning.
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace zarvik::app
