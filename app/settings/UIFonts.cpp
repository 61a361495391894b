#include "UIFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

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

}  // namespace zarvik::app
