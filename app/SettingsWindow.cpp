#include "SettingsWindow.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <cstdio>
#include <cstdlib>

#include "InputSources.h"
#include "ProcessWide.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace {

// The sidebar's main list: every page from Home to the guide but dictation,
// which only openers reach; "About" stands at its foot.
const std::array<ZarvikSection, 12> sidebar = {
    ZarvikSection::home,       ZarvikSection::history,    ZarvikSection::insights, ZarvikSection::keyboard,
    ZarvikSection::layouts,    ZarvikSection::appearance, ZarvikSection::fonts,    ZarvikSection::dictionary,
    ZarvikSection::spell,      ZarvikSection::converter,  ZarvikSection::guide,    ZarvikSection::about};

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

SettingsWindowModel::SettingsWindowModel(Navigation& navigation) : navigation_(navigation) {
  navigation_.observe([this](std::string_view property) {
    if (property == "section") emit changed();
  });
}

QString SettingsWindowModel::section() const { return q(rawValue(navigation_.section())); }
QString SettingsWindowModel::title() const { return q(app::title(navigation_.section())); }

QStringList SettingsWindowModel::sidebarNames() const {
  QStringList names;
  for (auto s : sidebar) names << q(rawValue(s));
  return names;
}

QStringList SettingsWindowModel::sidebarTitles() const {
  QStringList titles;
  for (auto s : sidebar) titles << q(app::title(s));
  return titles;
}

void SettingsWindowModel::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  emit changed();
}

void SettingsWindowModel::select(const QString& name) {
  if (auto s = zarvikSection(name.toStdString())) navigation_.setSection(*s);
}

void SettingsWindow::install(Context context) { ProcessWide<SettingsWindow>::install(std::move(context)); }

SettingsWindow& SettingsWindow::shared() { return ProcessWide<SettingsWindow>::shared("settings window", true); }

bool SettingsWindow::sharedExists() { return ProcessWide<SettingsWindow>::exists(); }

SettingsWindow::SettingsWindow(Context context) : context_(std::move(context)) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::show(std::optional<ZarvikSection> section) {
  if (section) Navigation::shared().setSection(*section);
  if (!window_) {
    model_ = std::make_unique<SettingsWindowModel>(Navigation::shared());
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->rootContext()->setContextProperty("settingsWindow", model_.get());
    engine_->load(QUrl(QStringLiteral("qrc:/zarvik/SettingsWindow.qml")));
    const auto roots = engine_->rootObjects();
    window_ = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window_) {
      std::fputs("zarvik: the settings window could not be made\n", stderr);
      return;
    }
    if (context_.appTheme) applyAppearance(context_.appTheme());
  }
  window_->show();
  window_->raise();
  window_->requestActivate();
}

void SettingsWindow::applyAppearance(WindowTheme theme) {
  if (!window_ || !model_) return;
  bool dark = theme == WindowTheme::dark;
  if (theme == WindowTheme::system) dark = context_.systemPrefersDark && context_.systemPrefersDark();
  model_->setDark(dark);
}

void SettingsWindow::restoreInputSource() {
  if (!context_.defaults || !context_.defaults->boolForKey("switchedFromZarvik")) return;
  context_.defaults->setBool("switchedFromZarvik", false);
  if (context_.inputSources) context_.inputSources->selectEngine(context_.engineName);
}

}  // namespace zarvik::app
