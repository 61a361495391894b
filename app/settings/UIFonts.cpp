/*
 * Loads font files into Qt's application font database: the bundled interface fonts once per
 * process, and user-installed files one at a time, keeping each file's font id so that removing a
 * file undoes exactly its own add.
 */
#include "UIFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <map>

namespace zarvik::app {

QStringList registerFontFolder(const QString& folder) {
  QStringList families;
  const QDir dir(folder);
  for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
    if (file.suffix() != QLatin1String("ttf")) continue;  // exact: ".TTF" and ".otf" stay out
    const int id = QFontDatabase::addApplicationFont(file.filePath());
    if (id < 0) continue;
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
      if (!families.contains(family)) families << family;
  }
  return families;
}

void registerUIFonts() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  registerFontFolder(QString::fromLatin1(uiFontsFolder));
  QFontDatabase::addApplicationFont(QString::fromLatin1(displayFontFile));
}

void registerWithToolkit(const std::filesystem::path& file, bool added) {
  static std::map<std::filesystem::path, int> ids;
  if (added) {
    // A path already in the map is not added again; a failed add is kept too, with its negative
    // id, so a later removal only drops the entry.
    if (!ids.count(file)) ids[file] = QFontDatabase::addApplicationFont(QString::fromStdString(file.string()));
  } else if (auto it = ids.find(file); it != ids.end()) {
    if (it->second >= 0) QFontDatabase::removeApplicationFont(it->second);
    ids.erase(it);
  }
}

}  // namespace zarvik::app
