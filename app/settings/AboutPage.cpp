#include "AboutPage.h"

#include <filesystem>

namespace zarvik::app {

AboutModel::AboutModel(const PageServices& services, QObject* parent) : QObject(parent), services_(services) {}

void AboutModel::viewCredits() {
  std::error_code error;
  if (services_.creditsFile.empty() || !std::filesystem::is_regular_file(services_.creditsFile, error)) return;
  if (services_.openFile) services_.openFile(services_.creditsFile);
}

}  // namespace zarvik::app
