/*
 * AboutModel answers the version from its services and opens the credits or a source's licence
 * file through services.openFile, only when that path names an existing regular file.
 */
#include "AboutPage.h"

#include <filesystem>

namespace zarvik::app {

AboutModel::AboutModel(const PageServices& services, QObject* parent) : QObject(parent), services_(services) {}

namespace {

void openIfPresent(const PageServices& services, const std::string& file) {
  std::error_code error;
  // The error_code form keeps a filesystem failure from throwing; it simply reads as no file and
  // skips the open.
  if (file.empty() || !std::filesystem::is_regular_file(file, error)) return;
  if (services.openFile) services.openFile(file);
}

}  // namespace

void AboutModel::viewCredits() { openIfPresent(services_, services_.creditsFile); }

void AboutModel::openSource(const QString& source) {
  if (source == QLatin1String("rules")) openIfPresent(services_, services_.rulesLicenceFile);
  else if (source == QLatin1String("wordLists")) openIfPresent(services_, services_.wordListSourcesFile);
}

}  // namespace zarvik::app
