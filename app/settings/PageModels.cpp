/*
 * Maps a page's raw name to a function that builds that page's model from the shared services. The
 * table is built once, on first use, as a function-local static. makePageModel looks the name up
 * and calls the matching factory, so each call makes a new object that the caller owns. Each
 * factory passes its model only the services that model takes.
 */
#include "PageModels.h"

#include <map>

#include "AboutPage.h"
#include "AppearancePage.h"
#include "ConverterPage.h"
#include "DictationPage.h"
#include "DictionaryPage.h"
#include "FontsPage.h"
#include "GuidePage.h"
#include "HistoryPage.h"
#include "HomePage.h"
#include "InsightsPage.h"
#include "KeyboardLayout.h"
#include "KeyboardPage.h"
#include "LayoutsPage.h"
#include "ShareSheetModel.h"
#include "SpellPage.h"

namespace zarvik::app {

namespace {

using Factory = std::function<QObject*(const PageServices&)>;

// One line per page that has a model of its own, by the page's raw name.
const std::map<QString, Factory>& factories() {
  // Built on the first lookup and reused by every later call; std::map keeps the names sorted, so
  // lookups are by exact, case-sensitive name.
  static const std::map<QString, Factory> table = {
      {"home", [](const PageServices& s) -> QObject* { return new HomeModel(s); }},
      {"guide", [](const PageServices& s) -> QObject* { return new GuideModel(s); }},
      {"about", [](const PageServices& s) -> QObject* { return new AboutModel(s); }},
      {"keyboard", [](const PageServices& s) -> QObject* { return new KeyboardPage(s.settings, s.engine); }},
      {"layouts",
       [](const PageServices& s) -> QObject* {
         // The full list of keyboard layouts is read when the model is made, not when the page
         // later asks.
         return new LayoutsPage(s.settings, KeyboardLayout::all(), s.showOnscreenKeyboard);
       }},
      {"appearance", [](const PageServices& s) -> QObject* { return new AppearancePage(s.settings, s.engine); }},
      {"converter",
       [](const PageServices&) -> QObject* { return new ConverterPage(ConverterPage::Context::forProcess()); }},
      {"history", [](const PageServices& s) -> QObject* { return new HistoryPage(s); }},
      {"insights", [](const PageServices& s) -> QObject* { return new InsightsPage(s); }},
      {"dictionary", [](const PageServices& s) -> QObject* { return DictionaryPage::make(s); }},
      {"spell", [](const PageServices& s) -> QObject* { return SpellPage::make(s); }},
      {"fonts", [](const PageServices& s) -> QObject* { return new FontsPage(s); }},
      // Not a page: the share overlay, made each time it opens.
      {"share", [](const PageServices& s) -> QObject* { return new ShareSheetModel(s); }},
      {"dictation", [](const PageServices& s) -> QObject* { return new DictationPage(s.dictationWorker); }},
  };
  return table;
}

}  // namespace

// A name that is not in the table gives null instead of a default page, and two calls with the
// same name give two separate models.
QObject* makePageModel(const QString& page, const PageServices& services) {
  auto it = factories().find(page);
  return it == factories().end() ? nullptr : it->second(services);
}

}  // namespace zarvik::app
