/*
 * Answers font questions through fontconfig, either over the process's current configuration, with
 * config_ left null, or over a private configuration built from configuration text. Registration
 * adds files to the configuration's application fonts and records the accepted ones in
 * registered_. Removal can then clear all application fonts and add back those that remain. The
 * toolkit callback hears of every file passed, after the lock is released. familyPresent and
 * banglaFamilies both judge a family by the character set of its face closest to regular upright.
 */
#include "linux/FontconfigFontManager.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <map>
#include <stdexcept>

namespace zarvik::platform {

namespace {

// Fontconfig takes unsigned byte strings; the pointer stays valid only while s lives unchanged.
const FcChar8* bytes(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// The syllable কা: both letters must have glyphs.
bool showsBangla(const FcPattern* face) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(face, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  return FcCharSetHasChar(chars, 0x0995) && FcCharSetHasChar(chars, 0x09BE);
}

// How far a face is from the regular upright face the family is asked for
// by: slant first, then weight.
double distanceFromRegular(const FcPattern* face) {
  // A face that lacks slant or weight counts as roman or regular. Weight is read as a double first
  // and then as an integer.
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(face, FC_SLANT, 0, &slant);
  double weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetDouble(face, FC_WEIGHT, 0, &weight) != FcResultMatch) {
    int w = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(face, FC_WEIGHT, 0, &w) == FcResultMatch) weight = w;
  }
  // Any slant other than roman adds 1000, far more than a weight gap on fontconfig's usual scale.
  // Roman bold (200) scores 120, and italic regular scores 1000, so the upright bold is preferred.
  return (slant == FC_SLANT_ROMAN ? 0 : 1000) + std::abs(weight - FC_WEIGHT_REGULAR);
}

}  // namespace

FontconfigFontManager::FontconfigFontManager() { FcInit(); }

FontconfigFontManager::FontconfigFontManager(const std::string& configText) {
  FcInit();
  config_ = FcConfigCreate();
  // A failure in creating, parsing or building the fonts destroys the partial configuration and
  // throws, so construction fails as a whole.
  if (!config_ || !FcConfigParseAndLoadFromMemory(config_, bytes(configText), FcTrue) || !FcConfigBuildFonts(config_)) {
    if (config_) FcConfigDestroy(config_);
    throw std::runtime_error("the font configuration could not be read");
  }
}

// Only a configuration this object created is destroyed; with config_ null the process's own
// configuration is left alone.
FontconfigFontManager::~FontconfigFontManager() {
  if (config_) FcConfigDestroy(config_);
}

// Queries face 0 of the file directly, outside any configuration, so no lock is taken. The first
// family name is copied before the pattern is freed.
std::optional<std::string> FontconfigFontManager::familyName(const std::filesystem::path& file) {
  int count = 0;
  FcPattern* face = FcFreeTypeQuery(bytes(file.string()), 0, nullptr, &count);
  if (!face) return std::nullopt;
  std::optional<std::string> name;
  FcChar8* family = nullptr;
  if (FcPatternGetString(face, FC_FAMILY, 0, &family) == FcResultMatch && family)
    name = reinterpret_cast<const char*>(family);
  FcPatternDestroy(face);
  return name;
}

bool FontconfigFontManager::isVariable(const std::filesystem::path& file) {
  FcFontSet* faces = FcFontSetCreate();
  if (!faces) return false;
  int count = 0;
  // Index -1 asks for every face and named instance in the file; the file counts as variable when
  // any of them has FC_VARIABLE set.
  FcFreeTypeQueryAll(bytes(file.string()), -1, nullptr, &count, faces);
  bool variable = false;
  for (int i = 0; i < faces->nfont && !variable; ++i) {
    FcBool v = FcFalse;
    variable = FcPatternGetBool(faces->fonts[i], FC_VARIABLE, 0, &v) == FcResultMatch && v;
  }
  FcFontSetDestroy(faces);
  return variable;
}

void FontconfigFontManager::registerFiles(const std::vector<std::filesystem::path>& files) {
  {
    std::lock_guard guard(lock_);
    for (const auto& file : files)
      if (FcConfigAppFontAddFile(config_, bytes(file.string()))) registered_.insert(file);
  }
  // The toolkit is told of every file passed, whether or not fontconfig took it.
  if (toolkit)
    for (const auto& file : files) toolkit(file, true);
}

void FontconfigFontManager::unregisterFiles(const std::vector<std::filesystem::path>& files) {
  bool changed = false;
  {
    std::lock_guard guard(lock_);
    for (const auto& file : files) changed |= registered_.erase(file) > 0;
    // Fontconfig forgets added fonts only all at once: clear them and add
    // back the ones that stay.
    if (changed) {
      // Clearing the application fonts also removes the families added by addFamiliesForBenchmark,
      // because only registered_ is added back.
      FcConfigAppFontClear(config_);
      for (const auto& file : registered_) FcConfigAppFontAddFile(config_, bytes(file.string()));
    }
  }
  if (toolkit)
    for (const auto& file : files) toolkit(file, false);
}

bool FontconfigFontManager::familyPresent(const std::string& family) {
  if (family.empty()) return false;
  std::lock_guard guard(lock_);
  FcPattern* asked = FcPatternCreate();
  if (!asked) return false;
  FcPatternAddString(asked, FC_FAMILY, bytes(family));
  // A regular upright face is asked for, which is the same face banglaFamilies prefers for a
  // family.
  FcPatternAddInteger(asked, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(asked, FC_SLANT, FC_SLANT_ROMAN);
  // Configuration substitutions come before defaults, the order fontconfig matching expects.
  FcConfigSubstitute(config_, asked, FcMatchPattern);
  FcDefaultSubstitute(asked);
  FcResult result = FcResultNoMatch;
  FcPattern* face = FcFontMatch(config_, asked, &result);
  FcPatternDestroy(asked);
  if (!face) return false;
  // Matching always answers with some face: only the family itself counts.
  bool same = false;
  FcChar8* name = nullptr;
  // A matched face may carry several family names; any exact, case-sensitive match counts, so a
  // differently capitalised name does not.
  for (int i = 0; !same && FcPatternGetString(face, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    same = family == reinterpret_cast<const char*>(name);
  const bool present = same && showsBangla(face);
  FcPatternDestroy(face);
  return present;
}

std::vector<std::string> FontconfigFontManager::banglaFamilies() {
  std::lock_guard guard(lock_);
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_SLANT, FC_WEIGHT, FC_CHARSET, nullptr);
  // The empty pattern matches every face, and the object set limits each result to the properties
  // read below.
  FcFontSet* faces = all && objects ? FcFontList(config_, all, objects) : nullptr;
  if (objects) FcObjectSetDestroy(objects);
  if (all) FcPatternDestroy(all);
  if (!faces) return {};
  // One listing of every face, then per family the face closest to the
  // regular upright one: a family counts when that face shows Bangla.
  struct Best {
    double distance;
    bool bangla;
  };
  std::map<std::string, Best> families;
  for (int i = 0; i < faces->nfont; ++i) {
    FcChar8* name = nullptr;
    // Only the first family name of a face is used, and names starting with a dot are left out.
    if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch || !name || name[0] == '.') continue;
    const double distance = distanceFromRegular(faces->fonts[i]);
    auto [it, inserted] = families.try_emplace(reinterpret_cast<const char*>(name), Best{distance, false});
    // A face replaces the kept one only when it is strictly closer, so on ties the first listed
    // face stays. Bangla coverage is taken from the kept face alone: a family whose bold face
    // shows Bangla but whose regular face does not is left out.
    if (!inserted && distance >= it->second.distance) continue;
    it->second = {distance, showsBangla(faces->fonts[i])};
  }
  FcFontSetDestroy(faces);
  // The map is ordered by name, so the result is sorted.
  std::vector<std::string> out;
  for (const auto& [name, best] : families)
    if (best.bangla) out.push_back(name);
  return out;
}

void FontconfigFontManager::addFamiliesForBenchmark(const std::filesystem::path& file, const std::string& prefix,
                                                    int count) {
  std::lock_guard guard(lock_);
  FcConfigAppFontAddFile(config_, bytes(file.string()));
  // Each duplicate is the file's first face with only its family replaced, and it goes straight
  // into the application set without a file of its own.
  FcFontSet* set = FcConfigGetFonts(config_, FcSetApplication);
  int n = 0;
  FcPattern* face = FcFreeTypeQuery(bytes(file.string()), 0, nullptr, &n);
  if (!set || !face) return;
  for (int i = 0; i < count; ++i) {
    FcPattern* copy = FcPatternDuplicate(face);
    FcPatternDel(copy, FC_FAMILY);
    FcPatternAddString(copy, FC_FAMILY, bytes(prefix + " " + std::to_string(i)));
    FcFontSetAdd(set, copy);
  }
  FcPatternDestroy(face);
}

std::vector<std::string> FontconfigFontManager::allFamiliesForBenchmark() {
  std::lock_guard guard(lock_);
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* faces = FcFontList(config_, all, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  // The set removes repeated names and sorts them.
  std::set<std::string> names;
  for (int i = 0; faces && i < faces->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(faces->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
      names.insert(reinterpret_cast<const char*>(name));
  }
  if (faces) FcFontSetDestroy(faces);
  return {names.begin(), names.end()};
}

}  // namespace zarvik::platform
