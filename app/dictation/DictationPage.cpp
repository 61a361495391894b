/*
 * Exposes a DictationSetup to Qt as properties and invokable actions for the Dictation settings
 * page. Each getter reads the setup's in-memory configuration with a fallback, each setter writes
 * one configuration member and emits changed, and the setup's own changed callback is forwarded to
 * the same signal. The page owns the Qt scheduler that the setup posts its completions and
 * messages to. load asks the worker for its catalog, while save, download and importModel run
 * worker commands through the setup.
 */
#include "DictationPage.h"

#include <algorithm>

#include "Paths.h"
#include "linux/QtScheduler.h"

namespace zarvik::app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Label and stored-value pairs for the mode picker. setMode stores the second string under "mode",
// and "mixed" is also what mode() reports when the configuration has no string there.
const std::vector<std::pair<const char*, const char*>>& modes() {
  static const std::vector<std::pair<const char*, const char*>> table = {
      {"Bangla + English", "mixed"}, {"Bangla", "bangla"}, {"English", "english"}, {"Roman Banglish", "roman"}};
  return table;
}

// Label and stored-value pairs for the speech-model picker. "auto" is also what model() reports
// when the configuration names no model as a string.
const std::vector<std::pair<const char*, const char*>>& speechModels() {
  static const std::vector<std::pair<const char*, const char*>> table = {{"Automatic · installed models", "auto"},
                                                                         {"Small", "small"},
                                                                         {"Turbo", "turbo"},
                                                                         {"Large", "large"},
                                                                         {"Full quality", "large-full"}};
  return table;
}

// Returns one column of a table in table order, so labels and values line up by index: for
// modes(), index 2 is "English" in the labels and "english" in the values.
QStringList column(const std::vector<std::pair<const char*, const char*>>& table, bool values) {
  QStringList list;
  for (const auto& [label, value] : table) list << (values ? value : label);
  return list;
}

// Returns an empty string when the key is absent or not a string, so a catalog entry without an
// "id" is listed with an empty id.
std::string member(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The worker is expected as "zarvik-dictation" in the running executable's own folder.
std::filesystem::path dictationWorkerBesideProgram() {
  return platform::Paths::runningExecutable().parent_path() / "zarvik-dictation";
}

DictationPage::DictationPage(std::filesystem::path worker, QObject* parent)
    : QObject(parent), main_(std::make_unique<platform::QtScheduler>()) {
  // An empty path picks the worker beside the program; the setup's context takes the page's
  // scheduler as its main thread.
  setup_ = std::make_unique<DictationSetup>(
      DictationSetup::Context{main_.get(), worker.empty() ? dictationWorkerBesideProgram() : std::move(worker)});
  setup_->changed = [this] { emit changed(); };
}

// Resetting setup_ before main_ keeps the scheduler alive while the setup's destructor closes its
// handoff to it.
DictationPage::~DictationPage() {
  setup_.reset();
  main_.reset();
}

QString DictationPage::mode() const { return q(setup_->text("mode", "mixed")); }
void DictationPage::setMode(const QString& value) {
  setup_->config["mode"] = value.toStdString();
  emit changed();
}
QString DictationPage::model() const { return q(setup_->text("model", "auto")); }
void DictationPage::setModel(const QString& value) {
  setup_->config["model"] = value.toStdString();
  emit changed();
}
// Reads false unless "cleanup" holds the boolean true, so a missing or non-boolean value shows as
// off.
bool DictationPage::cleanup() const { return setup_->flag("cleanup"); }
void DictationPage::setCleanup(bool on) {
  setup_->config["cleanup"] = on;
  emit changed();
}
QString DictationPage::cleanupModel() const { return q(setup_->text("cleanupModel", "")); }
void DictationPage::setCleanupModel(const QString& path) {
  setup_->config["cleanupModel"] = path.toStdString();
  emit changed();
}
QString DictationPage::vocabularyText() const { return q(setup_->vocabularyText); }
// Unlike the other setters, the two text setters emit nothing when the text is unchanged.
void DictationPage::setVocabularyText(const QString& text) {
  if (text.toStdString() == setup_->vocabularyText) return;
  setup_->vocabularyText = text.toStdString();
  emit changed();
}
QString DictationPage::romanText() const { return q(setup_->romanText); }
void DictationPage::setRomanText(const QString& text) {
  if (text.toStdString() == setup_->romanText) return;
  setup_->romanText = text.toStdString();
  emit changed();
}

// Builds one map per catalog model. The label falls back to the id when it is missing or not a
// string, and "installed" is true when the id appears in the catalog's installed list.
QVariantList DictationPage::models() const {
  QVariantList list;
  for (const auto& entry : setup_->models) {
    const std::string id = member(entry, "id");
    // The grammar-cleanup model has controls of its own.
    if (id == "cleanup") continue;
    auto label = entry.find("label");
    const auto& installed = setup_->installed;
    list << QVariantMap{{"id", q(id)},
                        {"label", label != entry.end() && label->is_string() ? q(label->get<std::string>()) : q(id)},
                        {"guidance", q(member(entry, "guidance"))},
                        {"installed", std::find(installed.begin(), installed.end(), id) != installed.end()}};
  }
  return list;
}

bool DictationPage::cleanupInstalled() const {
  const auto& installed = setup_->installed;
  return std::find(installed.begin(), installed.end(), "cleanup") != installed.end();
}
QString DictationPage::message() const { return q(setup_->message); }
bool DictationPage::busy() const { return setup_->busy; }
QStringList DictationPage::modeLabels() { return column(modes(), false); }
QStringList DictationPage::modeValues() { return column(modes(), true); }
QStringList DictationPage::modelLabels() { return column(speechModels(), false); }
QStringList DictationPage::modelValues() { return column(speechModels(), true); }

// Runs the worker's "catalog" command with no input. DictationSetup::load then replaces the
// configuration, models, installed list and both word-list texts, or sets an "unavailable"
// message.
void DictationPage::load() { setup_->run({"catalog"}, std::nullopt, &DictationSetup::load); }
// Unsaved edits to the two word lists are converted into the configuration here before it is sent.
void DictationPage::save() { setup_->save(); }
// With no file the setup runs "download"; with a file, importModel makes it run "import".
void DictationPage::download(const QString& id) { setup_->install(id.toStdString(), std::nullopt); }
void DictationPage::importModel(const QString& id, const QString& path) {
  setup_->install(id.toStdString(), path.toStdString());
}

QString DictationPage::localPath(const QUrl& file) { return file.toLocalFile(); }

}  // namespace zarvik::app
