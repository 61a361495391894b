/*
 * Turns the font library's families, statuses, other families and message into the values the
 * fonts page binds to, and passes the page's buttons to the library. The library does the work and
 * announces each result through its changed signal, which is relayed here. Without a library the
 * lists are empty and Install, Remove and appear do nothing.
 */
#include "FontsPage.h"

#include <filesystem>

#include "FontLibrary.h"
#include "PageModels.h"

namespace zarvik::app {

namespace {

// alreadyOnMac and any value outside the enum fall through to "already".
const char* statusName(FontLibrary::Status s) {
  switch (s) {
    case FontLibrary::Status::installedByZarvik: return "installed";
    case FontLibrary::Status::removed: return "removed";
    case FontLibrary::Status::partlyInstalled: return "partial";
    case FontLibrary::Status::alreadyOnMac: break;
  }
  return "already";
}

}  // namespace

FontsPage::FontsPage(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {
  // Relayed as this page's changed, which every property except fontsFolder notifies on.
  if (context_.library) connect(context_.library, &FontLibrary::changed, this, &FontsPage::changed);
}

// Uses the shared library only when setUp has run, so the page never builds an empty one.
FontsPage::FontsPage(const PageServices& s)
    : FontsPage(Context{FontLibrary::sharedExists() ? &FontLibrary::shared() : nullptr, s.openUrl, s.openFile,
                        s.fontsFolder}) {}

QVariantList FontsPage::rows() const {
  QVariantList out;
  if (!context_.library) return out;
  const auto& families = context_.library->families();
  const auto& statuses = context_.library->statuses();
  for (size_t i = 0; i < families.size(); ++i) {
    const auto& f = families[i];
    // A family with no status yet, as before the first pass finishes, shows as "already"; last is
    // true only on the final row.
    const auto status = statuses.find(f.name);
    out.push_back(QVariantMap{
        {"name", QString::fromStdString(f.name)},
        {"about", QString::fromStdString(f.about)},
        {"licence", QString::fromStdString(f.licence)},
        {"styleLabel", QString::fromStdString(f.styleLabel)},
        {"status", statusName(status == statuses.end() ? FontLibrary::Status::alreadyOnMac : status->second)},
        {"last", i + 1 == families.size()}});
  }
  return out;
}

QString FontsPage::countLine() const {
  int n = 0;
  if (context_.library)
    for (const auto& [name, status] : context_.library->statuses())
      if (status == FontLibrary::Status::installedByZarvik) ++n;
  // Counts fully installed families only, leaving out partly installed ones; 1 gives the singular
  // line, while 0 and 2 give the plural.
  return n == 1 ? QStringLiteral("1 font installed by Zarvik") : QString::number(n) + " fonts installed by Zarvik";
}

QStringList FontsPage::otherFamilies() const {
  QStringList out;
  if (context_.library)
    for (const auto& name : context_.library->otherFamilies()) out << QString::fromStdString(name);
  return out;
}

QString FontsPage::message() const {
  return context_.library ? QString::fromStdString(context_.library->message()) : QString();
}

void FontsPage::appear() {
  if (context_.library) context_.library->refreshStatuses();
}

void FontsPage::install(const QString& name) {
  if (!context_.library) return;
  // A copy: the operation republishes the library.
  if (const auto* f = context_.library->family(name.toStdString())) context_.library->install(FontLibrary::Family(*f));
}

void FontsPage::remove(const QString& name) {
  if (!context_.library) return;
  // Copied for the same reason as in install.
  if (const auto* f = context_.library->family(name.toStdString()))
    context_.library->removeFontFamily(FontLibrary::Family(*f));
}

void FontsPage::browse() {
  if (context_.openUrl) context_.openUrl(catalogueAddress);
}

void FontsPage::openFolder() {
  // The folder is made first so the opener has something to show; a failure to make it is not
  // reported.
  if (context_.fontsFolder.empty() || !context_.openFile) return;
  std::error_code error;
  std::filesystem::create_directories(context_.fontsFolder, error);
  context_.openFile(context_.fontsFolder);
}

}  // namespace zarvik::app
