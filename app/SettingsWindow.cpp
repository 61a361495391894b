/*
 * Builds and runs the settings window. SettingsWindowModel is what the QML views read and call: it
 * passes page choices to the Navigation and menu actions to its SettingsWindow. SettingsWindow
 * makes its services, store models and QML engine once, on first need. It creates a new window
 * from the kept component on each show after a close, and saves the window's frame to the user
 * defaults on close for the next window. Focus changes switch the session's input engine away and
 * back through asynchronous calls, which a turn counter keeps in order.
 */
#include "SettingsWindow.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "HistoryModel.h"
#include "InputSources.h"
#include "ProcessWide.h"
#include "UserDefaults.h"
#include "AppIcons.h"
#include "AvatarWebView.h"
#include "IconProvider.h"
#include "SettingsBridges.h"
#include "UIFonts.h"

namespace zarvik::app {

namespace {

// Converts by explicit length, so the view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Calls back when the application's palette changes; dies with its parent.
class PaletteWatch : public QObject {
 public:
  PaletteWatch(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
};

// Where the window was when it last closed, kept across launches.
constexpr const char* frameKey = "ZarvikSettingsWindow";

}  // namespace

// Only changes of the navigation's section reach QML. The token is what the destructor hands back
// to unobserve.
SettingsWindowModel::SettingsWindowModel(SettingsWindow& owner, Navigation& navigation)
    : owner_(owner), navigation_(navigation) {
  token_ = navigation_.observe([this](std::string_view property) {
    if (property == "section") emit sectionChanged();
  });
}

SettingsWindowModel::~SettingsWindowModel() { navigation_.unobserve(token_); }

QString SettingsWindowModel::section() const { return q(rawValue(navigation_.section())); }

QStringList SettingsWindowModel::sidebarNames() const {
  QStringList names;
  for (auto s : sidebarSections) names << q(rawValue(s));
  return names;
}

QString SettingsWindowModel::title(const QString& page) const {
  auto s = zarvikSection(page.toStdString());
  return s ? q(app::title(*s)) : QString();
}

QString SettingsWindowModel::icon(const QString& page) const {
  auto s = zarvikSection(page.toStdString());
  return s ? q(app::icon(*s)) : QString();
}

// An unknown page gives an empty source. A known page "abc" is capitalised into "pages/Abc.qml".
QString SettingsWindowModel::pageSource(const QString& page) const {
  if (!zarvikSection(page.toStdString())) return {};
  return QStringLiteral("pages/") + page.left(1).toUpper() + page.mid(1) + QStringLiteral(".qml");
}

// Each call builds a new model. JavaScript ownership lets the QML engine delete it once nothing
// refers to it.
QObject* SettingsWindowModel::pageModel(const QString& page) {
  QObject* model = makePageModel(page, owner_.services());
  if (model) QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
  return model;
}

void SettingsWindowModel::setDark(bool dark) {
  if (dark_ == dark) return;
  dark_ = dark;
  emit darkChanged();
}

void SettingsWindowModel::setRestartTitle(const QString& title) {
  if (restartTitle_ == title) return;
  restartTitle_ = title;
  emit restartTitleChanged();
}

void SettingsWindowModel::select(const QString& page) {
  if (auto s = zarvikSection(page.toStdString())) navigation_.setSection(*s);
}

// Only http and https addresses are passed on. Any other scheme, or a missing opener, is dropped
// without a word.
void SettingsWindowModel::openUrl(const QString& url) {
  const auto& services = owner_.services();
  if (services.openUrl && (url.startsWith("https://") || url.startsWith("http://")))
    services.openUrl(url.toStdString());
}

void SettingsWindowModel::beginSignIn(bool signUp) {
  if (const auto& begin = owner_.services().beginSignIn) begin(signUp);
}

void SettingsWindowModel::close() { owner_.close(); }

void SettingsWindowModel::hide() {
  if (auto* w = owner_.window()) w->showMinimized();
}

void SettingsWindowModel::showAbout() { owner_.show(ZarvikSection::about); }
void SettingsWindowModel::showKeyboard() { owner_.show(ZarvikSection::keyboard); }

// Queued, so the restart runs on a later pass of the event loop, after the QML call that asked for
// it has returned.
void SettingsWindowModel::restartToUpdate() {
  QMetaObject::invokeMethod(
      this, [this] { owner_.restartToUpdate(); }, Qt::QueuedConnection);
}

void SettingsWindow::install(Context context) { ProcessWide<SettingsWindow>::install(std::move(context)); }

SettingsWindow& SettingsWindow::shared() { return ProcessWide<SettingsWindow>::shared("settings window", true); }

bool SettingsWindow::sharedExists() { return ProcessWide<SettingsWindow>::exists(); }

SettingsWindow::SettingsWindow(Context context) : context_(std::move(context)) {}

SettingsWindow::~SettingsWindow() {
  // The views go first: they hold on to the models below.
  delete window_;
  // closing_ is null once deferred deletion has run, so this deletes only a window still waiting
  // for it. The component goes before the engine that compiled it.
  delete closing_.data();
  component_.reset();
  engine_.reset();
}

// Fetched once and kept, so later changes behind context_.services are not seen. A missing
// navigation or input-sources entry is filled from the shared navigation and the context.
const PageServices& SettingsWindow::services() {
  if (!services_) {
    services_ = context_.services ? context_.services() : PageServices{};
    if (!services_->navigation) services_->navigation = &Navigation::shared();
    if (!services_->inputSources) services_->inputSources = context_.inputSources;
  }
  return *services_;
}

SettingsMap& SettingsWindow::settingsMap() {
  if (!settingsMap_) settingsMap_ = std::make_unique<SettingsMap>(services().settings);
  return *settingsMap_;
}

NavigationModel& SettingsWindow::navigationModel() {
  if (!navigationModel_) navigationModel_ = std::make_unique<NavigationModel>(*services().navigation);
  return *navigationModel_;
}

StatsModel& SettingsWindow::statsModel() {
  if (!statsModel_) statsModel_ = std::make_unique<StatsModel>(services().stats);
  return *statsModel_;
}

// The section is set before any window exists, so a new window opens on it. A failed build leaves
// the section set and shows nothing.
void SettingsWindow::show(std::optional<ZarvikSection> section) {
  if (section) Navigation::shared().setSection(*section);
  if (!window_) {
    registerUIFonts();
    window_ = makeWindow();
    if (!window_) return;
  }
  // A fresh menu has no restart item until the queued refresh below.
  if (model_) model_->setRestartTitle({});
  // Both queued calls wait for this show to finish. They are posted to the window, so Qt drops
  // them if the window is deleted first.
  QObject* queue = window_;
  QMetaObject::invokeMethod(
      queue, [this] { updateRestartMenuItem(); }, Qt::QueuedConnection);
  window_->show();
  window_->raise();
  QMetaObject::invokeMethod(
      queue,
      [this] {
        if (!context_.lastUpdateCheck || !context_.checkForUpdates) return;
        const double now = context_.now ? context_.now() : 0;
        // Last check at 1000 s and now at 2000 s differ by 1000, which is over 900, so a check
        // starts.
        if (now - context_.lastUpdateCheck() > updateCheckAge) context_.checkForUpdates();
      },
      Qt::QueuedConnection);
  // No control of the page holds the focus when the window comes up.
  if (window_->contentItem()) window_->contentItem()->forceActiveFocus();
  window_->requestActivate();
}

QQuickWindow* SettingsWindow::makeWindow() {
  if (!model_) model_ = std::make_unique<SettingsWindowModel>(*this, Navigation::shared());
  // The engine and the compiled views outlive a window: a window opened
  // again is only made anew, not compiled again.
  if (!engine_) {
    qmlRegisterType<AvatarWebView>("Zarvik.Account", 1, 0, "AvatarWebView");
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImageProvider(QStringLiteral("icon"), new IconProvider);
    // App icons are looked up in the history service at each request; without a history there is
    // no icon.
    engine_->addImageProvider(QStringLiteral("appicon"), new AppIcons([this](const std::string& appID) {
                                auto* history = services().history;
                                return history ? history->appIcon(appID) : std::nullopt;
                              }));
    // The account's pictures come from the account model's memory only.
    struct AccountPictures final : QQuickImageProvider {
      std::function<QImage(const QString&)> find;
      explicit AccountPictures(std::function<QImage(const QString&)> f)
          : QQuickImageProvider(QQuickImageProvider::Image), find(std::move(f)) {}
      QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        QImage image = find ? find(id) : QImage();
        if (size) *size = image.size();
        return image;
      }
    };
    engine_->addImageProvider(QStringLiteral("account"), new AccountPictures(context_.accountPicture));
    auto* context = engine_->rootContext();
    context->setContextProperty("account", context_.account ? context_.account() : nullptr);
    context->setContextProperty("settingsWindow", model_.get());
    context->setContextProperty("settings", &settingsMap());
    context->setContextProperty("navigation", &navigationModel());
    context->setContextProperty("stats", &statsModel());
    component_ =
        std::make_unique<QQmlComponent>(engine_.get(), QUrl(QStringLiteral("qrc:/zarvik/settings/SettingsWindow.qml")));
  }
  // A component that failed to load, or whose root is not a window, gives null here, and its error
  // is printed.
  auto* window = qobject_cast<QQuickWindow*>(component_->create());
  if (!window) {
    std::fprintf(stderr, "zarvik: the settings window could not be made: %s\n",
                 component_->errorString().toUtf8().constData());
    return nullptr;
  }
  // C++ ownership keeps the QML engine from collecting the window; windowClosed or the destructor
  // deletes it.
  QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
  // Centred at the default size, held to the screen it opens on; a frame
  // kept from the last window replaces that.
  QRect frame(0, 0, defaultWidth, defaultHeight);
  if (auto* screen = window->screen()) {
    const QRect area = screen->availableGeometry();
    // On a screen whose free area is 1280 by 700, the frame becomes 1080 by 700, centred in that
    // area.
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveCenter(area.center());
  }
  if (context_.defaults) {
    // The kept frame is four numbers (x, y, width, height) as windowClosed writes them. A
    // non-integer entry throws and is caught. A frame under the minimum size is ignored, leaving
    // the default.
    if (auto saved = context_.defaults->object(frameKey); saved && saved->is_array() && saved->size() == 4) {
      try {
        const QRect kept((*saved)[0].get<int>(), (*saved)[1].get<int>(), (*saved)[2].get<int>(),
                         (*saved)[3].get<int>());
        if (kept.width() >= minimumWidth && kept.height() >= minimumHeight) frame = kept;
      } catch (const nlohmann::json::exception&) {}
    }
  }
  window->setGeometry(frame);
  QObject::connect(window, &QWindow::activeChanged, window, [this, window] {
    // Signals from a window that has already closed are ignored, so a dying window cannot switch
    // the input source.
    if (window != window_) return;
    if (window->isActive()) switchAwayFromOwnInputSource();
    else restoreInputSource();
  });
  // Closed by its button, the menu or the desktop: the window goes away
  // and the next show builds a new one.
  QObject::connect(window, &QWindow::visibleChanged, window, [this, window](bool visible) {
    if (!visible && window == window_) windowClosed();
  });
  window_ = window;
  // Applied only now, because applyAppearance does nothing while window_ is null.
  if (context_.appTheme) applyAppearance(context_.appTheme());
  // Following the system: the desktop's switch between light and dark
  // reaches an open window as a new application palette.
  qGuiApp->installEventFilter(new PaletteWatch(window, [this] {
    if (context_.appTheme && context_.appTheme() == WindowTheme::system) applyAppearance(WindowTheme::system);
  }));
  if (qEnvironmentVariableIsSet("ZARVIK_SESSION_LOG")) logSession(window);
  return window;
}

// For tests that drive the real window from outside: where each sidebar
// item is once the window is drawn, and every page it shows.
void SettingsWindow::logSession(QQuickWindow* window) {
  auto logPage = [this] { std::fprintf(stderr, "zarvik: page %s\n", model_->section().toUtf8().constData()); };
  QObject::connect(model_.get(), &SettingsWindowModel::sectionChanged, window, logPage);
  logPage();
  // The connection sits in a shared pointer so the handler can disconnect itself. The sidebar is
  // reported for the first drawn frame only.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, connection] {
    QObject::disconnect(*connection);
    std::function<void(QQuickItem*)> visit = [&visit](QQuickItem* item) {
      // mid(8) drops the "sidebar-" prefix, so "sidebar-abc" is logged as abc, at its centre in
      // scene coordinates.
      if (item->objectName().startsWith("sidebar-")) {
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        std::fprintf(stderr, "zarvik: sidebar %s %d %d\n", item->objectName().mid(8).toUtf8().constData(), int(c.x()),
                     int(c.y()));
      }
      for (auto* child : item->childItems()) visit(child);
    };
    visit(window->contentItem());
    std::fflush(stderr);
  });
}

void SettingsWindow::windowClosed() {
  // Once window_ is cleared, a further call returns here, so each window's frame is saved once.
  if (!window_) return;
  restoreInputSource();
  if (context_.defaults) {
    const QRect g = window_->geometry();
    context_.defaults->set(frameKey, nlohmann::json::array({g.x(), g.y(), g.width(), g.height()}));
  }
  // The window goes once the close has finished unwinding.
  closing_ = window_;
  window_->deleteLater();
  window_ = nullptr;
  if (context_.closed) context_.closed();
}

void SettingsWindow::close() {
  // The rest of the teardown happens in windowClosed, reached when the window reports it is no
  // longer visible.
  if (window_) window_->close();
}

void SettingsWindow::applyAppearance(WindowTheme theme) {
  if (!window_ || !model_) return;
  // The result is dark only for dark, or for system while the system prefers dark. Anything else,
  // including a missing preference callback, gives light.
  bool dark = theme == WindowTheme::dark;
  if (theme == WindowTheme::system) dark = context_.systemPrefersDark && context_.systemPrefersDark();
  model_->setDark(dark);
}

void SettingsWindow::updateRestartMenuItem() {
  if (!model_ || !window_) return;
  // Cleared first, so an update no longer staged drops the item. A staged version v gives "Restart
  // to Update to Zarvik v".
  model_->setRestartTitle({});
  if (!context_.stagedUpdate) return;
  if (auto version = context_.stagedUpdate())
    model_->setRestartTitle(QStringLiteral("Restart to Update to Zarvik ") + q(*version));
}

void SettingsWindow::restartToUpdate() {
  if (context_.restartToUpdate) context_.restartToUpdate();
}

// Both ask the daemon without waiting on it (this process may be the engine
// the daemon is waiting on); an answer that comes after a later turn is
// dropped, so the last of focus and blur wins.
void SettingsWindow::switchAwayFromOwnInputSource() {
  auto* sources = context_.inputSources;
  if (!sources || context_.engineName.empty()) return;
  // Each focus or blur takes a new turn. An answer from an older turn, or one arriving after this
  // object is gone (alive expired), is dropped.
  const uint64_t turn = ++inputSourceTurn_;
  std::weak_ptr<bool> alive = alive_;
  sources->currentEngineLater([this, sources, turn, alive](std::optional<std::string> current) {
    if (alive.expired() || turn != inputSourceTurn_) return;
    // Switches only while this input method is the current engine, and only to the first "xkb:"
    // engine in the enabled list. If there is none, nothing is switched.
    if (!current || *current != context_.engineName) return;
    // The user's own keyboard layouts are IBus's "xkb:" engines.
    const auto enabled = sources->enabledEngines();
    auto plain =
        std::find_if(enabled.begin(), enabled.end(), [](const std::string& e) { return e.rfind("xkb:", 0) == 0; });
    if (plain == enabled.end()) return;
    // Noted before the daemon answers, so that a blur meanwhile puts the
    // engine back.
    if (context_.defaults) context_.defaults->set("switchedFromZarvik", true);
    sources->selectEngineLater(*plain, [this, turn, alive](bool selected) {
      // A failed selection clears the flag again, unless a later focus or blur has already taken
      // over.
      if (alive.expired() || turn != inputSourceTurn_ || selected) return;
      if (context_.defaults) context_.defaults->set("switchedFromZarvik", false);
    });
  });
}

void SettingsWindow::restoreInputSource() {
  // The new turn cancels any switch still waiting on the daemon. The engine is put back only when
  // the flag says it was switched away, and only if it is still enabled.
  ++inputSourceTurn_;
  if (!context_.defaults || !context_.defaults->boolForKey("switchedFromZarvik")) return;
  context_.defaults->set("switchedFromZarvik", false);
  auto* sources = context_.inputSources;
  if (!sources) return;
  const auto enabled = sources->enabledEngines();
  if (std::find(enabled.begin(), enabled.end(), context_.engineName) != enabled.end())
    sources->selectEngineLater(context_.engineName, {});
}

}  // namespace zarvik::app
