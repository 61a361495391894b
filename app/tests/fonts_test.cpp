// The Bangla fonts: the shipped families, the launch-time pass, Install and
// Remove, and the statuses, over real font files and real fontconfig. Each
// test has a fontconfig of its own that knows only the fonts the test lays
// out as the desktop's, so what "the desktop has" is the test's choice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>

#include "FontLibrary.h"
#include "FontsPage.h"
#include "TempFolder.h"
#include "UserDefaults.h"
#include "linux/FontconfigFontManager.h"

namespace zarvik::app {
namespace {

namespace fs = std::filesystem;
using zarvik::testing::readFile;
using zarvik::testing::TempFolder;
using zarvik::testing::writeFile;
using Status = FontLibrary::Status;

const fs::path noto = "/usr/share/fonts/truetype/noto";
const fs::path sansRegular = noto / "NotoSansBengali-Regular.ttf";
const fs::path serifRegular = noto / "NotoSerifBengali-Regular.ttf";
const fs::path serifBold = noto / "NotoSerifBengali-Bold.ttf";
const fs::path garamond = "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf";

class Fonts : public ::testing::Test {
 protected:
  // The program ships Noto Serif Bengali (two files) and Noto Sans Bengali.
  Fonts() {
    for (const auto& f : {serifRegular, serifBold, sansRegular}) copy(f, shipped / f.filename());
  }
  static void copy(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
  // The desktop's fonts: these files and whatever lands in the user's folder.
  FontLibrary& open(std::vector<fs::path> desktop, const std::string& cacheDir = "") {
    for (const auto& f : desktop) copy(f, system / f.filename());
    fs::create_directories(system);
    const std::string config = "<fontconfig><dir>" + system.string() + "</dir><dir>" + user.string() +
                               "</dir><cachedir>" + (cacheDir.empty() ? (tmp / "cache").string() : cacheDir) +
                               "</cachedir></fontconfig>";
    library.reset();
    fonts = std::make_unique<platform::FontconfigFontManager>(config);
    library = std::make_unique<FontLibrary>(FontLibrary::Context{shipped, user, &defaults, fonts.get()});
    return *library;
  }
  void settle() {
    library->settle();
    QCoreApplication::processEvents();
  }
  std::vector<std::string> list(const char* key) {
    return defaults.stringArrayForKey(key).value_or(std::vector<std::string>{});
  }
  Status status(const std::string& family) { return library->statuses().at(family); }
  const FontLibrary::Family& family(const std::string& name) { return *library->family(name); }

  TempFolder tmp;
  fs::path shipped = tmp / "shipped";
  fs::path system = tmp / "system";
  fs::path user = tmp / "share/fonts";
  platform::MemoryUserDefaults defaults;
  std::unique_ptr<platform::FontconfigFontManager> fonts;
  std::unique_ptr<FontLibrary> library;
};

TEST_F(Fonts, ShippedFilesMakeFamiliesByNameInCodePointOrder) {
  writeFile(shipped / "Broken.TTF", "not a font at all");
  writeFile(shipped / "bangla.Otf", "no font either");
  writeFile(shipped / "Skipped.ttc", "x");
  writeFile(shipped / "Skipped.woff", "x");
  writeFile(shipped / "README.txt", "x");
  writeFile(shipped / "NoExtension", "x");
  auto& l = open({});
  std::vector<std::string> names;
  for (const auto& f : l.families()) names.push_back(f.name);
  // Upper case before lower case; files that are no fonts go by their names.
  EXPECT_EQ(names, (std::vector<std::string>{"Broken", "Noto Sans Bengali", "Noto Serif Bengali", "bangla"}));
  EXPECT_EQ(family("Broken").licence, "Open licence");
  EXPECT_EQ(family("Broken").about, "");
  EXPECT_EQ(family("Noto Sans Bengali").about, "Google's clean, modern font. Great for documents and the web.");
  EXPECT_EQ(family("Noto Serif Bengali").licence, "Open licence");
  EXPECT_EQ(family("Noto Serif Bengali").styleLabel, "2 styles");
  EXPECT_EQ(family("Noto Sans Bengali").styleLabel, "1 style");
  EXPECT_EQ(family("Noto Serif Bengali").files,
            (std::vector<fs::path>{shipped / "NotoSerifBengali-Bold.ttf", shipped / "NotoSerifBengali-Regular.ttf"}));
  // Nothing is worked out before the first pass.
  EXPECT_TRUE(l.statuses().empty());
  EXPECT_TRUE(l.otherFamilies().empty());

  l.saveInstalled({"b.ttf", "A.ttf", "a.ttf"});
  EXPECT_EQ(list(FontLibrary::installedKey), (std::vector<std::string>{"A.ttf", "a.ttf", "b.ttf"}));
  l.saveRemoved({});
  ASSERT_TRUE(defaults.object(FontLibrary::removedKey).has_value());
  EXPECT_TRUE(defaults.object(FontLibrary::removedKey)->empty());
}

TEST_F(Fonts, LaunchInstallsWhatTheDesktopLacksAndListsOtherBanglaFonts) {
  // The desktop has Noto Sans Bengali already and a font without Bangla.
  auto& l = open({sansRegular, garamond});
  l.refresh();
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::installedByZarvik);
  EXPECT_EQ(status("Noto Sans Bengali"), Status::alreadyOnMac);
  EXPECT_EQ(readFile(user / "NotoSerifBengali-Bold.ttf"), readFile(serifBold));
  EXPECT_FALSE(fs::exists(user / "NotoSansBengali-Regular.ttf"));
  EXPECT_EQ(list(FontLibrary::installedKey),
            (std::vector<std::string>{"NotoSerifBengali-Bold.ttf", "NotoSerifBengali-Regular.ttf"}));
  // Registered for this process at once.
  EXPECT_TRUE(fonts->familyPresent("Noto Serif Bengali"));
  // Our own families and fonts that cannot show Bangla are not "other".
  EXPECT_TRUE(l.otherFamilies().empty());

  // Remove, then a new launch: the removed family stays removed.
  l.removeFontFamily(family("Noto Serif Bengali"));
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::removed);
  EXPECT_FALSE(fs::exists(user / "NotoSerifBengali-Bold.ttf"));
  EXPECT_TRUE(list(FontLibrary::installedKey).empty());
  EXPECT_EQ(list(FontLibrary::removedKey), (std::vector<std::string>{"Noto Serif Bengali"}));
  EXPECT_FALSE(fonts->familyPresent("Noto Serif Bengali"));
  open({});
  library->refresh();
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::removed);
  EXPECT_FALSE(fs::exists(user / "NotoSerifBengali-Bold.ttf"));

  // Install brings it back and takes it off the removed list.
  library->install(family("Noto Serif Bengali"));
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::installedByZarvik);
  EXPECT_TRUE(list(FontLibrary::removedKey).empty());
  EXPECT_TRUE(library->message().empty());
}

TEST_F(Fonts, OtherBanglaFamiliesOfTheDesktopAreListedSorted) {
  fs::remove(shipped / "NotoSansBengali-Regular.ttf");
  auto& l = open({sansRegular, garamond});
  l.refreshStatuses();
  settle();
  EXPECT_EQ(l.otherFamilies(), (std::vector<std::string>{"Noto Sans Bengali"}));
  EXPECT_EQ(status("Noto Serif Bengali"), Status::alreadyOnMac);  // not installed, not removed
}

TEST_F(Fonts, AUsersOwnFileUnderOurNameIsNeverAdoptedReplacedOrDeleted) {
  // Same size, other bytes: a font of the user's that happens to share the name.
  std::string mine = readFile(serifRegular);
  mine[mine.size() / 2] ^= 0x55;
  writeFile(user / "NotoSerifBengali-Regular.ttf", mine);
  auto& l = open({});
  l.refresh();
  settle();
  // The desktop reads the family from the user's file: nothing of it is
  // installed or listed, the file stays as it is.
  EXPECT_EQ(readFile(user / "NotoSerifBengali-Regular.ttf"), mine);
  EXPECT_EQ(list(FontLibrary::installedKey), (std::vector<std::string>{"NotoSansBengali-Regular.ttf"}));
  EXPECT_EQ(status("Noto Serif Bengali"), Status::alreadyOnMac);
  // Installing it anyway puts in the other file only, and says why.
  l.install(family("Noto Serif Bengali"));
  settle();
  EXPECT_NE(l.message().find("A different file named NotoSerifBengali-Regular.ttf"), std::string::npos) << l.message();
  EXPECT_EQ(readFile(user / "NotoSerifBengali-Regular.ttf"), mine);
  EXPECT_EQ(status("Noto Serif Bengali"), Status::partlyInstalled);
  l.removeFontFamily(family("Noto Serif Bengali"));
  settle();
  EXPECT_EQ(readFile(user / "NotoSerifBengali-Regular.ttf"), mine);
  EXPECT_FALSE(fs::exists(user / "NotoSerifBengali-Bold.ttf"));
  EXPECT_EQ(list(FontLibrary::installedKey), (std::vector<std::string>{"NotoSansBengali-Regular.ttf"}));

  // A listed file the user later replaced with their own is left and unlisted.
  writeFile(user / "NotoSansBengali-Regular.ttf", "my own font");
  l.removeFontFamily(family("Noto Sans Bengali"));
  settle();
  EXPECT_EQ(readFile(user / "NotoSansBengali-Regular.ttf"), "my own font");
  EXPECT_TRUE(list(FontLibrary::installedKey).empty());
}

TEST_F(Fonts, OurFilesAlreadyInPlaceAreAdoptedAndAPartlyInstalledFamilyIsRepaired) {
  copy(serifRegular, user / "NotoSerifBengali-Regular.ttf");
  copy(serifBold, user / "NotoSerifBengali-Bold.ttf");
  // The desktop sees them in the user's folder: nothing is copied, both are ours.
  auto& l = open({sansRegular});
  l.refresh();
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::installedByZarvik);

  // The user deletes one by hand: Install puts it back.
  fs::remove(user / "NotoSerifBengali-Bold.ttf");
  l.refreshStatuses();
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::partlyInstalled);
  FontsPage page({&l, {}, {}, user.string()});
  const auto row = page.rows()[1].toMap();
  EXPECT_EQ(row["name"].toString(), "Noto Serif Bengali");
  EXPECT_EQ(row["status"].toString(), "partial");
  page.install("Noto Serif Bengali");
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::installedByZarvik);
  EXPECT_EQ(page.countLine(), "1 font installed by Zarvik");

  // Every file deleted by hand: no longer ours, and not installed again at launch.
  fs::remove(user / "NotoSerifBengali-Bold.ttf");
  fs::remove(user / "NotoSerifBengali-Regular.ttf");
  open({sansRegular});
  library->refresh();
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::alreadyOnMac);
  EXPECT_FALSE(fs::exists(user / "NotoSerifBengali-Bold.ttf"));
}

TEST_F(Fonts, AFontsFolderThatCannotBeWrittenSaysSoAndListsNothing) {
  // A file where the folder should be: nothing can go in, even for root.
  writeFile(tmp / "share/fonts", "in the way");
  auto& l = open({});
  l.install(family("Noto Serif Bengali"));
  settle();
  EXPECT_NE(l.message().find("can't be written"), std::string::npos) << l.message();
  EXPECT_TRUE(list(FontLibrary::installedKey).empty());
  EXPECT_EQ(status("Noto Serif Bengali"), Status::alreadyOnMac);
  EXPECT_EQ(readFile(tmp / "share/fonts"), "in the way");
}

TEST_F(Fonts, DamagedFilesAndAMissingCacheChangeNothingForTheRest) {
  // A damaged font among the user's, and a cache folder that cannot exist.
  writeFile(user / "Damaged.ttf", std::string(4096, '\x7f'));
  writeFile(tmp / "cache-is-a-file", "x");
  auto& l = open({sansRegular}, (tmp / "cache-is-a-file/cache").string());
  l.refresh();
  settle();
  EXPECT_EQ(status("Noto Serif Bengali"), Status::installedByZarvik);
  EXPECT_EQ(status("Noto Sans Bengali"), Status::alreadyOnMac);
  l.removeFontFamily(family("Noto Serif Bengali"));
  settle();
  EXPECT_EQ(readFile(user / "Damaged.ttf"), std::string(4096, '\x7f'));
}

TEST(FontOrder, ComposedCodePoints) {
  EXPECT_TRUE(codePointLess("Z", "a"));
  EXPECT_TRUE(codePointLess("Tiro Bangla", "bangla"));
  EXPECT_FALSE(codePointLess("e\u0301", "\u00e9"));  // the same text once composed
  EXPECT_FALSE(codePointLess("\u00e9", "e\u0301"));
  EXPECT_TRUE(codePointLess("Noto", "Noto Sans"));
}

}  // namespace
}  // namespace zarvik::app

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
