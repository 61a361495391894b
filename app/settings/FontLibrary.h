// The Bangla font families shipped with the program: which there are, which
// of them the program put into the user's fonts folder, installing and
// removing them, and the other Bangla fonts the desktop offers. One per
// process; the Bangla fonts page and the launch read the same object.
//
// A file in the user's fonts folder counts as ours only while it is the very
// file we ship (same bytes), so a font of the user's that happens to carry
// the same file name is never adopted, replaced or deleted.
#pragma once

#include <QObject>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LatestOnly.h"

namespace zarvik::platform {
class FontManager;
class UserDefaults;
}  // namespace zarvik::platform

namespace zarvik::app {

// Texts sorted by the code points of their composed (NFC) forms: no locale,
// no case folding.
bool codePointLess(const std::string& a, const std::string& b);

class FontLibrary : public QObject {
  Q_OBJECT
 public:
  struct Family {
    std::string name;
    std::vector<std::filesystem::path> files;  // by path
    std::string about;
    std::string licence;
    std::string styleLabel;  // "All weights", "1 style", "3 styles"
    bool operator==(const Family&) const = default;
  };
  enum class Status { installedByZarvik, alreadyOnMac, removed, partlyInstalled };

  struct Context {
    std::filesystem::path resourceFolder;   // the shipped font files; empty: none
    std::filesystem::path userFontsFolder;  // empty: the user has none
    platform::UserDefaults* defaults = nullptr;
    platform::FontManager* fonts = nullptr;
  };

  struct CatalogueEntry {
    std::string about;
    std::string licence;
  };
  static const std::map<std::string, CatalogueEntry>& catalogue();
  static constexpr const char* installedKey = "fontsInstalledByZarvik";
  static constexpr const char* removedKey = "fontsRemovedByUser";

  // The process-wide library; `setUp` must come first.
  static void setUp(Context context);
  static FontLibrary& shared();
  static bool sharedExists();

  explicit FontLibrary(Context context, QObject* parent = nullptr);
  ~FontLibrary() override;

  // The families of the shipped files (".ttf" and ".otf" in any case), by
  // name; a file that is no font is a family named after the file.
  static std::vector<Family> loadFamilies(const std::filesystem::path& folder, platform::FontManager* fonts);

  const std::vector<Family>& families() const { return families_; }
  const std::map<std::string, Status>& statuses() const { return statuses_; }
  const std::vector<std::string>& otherFamilies() const { return otherFamilies_; }
  // Why the last install or removal did not finish; empty when it did.
  const std::string& message() const { return message_; }
  const Family* family(const std::string& name) const;

  std::set<std::string> installedFiles() const;
  std::set<std::string> removedFamilies() const;
  void saveInstalled(const std::set<std::string>& names);
  void saveRemoved(const std::set<std::string>& names);
  std::filesystem::path userFontURL(const std::filesystem::path& source) const;

  struct InstallOutcome {
    bool complete = true;             // every file is in place and ours
    std::vector<std::string> placed;  // file names now in place and ours
    std::string problem;              // the first thing that went wrong
  };
  // Copies the family's files that are missing, registers what is in place
  // and ours for this process. Lists nothing.
  InstallOutcome installFontFamily(const Family& family);
  // The Install button: also repairs a partly installed family.
  void install(const Family& family);
  // The Remove button: deletes only our own files.
  void removeFontFamily(const Family& family);
  // At launch: adopts our files already in place and installs the families
  // the desktop lacks and the user has not removed.
  void refresh();
  // Works the statuses and the other families out again, off the window's
  // thread; `changed` follows on this object's thread.
  void refreshStatuses();
  // Waits for a running status pass and hands it over (tests).
  void settle();

  // The status pass itself, on any thread.
  struct Pass {
    std::map<std::string, Status> statuses;
    std::vector<std::string> others;
  };
  static Pass statusPass(const std::vector<Family>& families, const std::set<std::string>& installed,
                         const std::set<std::string>& removed, const std::filesystem::path& userFolder,
                         platform::FontManager* fonts);

 signals:
  void changed();

 private:
  void setMessage(std::string message);

  Context context_;
  std::vector<Family> families_;
  std::map<std::string, Status> statuses_;
  std::vector<std::string> otherFamilies_;
  std::string message_;
  LatestOnly pass_;
};

}  // namespace zarvik::app
