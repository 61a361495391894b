/*
 * Finds the shipped font files, groups them into families, and copies, registers or deletes them
 * in the user's fonts folder. Two name lists are kept in user defaults: the file names the program
 * placed and the families the user removed. Install and removal read both lists, change the files,
 * write the lists back, set the message and then request a status pass. That pass works from
 * copies taken when it is requested, and its result replaces the statuses and other families.
 * Names are ordered by their NFC forms.
 */
#include "FontLibrary.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <QCoreApplication>
#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>

#include "FontManager.h"
#include "Files.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace fs = std::filesystem;

namespace {

// Composes text to NFC with ICU, so a letter written as a base plus a combining mark and the same
// letter precomposed become the same bytes; if ICU reports a failure at either step, the text
// comes back unchanged.
std::string nfc(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return text;
  const icu::UnicodeString composed = normalizer->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  std::string out;
  composed.toUTF8String(out);
  return out;
}

// The unsigned char cast keeps every byte a valid argument to tolower; used on extensions, so
// ".TTF" becomes ".ttf".
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Whether the two files hold the same bytes; false when either cannot be read.
bool sameFile(const fs::path& a, const fs::path& b) {
  // Sizes are compared first, so files of different lengths are never read whole.
  std::error_code e1, e2;
  const auto sa = fs::file_size(a, e1), sb = fs::file_size(b, e2);
  if (e1 || e2 || sa != sb) return false;
  const auto ra = platform::files::read(a), rb = platform::files::read(b);
  return ra.status == platform::files::ReadStatus::ok && rb.status == platform::files::ReadStatus::ok &&
         ra.bytes == rb.bytes;
}

// The cheap half of sameFile: equal sizes only, with no bytes read, as the status pass uses it; a
// size that can't be read on either side counts as different.
bool sameSize(const fs::path& a, const fs::path& b) {
  std::error_code e1, e2;
  const auto sa = fs::file_size(a, e1), sb = fs::file_size(b, e2);
  return !e1 && !e2 && sa == sb;
}

// An error while checking counts as absent.
bool isThere(const fs::path& p) {
  std::error_code error;
  return fs::exists(p, error);
}

// No defaults object or no stored array gives an empty set; a name repeated in the stored array
// becomes one entry.
std::set<std::string> readList(const platform::UserDefaults* defaults, const char* key) {
  if (!defaults) return {};
  const auto list = defaults->stringArrayForKey(key);
  return list ? std::set<std::string>(list->begin(), list->end()) : std::set<std::string>{};
}

// The set's byte order is replaced by NFC code point order before storing; nothing is written
// without a defaults object.
void writeList(platform::UserDefaults* defaults, const char* key, const std::set<std::string>& names) {
  if (!defaults) return;
  std::vector<std::string> sorted(names.begin(), names.end());
  std::stable_sort(sorted.begin(), sorted.end(), codePointLess);
  defaults->set(key, sorted);
}

// Stored by setUp and read by shared() only on its first call.
std::unique_ptr<FontLibrary::Context> sharedContext;

}  // namespace

// Both sides are composed on every comparison, so two spellings with the same NFC form compare
// equal, neither less than the other.
bool codePointLess(const std::string& a, const std::string& b) {
  // UTF-8 byte order is code point order.
  return nfc(a) < nfc(b);
}

// loadFamilies looks a family up here by its NFC name; a family not listed keeps the defaults it
// was given there.
const std::map<std::string, FontLibrary::CatalogueEntry>& FontLibrary::catalogue() {
  static const std::map<std::string, CatalogueEntry> entries = {
      {"Baloo Da 2", {"Rounded and playful. Good for headings and posters.", "SIL Open Font License"}},
      {"Hind Siliguri", {"Friendly and very readable on screens.", "SIL Open Font License"}},
      {"Kalpurush", {"The classic Zidi font many Bangla readers know.", "SIL Open Font License"}},
      {"Noto Sans Bengali", {"Google's clean, modern font. Great for documents and the web.", "SIL Open Font License"}},
      {"Siyam Rupali", {"Another Zidi classic, light and clear.", "GPL with font exception"}},
      {"Tiro Bangla", {"Traditional book style, with italics.", "SIL Open Font License"}},
  };
  return entries;
}

void FontLibrary::setUp(Context context) { sharedContext = std::make_unique<Context>(std::move(context)); }

FontLibrary& FontLibrary::shared() {
  // Built once, from the stored context or, when setUp has not run, from an empty Context, which
  // gives no families and no folders.
  static FontLibrary* library = new FontLibrary(sharedContext ? *sharedContext : Context{});
  return *library;
}

bool FontLibrary::sharedExists() { return sharedContext != nullptr; }

FontLibrary::FontLibrary(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)), pass_(this, "com.tovarin.zarvik.fonts", false) {
  // Families are read only here, so pointers returned by family() stay valid while the object
  // lives.
  families_ = loadFamilies(context_.resourceFolder, context_.fonts);
}

FontLibrary::~FontLibrary() = default;

std::vector<FontLibrary::Family> FontLibrary::loadFamilies(const fs::path& folder, platform::FontManager* fonts) {
  if (folder.empty()) return {};
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return {};
  std::map<std::string, std::vector<fs::path>> groups;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    const fs::path file = it->path();
    // Extensions are matched lower-cased, so "Font.TTF" counts too.
    const std::string extension = lower(file.extension().string());
    if (extension != ".ttf" && extension != ".otf") continue;
    std::optional<std::string> name = fonts ? fonts->familyName(file) : std::nullopt;
    // Without a font manager, or when it gives no name, the stem names the family:
    // "Sample-Bold.ttf" becomes a family "Sample-Bold" of its own.
    if (!name || name->empty()) name = file.stem().string();
    groups[*name].push_back(file);
  }
  std::vector<Family> out;
  for (auto& [name, files] : groups) {
    std::stable_sort(files.begin(), files.end(),
                     [](const fs::path& a, const fs::path& b) { return codePointLess(a.string(), b.string()); });
    Family family{name, files, "", "Open licence", ""};
    if (auto entry = catalogue().find(nfc(name)); entry != catalogue().end()) {
      family.about = entry->second.about;
      family.licence = entry->second.licence;
    }
    // One variable file makes the label "All weights"; otherwise the files are counted: 1 gives "1
    // style", 3 give "3 styles".
    const bool variable =
        fonts && std::any_of(files.begin(), files.end(), [fonts](const fs::path& f) { return fonts->isVariable(f); });
    family.styleLabel = variable            ? "All weights"
                        : files.size() == 1 ? "1 style"
                                            : std::to_string(files.size()) + " styles";
    out.push_back(std::move(family));
  }
  // The map grouped names in raw byte order; this re-sorts them in NFC order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Family& a, const Family& b) { return codePointLess(a.name, b.name); });
  return out;
}

const FontLibrary::Family* FontLibrary::family(const std::string& name) const {
  for (const auto& f : families_)
    if (f.name == name) return &f;
  return nullptr;
}

std::set<std::string> FontLibrary::installedFiles() const { return readList(context_.defaults, installedKey); }
std::set<std::string> FontLibrary::removedFamilies() const { return readList(context_.defaults, removedKey); }
void FontLibrary::saveInstalled(const std::set<std::string>& names) {
  writeList(context_.defaults, installedKey, names);
}
void FontLibrary::saveRemoved(const std::set<std::string>& names) { writeList(context_.defaults, removedKey, names); }

// Files go straight into the fonts folder under their file names; an empty path means there is no
// folder.
fs::path FontLibrary::userFontURL(const fs::path& source) const {
  return context_.userFontsFolder.empty() ? fs::path() : context_.userFontsFolder / source.filename();
}

// Emits changed only when the text differs.
void FontLibrary::setMessage(std::string message) {
  if (message == message_) return;
  message_ = std::move(message);
  emit changed();
}

FontLibrary::InstallOutcome FontLibrary::installFontFamily(const Family& family) {
  InstallOutcome outcome;
  const fs::path& folder = context_.userFontsFolder;
  // Without a folder, only a family with no files counts as complete.
  if (folder.empty()) {
    outcome.complete = family.files.empty();
    if (!outcome.complete) outcome.problem = "There is no home folder to install fonts into.";
    return outcome;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  std::vector<fs::path> inPlace;
  for (const auto& source : family.files) {
    const fs::path target = userFontURL(source);
    // A file already at the target is never overwritten: identical bytes adopt it as placed,
    // without copying.
    if (isThere(target)) {
      // Another file under our name is the user's: it stays as it is.
      if (sameFile(source, target)) {
        inPlace.push_back(target);
        outcome.placed.push_back(source.filename().string());
      } else {
        outcome.complete = false;
        // Only the first problem is kept; later failures only clear complete.
        if (outcome.problem.empty())
          outcome.problem = "A different file named " + source.filename().string() + " is already in " +
                            folder.string() + "; it was left as it is.";
      }
      continue;
    }
    const auto bytes = platform::files::read(source);
    if (bytes.status == platform::files::ReadStatus::ok && platform::files::writeAtomically(target, bytes.bytes)) {
      inPlace.push_back(target);
      outcome.placed.push_back(source.filename().string());
    } else {
      outcome.complete = false;
      // The read status tells which side failed: the shipped copy or the folder.
      if (outcome.problem.empty())
        outcome.problem = bytes.status != platform::files::ReadStatus::ok
                              ? "The program's copy of " + source.filename().string() + " can't be read."
                              : "Couldn't copy " + source.filename().string() + " into " + folder.string() +
                                    ": the folder can't be written.";
    }
  }
  // Every file in place and ours, adopted ones included, is registered in one call.
  if (context_.fonts) context_.fonts->registerFiles(inPlace);
  return outcome;
}

// The removed mark is cleared first and stays cleared even when copying fails, so refresh at a
// later launch may try the family again.
void FontLibrary::install(const Family& family) {
  auto removed = removedFamilies();
  removed.erase(family.name);
  saveRemoved(removed);
  const InstallOutcome outcome = installFontFamily(family);
  auto installed = installedFiles();
  // Placed names are only ever added here, so names listed earlier stay listed.
  installed.insert(outcome.placed.begin(), outcome.placed.end());
  saveInstalled(installed);
  setMessage(outcome.complete ? std::string() : "Couldn't install " + family.name + ". " + outcome.problem);
  refreshStatuses();
}

void FontLibrary::removeFontFamily(const Family& family) {
  auto installed = installedFiles();
  std::vector<fs::path> ours;
  for (const auto& source : family.files) {
    const std::string name = source.filename().string();
    // Only files listed as placed by this program can be deleted.
    if (!installed.count(name)) continue;
    const fs::path target = userFontURL(source);
    if (!target.empty() && isThere(target) && sameFile(source, target)) ours.push_back(target);
    else installed.erase(name);  // gone, or no longer the file we put there
  }
  if (context_.fonts) context_.fonts->unregisterFiles(ours);
  std::string problem;
  for (const auto& target : ours) {
    std::error_code error;
    // A file that could not be deleted stays listed, so a later removal tries it again; only the
    // first failure is reported.
    if (fs::remove(target, error) && !error) {
      installed.erase(target.filename().string());
    } else if (problem.empty()) {
      problem = "Couldn't delete " + target.string() + (error ? ": " + error.message() + "." : ".");
    }
  }
  saveInstalled(installed);
  auto removed = removedFamilies();
  // The family is marked removed even when some deletions failed, so refresh does not install it
  // again.
  removed.insert(family.name);
  saveRemoved(removed);
  setMessage(problem.empty() ? std::string() : "Couldn't remove " + family.name + " completely. " + problem);
  refreshStatuses();
}

void FontLibrary::refresh() {
  // Which families the desktop offers before anything is installed.
  std::map<std::string, bool> present;
  for (const auto& f : families_) present[f.name] = context_.fonts && context_.fonts->familyPresent(f.name);
  auto working = installedFiles();
  const auto removed = removedFamilies();
  for (const auto& family : families_) {
    for (const auto& source : family.files) {
      const fs::path target = userFontURL(source);
      // Adoption: an identical file already in the folder is listed even if this program never
      // recorded it.
      if (!target.empty() && isThere(target) && sameFile(source, target)) working.insert(source.filename().string());
    }
    const bool ours = std::any_of(family.files.begin(), family.files.end(),
                                  [&](const fs::path& f) { return working.count(f.filename().string()) > 0; });
    // A family with any listed file is skipped, which leaves a partly installed family for the
    // Install button to repair; so is one the user removed or the desktop already had.
    if (ours || removed.count(family.name) || present[family.name]) continue;
    const InstallOutcome outcome = installFontFamily(family);
    working.insert(outcome.placed.begin(), outcome.placed.end());
  }
  saveInstalled(working);
  refreshStatuses();
}

// Reads only its arguments, the targets' sizes and the font manager, none of this object's
// members; a listed file counts as ours when the target has the same size.
FontLibrary::Pass FontLibrary::statusPass(const std::vector<Family>& families, const std::set<std::string>& installed,
                                          const std::set<std::string>& removed, const fs::path& userFolder,
                                          platform::FontManager* fonts) {
  Pass pass;
  std::set<std::string> names;
  for (const auto& family : families) {
    names.insert(family.name);
    size_t ours = 0;
    for (const auto& source : family.files) {
      const fs::path target = userFolder.empty() ? fs::path() : userFolder / source.filename();
      if (installed.count(source.filename().string()) && !target.empty() && sameSize(source, target)) ++ours;
    }
    // With 3 files, 3 of ours give installed and 1 gives partial; 0 gives removed if the user
    // removed the family and already otherwise. A family with no files has 0 of 0 and counts as
    // installed.
    Status status = Status::alreadyOnMac;
    if (ours == family.files.size()) status = Status::installedByZarvik;
    else if (ours > 0) status = Status::partlyInstalled;
    else if (removed.count(family.name)) status = Status::removed;
    pass.statuses[family.name] = status;
  }
  if (fonts) {
    // Each name composed once: the desktop may have thousands.
    std::vector<std::pair<std::string, std::string>> keyed;
    // Desktop Bangla families that the program ships are left out; the rest are ordered by their
    // composed forms, and equal forms keep the manager's order.
    for (auto& name : fonts->banglaFamilies())
      if (!names.count(name)) keyed.emplace_back(nfc(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, name] : keyed) pass.others.push_back(std::move(name));
  }
  return pass;
}

void FontLibrary::refreshStatuses() {
  // The captures copy the families, both lists, the folder and the manager pointer now, on the
  // calling thread, so the pass reads no state of this object while it runs.
  pass_.request([families = families_, installed = installedFiles(), removed = removedFamilies(),
                 folder = context_.userFontsFolder, fonts = context_.fonts, this]() -> std::function<void()> {
    Pass pass = statusPass(families, installed, removed, folder, fonts);
    // The pass hands back a closure, which replaces both results together and then emits changed.
    return [this, pass = std::move(pass)]() mutable {
      statuses_ = std::move(pass.statuses);
      otherFamilies_ = std::move(pass.others);
      emit changed();
    };
  });
}

// Waits for the pass, then delivers any events already posted to this object before settle
// returns.
void FontLibrary::settle() {
  pass_.drain();
  QCoreApplication::sendPostedEvents(this);
}

}  // namespace zarvik::app
