// The C++ side of the settings pages: what a page's own model may reach, and
// the one table that says which page has a model. A page's model is made
// anew each time the page is shown and dies with it, so a page always opens
// from its first state.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zarvik::platform {
class InputSources;
class Clipboard;
}  // namespace zarvik::platform

namespace zarvik {
class SpellChecker;
class SuggestionEngine;
}  // namespace zarvik

namespace zarvik::app {

class Navigation;
class ZarvikSettings;
class ZarvikStats;
class HistoryModel;

// What the Home page's update card shows and does; the update service
// fills it in. Without it the card never shows.
struct UpdateOffer {
  std::string version;
  std::string notes;
  enum class State { available, downloading, staged } state = State::available;
};
struct UpdateHooks {
  // The release to offer, when the card should show.
  std::function<std::optional<UpdateOffer>()> offer;
  std::function<void()> dismiss;
  std::function<void()> restart;
  std::function<void()> download;
  // Told of every change of the offer while the page lives.
  std::function<int(std::function<void()>)> observe;
  std::function<void(int)> unobserve;
};

// The process-wide objects a page model is built on; any of them may be
// absent (tests, a store that could not be made), and a model then shows
// its empty state.
struct PageServices {
  ZarvikSettings* settings = nullptr;
  ZarvikStats* stats = nullptr;
  HistoryModel* history = nullptr;
  Navigation* navigation = nullptr;
  platform::InputSources* inputSources = nullptr;
  std::string engineName = "zarvik";
  std::function<std::shared_ptr<SuggestionEngine>()> engine;
  // The process's spell checker over that engine and the user's words file.
  std::function<SpellChecker*()> spellChecker;
  // Opens a web address in the user's browser.
  std::function<void(const std::string&)> openUrl;
  // Opens a file in the user's application for its kind.
  std::function<void(const std::string&)> openFile;
  // Starts the browser sign-in with the maker's account service.
  std::function<void(bool signUp)> beginSignIn;
  // The signed-in user's display name (possibly empty); none when signed out.
  std::function<std::optional<std::string>()> profileName;
  // The user's full name as the system knows it.
  std::function<std::string()> fullUserName;
  UpdateHooks updates;
  // The files the About page's rows open, each empty when there is none:
  // the credits, the licence of the typing rules (MPL 2.0) and the list of
  // the packages the word lists are made from, with their licences.
  std::string creditsFile;
  std::string rulesLicenceFile;
  std::string wordListSourcesFile;
  // The application's version, as the About page shows it.
  std::string version;
  // Opens the floating on-screen keyboard, or brings it to the front.
  std::function<void()> showOnscreenKeyboard;
  // The desktop's clipboard (the share sheet copies pictures to it).
  platform::Clipboard* clipboard = nullptr;
  // The user's fonts folder, which the Bangla fonts page opens.
  std::string fontsFolder;
  // The dictation worker program; empty: the one beside this program.
  std::string dictationWorker;
};

// The page's model (owned by the caller), or null when the page has none.
QObject* makePageModel(const QString& page, const PageServices& services);

}  // namespace zarvik::app
