#include "Application.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>
#include <QPalette>
#include <QQuickWindow>
#include <QCursor>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

#include "CandidatePanel.h"
#include "CandidateWindow.h"
#include "Clock.h"
#include "Files.h"
#include "FontLibrary.h"
#include "UIFonts.h"
#include "linux/FontconfigFontManager.h"
#include "HistoryModel.h"
#include "IBusFrontend.h"
#include "InputSources.h"
#include "Installer.h"
#include "InstallerWindow.h"
#include "LaunchSequence.h"
#include "Navigation.h"
#include "Neighbours.h"
#include "HttpSession.h"
#include "ReturnAddress.h"
#include "ZarvikAccount.h"
#include "ZarvikUsage.h"
#include "UpdateAgent.h"
#include "ZarvikUpdates.h"
#include "AppearancePage.h"
#include "OnscreenKeyboard.h"
#include "OpenCommand.h"
#include "Paths.h"
#include "QtText.h"
#include "RunMode.h"
#include "ServerLock.h"
#include "SettingsWindow.h"
#include "SuggestionEngine.h"
#include "Accessibility.h"
#include "FocusedApplication.h"
#include "AppWatcher.h"
#include "ToolRunner.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "Microphone.h"
#include "Dictation.h"
#include "DictationPage.h"
#include "DictationPanel.h"
#include "DictationSetup.h"
#include "linux/DBusNotificationBus.h"
#include "linux/QtClipboard.h"
#include "ClipboardHistory.h"
#include "PicturePaste.h"
#include "TrayContents.h"
#include "TrayWindow.h"
#include "PictureCache.h"
#include "linux/FileUserDefaults.h"
#include "linux/LinuxWorkspace.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"
#include "Desktop.h"

namespace zarvik::app {

namespace {

using platform::Paths;

// The user's full name from the account database: the first field of the
// comment, as desktops show it.
std::string fullUserName() {
  const passwd* entry = getpwuid(getuid());
  if (!entry || !entry->pw_gecos) return {};
  std::string gecos = entry->pw_gecos;
  return gecos.substr(0, gecos.find(','));
}

// A file shipped beside the program in the build tree, or where it is
// installed.
std::string shippedFile(const QString& name) {
  const QString program = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {program + "/" + name, program + "/../share/zarvik/" + name})
    if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).canonicalFilePath().toStdString();
  return {};
}

// The typing rules' licence, as the system keeps the common ones.
constexpr const char* mplLicence = "/usr/share/common-licenses/MPL-2.0";

// The Bangla font files the program ships, beside it in the build tree or
// where it is installed.
std::string shippedFontsFolder() {
  const QString program = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {program + "/Fonts", program + "/../share/zarvik/Fonts"})
    if (QFileInfo(candidate).isDir()) return QFileInfo(candidate).canonicalFilePath().toStdString();
  return {};
}

// The maker's site, unless the user defaults name another (tovarinURL).
constexpr const char* defaultSiteURL = "https://tovarin.com/";

// The Home page's card over the update service.
UpdateHooks updateHooks() {
  UpdateHooks h;
  h.offer = []() -> std::optional<UpdateOffer> {
    auto& u = ZarvikUpdates::shared();
    if (!u.shouldShowCard() || !u.available()) return std::nullopt;
    UpdateOffer offer{u.available()->version, u.notes().value_or(""), UpdateOffer::State::available};
    if (u.phase() == ZarvikUpdates::Phase::downloading) offer.state = UpdateOffer::State::downloading;
    if (u.readyVersion()) offer.state = UpdateOffer::State::staged;
    return offer;
  };
  h.dismiss = [] { ZarvikUpdates::shared().dismiss(); };
  h.restart = [] { ZarvikUpdates::shared().restartToUpdate(); };
  h.download = [] { ZarvikUpdates::shared().openDownloadPage(); };
  h.observe = [](std::function<void()> f) { return ZarvikUpdates::shared().observe(std::move(f)); };
  h.unobserve = [](int token) { ZarvikUpdates::shared().unobserve(token); };
  return h;
}

constexpr const char* defaultConnectionName = "com.tovarin.inputmethod.Zarvik_Connection";

// Everything the server shares, made once and never destroyed: work queued
// on the threads below may still run while the process ends.
struct Server {
  platform::files::FileWriter writer;
  std::unique_ptr<platform::FileUserDefaults> defaults;
  platform::QtScheduler scheduler;
  platform::DBusNotificationBus bus;
  platform::LinuxWorkspace workspace;
  platform::ProcessToolRunner tools;
  std::unique_ptr<platform::IBusInputSources> inputSources;
  platform::SerialQueue suggestions{"com.tovarin.zarvik.suggestions"};
  platform::SerialQueue historyWrites{"com.tovarin.zarvik.history"};
  platform::SerialQueue utility{"com.tovarin.zarvik.utility"};
  // Update checks and stagings wait on the network and the disk: never on
  // the thread that handles keys, and never behind each other.
  platform::SerialQueue updateChecks{"com.tovarin.zarvik.updates.check"};
  platform::SerialQueue updateStaging{"com.tovarin.zarvik.updates.staging"};
  platform::QtScreens screens;
  // The compositing manager followed, and the pointer watched while
  // next-word predictions show.
  platform::X11Desktop desktop;
  QtTextMeasure textMeasure;
  std::unique_ptr<platform::QtClipboard> clipboard;
  platform::XTestKeyPoster keys;
  std::string connectionName;
  // Reads of other applications' accessible carets wait on those
  // applications: they run here, never on the key path.
  platform::SerialQueue carets{"com.tovarin.zarvik.caret"};
  platform::AtspiAccessibility accessibility;
  platform::X11FocusedApplication focused;
  // The application in front, as of the last focus change.
  std::optional<FrontmostApplication> frontmost;
  bool ownSourceSelected = false;
  std::unique_ptr<AppWatcher> watcher;
  // The account's and the usage report's requests.
  CurlSession http;
};

// SIGTERM and SIGINT end the event loop, so pending saves are written.
// SIGUSR1 is the copy IBus started asking this one to hand over.
int signalPipe[2] = {-1, -1};
constexpr char quitByte = 1, handOverByte = 2;

void onSignal(int signal) {
  const char byte = signal == SIGUSR1 ? handOverByte : quitByte;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}

// What a request to hand over does; until the server has set it, the
// request waits.
std::function<void()>& handOver() {
  static std::function<void()> action;
  return action;
}
bool handOverAsked = false;

// Installed before the server takes its lock: a request to hand over that
// comes at once must not meet SIGUSR1's default, which kills unsaved.
void quitOnSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char bytes[16];
    ssize_t n;
    while ((n = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (bytes[i] != handOverByte) QCoreApplication::quit();
        else if (handOver()) handOver()();
        else handOverAsked = true;
      }
    }
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGUSR1, &action, nullptr);
}

// Whether the process is a copy of this program (and so knows SIGUSR1).
bool isThisProgram(pid_t pid) {
  char comm[32] = {};
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = ::read(fd, comm, sizeof comm - 1);
  ::close(fd);
  return n > 0 && std::string_view(comm, size_t(n)) == std::string(programName) + "\n";
}

// The copy IBus starts always serves typing. A copy started by hand that
// holds the lock is asked to hand over (it saves, notes the page its window
// showed, and ends); a copy IBus started, such as a restarted daemon's old
// engine on its way out, is given a moment to end.
std::optional<ServerLock> takeOverLock(const std::filesystem::path& file, bool& askedToHandOver) {
  const auto holder = ServerLock::holder(file);
  askedToHandOver = holder && holder->role == ServerRole::byHand && isThisProgram(holder->pid);
  if (askedToHandOver) ::kill(holder->pid, SIGUSR1);
  return ServerLock::acquireWithin(file, ServerRole::ibus, askedToHandOver ? 5.0 : 2.0);
}

// The session bus the running copy `pid` listens on, when it is not ours:
// a copy started inside another session (scripts/run's private one) is
// reached there. Only local sockets are taken from another process.
std::unique_ptr<platform::DBusNotificationBus> busOf(pid_t pid) {
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/environ").c_str(), O_RDONLY | O_CLOEXEC);
  std::string environ;
  if (fd >= 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && environ.size() < (1u << 20))
      environ.append(buffer, size_t(n));
    ::close(fd);
  }
  const std::string key = "DBUS_SESSION_BUS_ADDRESS=";
  std::string theirs;
  for (size_t at = 0; at < environ.size();) {
    const size_t end = std::min(environ.find('\0', at), environ.size());
    if (environ.compare(at, key.size(), key) == 0) theirs = environ.substr(at + key.size(), end - at - key.size());
    at = end + 1;
  }
  const char* ours = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (theirs.starts_with("unix:") && (!ours || theirs != ours))
    return std::make_unique<platform::DBusNotificationBus>(theirs);
  return std::make_unique<platform::DBusNotificationBus>();
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

LinuxInstaller::Context installerContext(platform::Workspace& workspace, platform::NotificationBus& bus,
                                         platform::ToolRunner& tools, platform::Scheduler& scheduler,
                                         bool mayAskForAdmin, std::function<void()> showWindow) {
  LinuxInstaller::Context c;
  c.workspace = &workspace;
  c.bus = &bus;
  c.tools = &tools;
  c.scheduler = &scheduler;
  c.mayAskForAdmin = mayAskForAdmin;
  c.showWindow = std::move(showWindow);
  c.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  return c;
}

int headlessInstall(Installer& installer, bool showWindow) {
  auto result = installer.install(showWindow);
  if (result.ok) {
    std::printf("Installed %s\n", (Paths::installedExecutable().parent_path().parent_path()).c_str());
    if (!result.notice.empty()) std::fprintf(stderr, "%s\n", result.notice.c_str());
    return 0;
  }
  std::fprintf(stderr, "%s\n", result.error.c_str());
  return 1;
}

// Hands "show the settings window" to the running copy: twice, in case the
// first arrives before it listens, then ends.
int forward(int argc, char** argv, pid_t other, const std::filesystem::path& lockFile) {
  QCoreApplication app(argc, argv);
  // The copy that serves this session holds its lock: its bus is the one to
  // post on (a copy of the same program may run for another session, as
  // scripts/run's private one or another user's tests do). Without such a
  // holder, this session's own bus.
  const auto holder = ServerLock::holder(lockFile);
  const bool serving = holder && ServerLock::held(lockFile) && isThisProgram(holder->pid);
  const auto bus = serving ? busOf(holder->pid) : std::make_unique<platform::DBusNotificationBus>();
  if (serving) other = holder->pid;
  platform::QtScheduler scheduler;
  platform::LinuxWorkspace workspace;
  // Addresses go once each: a second copy of the sign-in return would find
  // its sign-in used up and show the expired message.
  const auto urls = urlArguments(argumentsOf(argc, argv));
  if (!urls.empty()) {
    for (const auto& url : urls) bus->post(openURLNotificationName, url);
    scheduler.after(0.5, [] { QCoreApplication::exit(0); });
    app.exec();
    return 0;
  }
  for (double delay : {0.0, 1.5}) {
    scheduler.after(delay, [&] {
      bus->post(openNotificationName, std::string("home"));
      workspace.activate(other);
    });
  }
  scheduler.after(2.0, [] { QCoreApplication::exit(0); });
  QTimer::singleShot(3000, [] { QCoreApplication::exit(0); });
  app.exec();
  return 0;
}

int installerMode(int argc, char** argv, const std::vector<std::string>& args) {
  QGuiApplication app(argc, argv);
  platform::DBusNotificationBus bus;
  platform::QtScheduler scheduler;
  platform::LinuxWorkspace workspace;
  platform::ProcessToolRunner tools;
  QQmlApplicationEngine engine;
  std::unique_ptr<InstallerModel> model;
  LinuxInstaller installer(
      installerContext(workspace, bus, tools, scheduler, true, [&] { showInstallerWindow(engine, *model); }));
  model = std::make_unique<InstallerModel>(
      [&installer]() -> std::pair<bool, std::string> {
        auto result = installer.install(true);
        return {result.ok, result.ok ? result.notice : result.error};
      },
      [] { QCoreApplication::quit(); });
  // Addresses such as the browser's sign-in return arrive as arguments;
  // they go to the installed copy and this process ends.
  std::vector<std::string> urls;
  for (const auto& a : args)
    if (a.starts_with("zarvik:")) urls.push_back(a);
  if (!urls.empty()) {
    for (const auto& url : urls) tools.start({Paths::installedExecutable().string(), url});
    scheduler.after(1.0, [] { QCoreApplication::quit(); });
    return app.exec();
  }
  QTimer::singleShot(0, [&] {
    const bool optionHeld = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
    if (installer.installedCopyUsable() && !optionHeld) installer.launchInstalledCopy([] { QCoreApplication::quit(); });
    else installer.showInstallerWindow();
  });
  return app.exec();
}

// The objects the server keeps for its lifetime, and the stored defaults.
Server* makeServer(const Paths& paths, const std::filesystem::path& dataFolder) {
  auto* server = new Server;
  server->connectionName = defaultConnectionName;
  server->defaults = std::make_unique<platform::FileUserDefaults>(
      paths.configFolder().value_or(dataFolder) / (std::string(Paths::bundleIdentifier) + ".json"), server->writer);
  server->inputSources = std::make_unique<platform::IBusInputSources>();
  return server;
}

void installStores(Server* server, const std::filesystem::path& dataFolder) {
  // Build the engine and answer a first query before the first key.
  server->suggestions.async([] { SuggestionEngine::shared()->suggestions("ami", true); });

  ZarvikSettings::install({dataFolder, server->defaults.get(), &server->writer,
                           [] { return SuggestionEngine::shared(); }, [] { HistoryModel::shared().prune(); },
                           [](WindowTheme theme) {
                             auto& window = SettingsWindow::shared();
                             if (window.window()) window.applyAppearance(theme);
                           }});
  ZarvikStats::install({dataFolder, server->defaults.get(), &server->writer, &platform::SystemClock::shared()});
  HistoryModel::install({[dataFolder]() -> std::unique_ptr<TypingHistory> {
                           try {
                             return std::make_unique<TypingHistory>(dataFolder / "history.sqlite");
                           } catch (const std::exception&) { return nullptr; }
                         },
                         [] { return std::cref(ZarvikSettings::shared()); }, &server->scheduler,
                         &platform::SystemClock::shared(), &server->workspace, &server->historyWrites});
}

// The update service: the hourly check, staging and the restart items.
void installUpdates(Server* server, const Paths& paths) {
  ZarvikUpdates::Context u;
  u.main = &server->scheduler;
  u.checks = [server](platform::Scheduler::Task t) { server->updateChecks.async(std::move(t)); };
  u.staging = [server](platform::Scheduler::Task t) { server->updateStaging.async(std::move(t)); };
  u.defaults = server->defaults.get();
  u.tools = &server->tools;
  u.siteURL = [server] {
    auto value = server->defaults->object("tovarinURL");
    return value && value->is_string() && !value->get<std::string>().empty() ? value->get<std::string>()
                                                                             : std::string(defaultSiteURL);
  };
  u.currentVersion = ZARVIK_VERSION;
  u.isInstalledCopy = [server] {
    LinuxInstaller installer(
        installerContext(server->workspace, server->bus, server->tools, server->scheduler, false, {}));
    return installer.isInstalledCopy();
  };
  u.installUpdateAgent = [server, paths] {
    auto root = paths.installRoot();
    auto units = paths.userUnitFolder();
    if (root && units)
      installUpdateAgent(*root / "current", *units, server->tools,
                         [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  };
  if (auto cache = paths.cacheFolder()) u.updatesDirectory = *cache / "Updates";
  u.launcher = Paths::runningExecutable().parent_path() / "zarvik-keyboard";
  u.now = [] { return platform::SystemClock::shared().now(); };
  u.settingsWindowOpen = [] { return SettingsWindow::sharedExists() && SettingsWindow::shared().window(); };
  u.refreshMenu = [] {
    if (SettingsWindow::sharedExists()) SettingsWindow::shared().updateRestartMenuItem();
  };
  u.openUrl = [server](const std::string& url) { server->tools.start({"xdg-open", url}); };
  u.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  ZarvikUpdates::install(std::move(u));
}

// The settings window and what its pages read.
void installSettingsWindow(Server* server, bool startedByDaemon) {
  SettingsWindow::Context window;
  window.defaults = server->defaults.get();
  window.inputSources = server->inputSources.get();
  window.appTheme = [] { return ZarvikSettings::shared().appTheme(); };
  window.systemPrefersDark = [] { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; };
  window.services = [server] {
    PageServices s;
    s.settings = &ZarvikSettings::shared();
    s.stats = &ZarvikStats::shared();
    s.history = &HistoryModel::shared();
    s.navigation = &Navigation::shared();
    s.inputSources = server->inputSources.get();
    s.engine = [] { return SuggestionEngine::shared(); };
    s.spellChecker = [] { return &SpellChecker::shared(); };
    s.openUrl = [server](const std::string& url) { server->tools.start({"xdg-open", url}); };
    s.beginSignIn = [](bool signUp) { ZarvikAccount::shared().beginSignIn(signUp); };
    s.profileName = []() -> std::optional<std::string> {
      const auto& profile = ZarvikAccount::shared().profile();
      return profile ? std::optional(profile->name) : std::nullopt;
    };
    s.openFile = [server](const std::string& file) { server->tools.start({"xdg-open", file}); };
    s.version = ZARVIK_VERSION;
    s.fullUserName = [] { return fullUserName(); };
    s.creditsFile = shippedFile("CREDITS.md");
    s.rulesLicenceFile = mplLicence;
    s.wordListSourcesFile = shippedFile("SOURCES.md");
    s.showOnscreenKeyboard = [] { OnscreenKeyboard::shared().show(); };
    s.clipboard = server->clipboard.get();
    s.fontsFolder = Paths::current().userFontsFolder().value_or(std::filesystem::path()).string();
    s.updates = updateHooks();
    return s;
  };
  window.now = [] { return platform::SystemClock::shared().now(); };
  window.lastUpdateCheck = [] { return ZarvikUpdates::shared().lastCheck(); };
  window.checkForUpdates = [] { ZarvikUpdates::shared().checkNow(); };
  window.stagedUpdate = [] { return ZarvikUpdates::shared().readyVersion(); };
  window.restartToUpdate = [] { ZarvikUpdates::shared().restartToUpdate(); };
  // A copy started by hand that serves no IBus daemon ran for its window
  // alone: it ends with it, so it never holds the lock the copy IBus starts
  // needs.
  window.closed = [startedByDaemon] {
    if (startedByDaemon || IBusFrontend::serving() || OnscreenKeyboard::shared().visible()) return;
    QCoreApplication::quit();
  };
  window.account = [] { return &ZarvikAccount::shared(); };
  window.accountPicture = [](const QString& id) { return ZarvikAccount::shared().pictureNamed(id); };
  SettingsWindow::install(std::move(window));

  // The style cards of the settings pages show what this engine suggests.
  setPreviewEngine([] { return SuggestionEngine::shared(); });
}

// The account and the usage report talk to the maker's site on request
// threads of their own.
void installAccount(Server* server, const Paths& paths, const std::filesystem::path& dataFolder) {
  ZarvikAccount::Context a;
  a.defaults = server->defaults.get();
  a.main = &server->scheduler;
  a.http = &server->http;
  a.dataFolder = [dataFolder]() -> std::optional<std::filesystem::path> { return dataFolder; };
  a.openUrl = [server](const std::string& url) { return server->tools.start({"xdg-open", url}); };
  a.showSettings = [] {
    SettingsWindow::shared().show(std::nullopt);
    if (auto* w = SettingsWindow::shared().window()) w->requestActivate();
  };
  a.now = [] { return platform::SystemClock::shared().now(); };
  a.afterSignIn = [] { ZarvikUsage::ping(); };
  a.registerReturnAddress = [paths, dataFolder] {
    const auto config = paths.configFolder();
    if (config) registerReturnAddress(dataFolder.parent_path(), config->parent_path(), Paths::runningExecutable());
  };
  ZarvikAccount::install(std::move(a));
  ZarvikUsage::Context u;
  u.http = &server->http;
  u.siteURL = [] { return ZarvikAccount::shared().siteURL(); };
  u.dataFolder = [dataFolder]() -> std::optional<std::filesystem::path> { return dataFolder; };
  u.daily = [] { return ZarvikStats::shared().daily(); };
  u.shareLearning = [] { return ZarvikSettings::shared().shareLearning(); };
  u.learningReport = [](const std::string& id, const std::string& platform, const std::string& version) {
    return SuggestionEngine::shared()->learningReport(id, platform, version);
  };
  u.markLearningSent = [](const std::string& report) { SuggestionEngine::shared()->markLearningSent(report); };
  u.now = [] { return platform::SystemClock::shared().now(); };
  u.version = ZARVIK_VERSION;
  ZarvikUsage::install(std::move(u));
}

void installOnscreenKeyboard(Server* server) {
  // The on-screen keyboard types through the controller of the field in
  // use, like a typed key.
  OnscreenKeyboard::install({server->defaults.get(), &server->screens,
                             [](const std::string& text, const std::string& key) -> std::optional<bool> {
                               auto* controller = ZarvikInputController::active();
                               if (!controller) return std::nullopt;
                               return controller->typeRemoteKey(text, key);
                             },
                             [] { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }});
}

void installDictation(Server* server, QGuiApplication& app) {
  // Dictation records through the worker beside this program and types
  // through the controller of the field that was active when it began.
  static platform::DesktopMicrophoneAccess microphone;
  static auto panel = [server]() -> DictationPanelWindow& {
    static auto* window = new DictationPanelWindow(
        Dictation::shared(),
        {&server->screens, [] { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; },
         [] { SettingsWindow::shared().show(ZarvikSection::dictation); }});
    return *window;
  };
  Dictation::Context d;
  d.main = &server->scheduler;
  d.worker = dictationWorkerBesideProgram();
  d.modelInstalled = [] {
    const auto folder = Paths::current().dictationFolder();
    return folder && dictationModelInstalled(*folder);
  };
  d.microphone = &microphone;
  d.frontmost = [server]() -> std::optional<DictationFront> {
    if (!server->frontmost) return std::nullopt;
    return DictationFront{server->frontmost->pid, server->frontmost->bundleIdentifier};
  };
  d.copy = [server](const std::string& text) {
    if (server->clipboard) server->clipboard->write({{"text/plain", text}});
  };
  d.showSettings = [] { SettingsWindow::shared().show(ZarvikSection::dictation); };
  d.showPanel = [] { panel().show(); };
  d.fitPanel = [] { panel().fit(); };
  d.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  Dictation::install(std::move(d));
  // A worker still recording when the program ends goes with it.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
    if (Dictation::shared().busy()) Dictation::shared().cancel();
  });
}

// The suggestion window and the tray beside it.
void installPanel(Server* server) {
  CandidatePanel::install(
      {&server->scheduler, &server->screens, &server->textMeasure,
       [] {
         const auto& s = ZarvikSettings::shared();
         return CandidatePanel::Appearance{s.windowTheme(), s.candidateStyle(), s.effectiveFontSize(), s.crownColor()};
       },
       [] { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; },
       [server](CandidateModel& model) -> std::unique_ptr<PanelWindow> {
         return std::make_unique<QuickPanelWindow>(model, server->textMeasure, server->screens, &server->desktop);
       },
       [server](CandidateModel& model) -> std::unique_ptr<PanelWindow> {
         return std::make_unique<QuickTrayWindow>(
             model, server->textMeasure,
             [server](const RichRow& row, TrayTab tab) { return traySections(row, tab, *server->defaults); },
             server->screens, &server->desktop);
       },
       [server](const RichRow& row) {
         const TrayTab tab = row.tray ? row.tray->tab : TrayTab::emoji;
         return traySize(row, traySections(row, tab, *server->defaults), server->textMeasure);
       },
       [](bool showing) { ClipboardHistory::shared().setHeld(showing); }});
  // The tray opens on any tab within a frame once it has been drawn ahead,
  // which start-up leaves to the first pause in typing.
  if (floatingWindowsAvailable()) CandidatePanel::shared().prepareTrayWhenIdle();
}

void installClipboard(Server* server) {
  // The clipboard history starts with the launch; pictures reach the
  // application typed in through the clipboard and a posted Ctrl+V.
  server->clipboard = std::make_unique<platform::QtClipboard>();
  ClipboardHistory::install({server->clipboard.get(), &server->scheduler, &platform::SystemClock::shared(), [] {
                               static platform::X11FocusedApplication focused;
                               const auto id = focused.identity();
                               const auto& excluded = ZarvikSettings::shared().excludedApps();
                               return id && std::find(excluded.begin(), excluded.end(), *id) != excluded.end();
                             }});
  PicturePaste::install({server->clipboard.get(), &server->keys, &server->scheduler,
                         [] { return &ClipboardHistory::shared(); },
                         [](const std::string& note) { CandidatePanel::shared().showNote(note); }});
}

// Pending saves are written when the event loop ends, signalled or not.
void flushOnQuit(Server* server, QGuiApplication& app) {
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [server] {
    if (HistoryModel::sharedExists()) {
      HistoryModel::shared().recorder().flush();
      HistoryModel::shared().flushWrites();
    }
    server->writer.flush();
    server->utility.drain();
    SuggestionEngine::shared()->flush();
  });
}

void startAppWatcher(Server* server) {
  // Focus changes reach us as IBus focus-ins; the application in front is
  // the one that owns the focused window.
  AppWatcher::Services w;
  w.scheduler = &server->scheduler;
  w.uptime = [] { return platform::SystemClock::shared().now(); };
  w.frontmost = [server]() -> std::optional<WatchedApplication> {
    if (!server->frontmost) return std::nullopt;
    return WatchedApplication{server->frontmost->pid, server->frontmost->bundleIdentifier,
                              platform::processStartTime(server->frontmost->pid)};
  };
  w.ownInputSourceSelected = [server] { return server->ownSourceSelected; };
  w.servedProcesses = []() -> const std::set<int32_t>& { return ZarvikInputController::servedProcesses(); };
  w.lastKeyUptime = [] { return ZarvikInputController::lastKeyTime(); };
  w.inputSourceLeft = [] { ZarvikInputController::inputSourceLeft(); };
  w.ownIdentifier = "zarvik";
  w.ownPid = ::getpid();
  server->watcher = std::make_unique<AppWatcher>(std::move(w));
}

// The input method itself: the engine IBus starts us for (or, started by
// hand, serves a daemon that runs already).
void startInputMethod(Server* server, const std::vector<std::string>& args) {
  // The suggestion window where the session lets us place one.
  struct PanelDisplay final : CandidateDisplay {
    explicit PanelDisplay(platform::Screens& screens) : screens_(screens) {}
    void present(const Suggestions& list, const std::optional<RichRow>& rich, std::function<void(int64_t)> onChoose,
                 std::function<void(const RichAction&)> onRich, Rect caret) override {
      CandidatePanel::shared().presentCandidates(
          list, rich, [onChoose = std::move(onChoose)](int index) { onChoose(index); }, std::move(onRich),
          points(caret));
    }
    bool showsRichRow() const override { return true; }
    void showNote(const std::string& text) override { CandidatePanel::shared().showNote(text); }
    void hide() override { CandidatePanel::shared().hide(); }
    bool visible() const override { return CandidatePanel::shared().panelVisible(); }
    void moveAnchor(Rect caret) override { CandidatePanel::shared().moveAnchor(points(caret)); }

   private:
    // IBus gives carets in the desktop's pixels, origin top left.
    ScreenRect points(const Rect& caret) const {
      const auto r = screens_.fromClientPixels({caret.x, caret.y, caret.width, caret.height});
      return ScreenRect{r.x, r.y, r.width, r.height};
    }
    platform::Screens& screens_;
  };
  static PanelDisplay panelDisplay(server->screens);

  IBusFrontend::start(
      [server] {
        ZarvikInputController::Services s;
        if (floatingWindowsAvailable()) s.display = &panelDisplay;
        s.engine = [] { return SuggestionEngine::shared(); };
        s.settings = []() -> ZarvikSettings& { return ZarvikSettings::shared(); };
        s.stats = []() -> ZarvikStats& { return ZarvikStats::shared(); };
        s.history = []() -> HistoryModel& { return HistoryModel::shared(); };
        s.scheduler = &server->scheduler;
        s.suggestions = &server->suggestions;
        s.background = &server->utility;
        s.clock = &platform::SystemClock::shared();
        s.defaults = server->defaults.get();
        // Carets are in the desktop's pixels, as IBus gives them: so are the
        // screens and the mouse they are checked against.
        s.screens = [server] {
          std::vector<Rect> frames;
          for (auto* screen : QGuiApplication::screens()) {
            const QRect g = screen->geometry();
            const auto r =
                server->screens.pointsToPixels({double(g.x()), double(g.y()), double(g.width()), double(g.height())});
            frames.push_back(Rect{r.x, r.y, r.width, r.height});
          }
          return frames;
        };
        s.mouse = [server]() -> std::optional<Rect> {
          const QPoint p = QCursor::pos();
          const auto r = server->screens.pointsToPixels({double(p.x()), double(p.y()), 0, 18});
          return Rect{r.x, r.y, 0, r.height};
        };
        s.readyUpdateVersion = [] { return ZarvikUpdates::shared().readyVersion(); };
        s.restartToUpdate = [] { ZarvikUpdates::shared().restartToUpdate(); };
        s.showSettings = [](std::optional<std::string> page) {
          SettingsWindow::shared().show(page ? zarvikSection(*page) : std::nullopt);
        };
        s.onscreenKeyboardVisible = [] { return OnscreenKeyboard::shared().visible(); };
        s.toggleOnscreenKeyboard = [] { OnscreenKeyboard::shared().toggle(); };
        s.frontmost = [server] { return server->frontmost; };
        // Accessible carets are screen positions only where our window is
        // placed on the desktop itself.
        if (floatingWindowsAvailable()) s.accessibility = &server->accessibility;
        s.caretQueue = [server](platform::Scheduler::Task task) { server->carets.async(std::move(task)); };
        s.dictation = &Dictation::shared();
        if (floatingWindowsAvailable()) s.pointerWatch = &server->desktop;
        s.startDictation = [] { Dictation::shared().startDictation(); };
        s.matchWord = [](const std::string& word, const std::vector<std::string>& candidates) {
          return matchWord(word, candidates);
        };
        s.trayItems = [server](const RichRow& row, TrayTab tab) { return trayItems(row, tab, *server->defaults); };
        s.rememberEmoji = [server](const std::string& e) { rememberEmoji(e, *server->defaults); };
        s.rememberKaomoji = [server](const std::string& k) { rememberKaomoji(k, *server->defaults); };
        s.paste = &PicturePaste::shared();
        s.picture = [](const RichItem& item) {
          PictureOutcome made;
          if (item.kind == RichItem::Kind::sticker) {
            if (auto spec = StickerSpec::find(item.value)) made = renderStickerPNG(*spec);
          } else if (auto spec = GifSpec::find(item.value)) {
            made = renderStickerGIF(*spec);
          }
          ZarvikInputController::Services::Picture p;
          if (made.picture) p = {made.picture->file.string(), made.picture->bytes, made.picture->type, ""};
          else p.error = made.error.empty() ? "This picture is not in Zarvik's collection." : made.error;
          return p;
        };
        return s;
      },
      IBusFrontend::Hooks{
          [server]() -> std::optional<std::string> {
            auto process = server->focused.process();
            std::optional<FrontmostApplication> now;
            if (process && process->pid > 0) now = FrontmostApplication{process->pid, process->identity};
            const bool changed = now && (!server->frontmost || server->frontmost->pid != now->pid);
            server->frontmost = now;
            if (changed)
              server->watcher->onAppActivated({now->pid, now->bundleIdentifier, platform::processStartTime(now->pid)});
            if (!process || process->identity.empty()) return std::nullopt;
            return process->identity;
          },
          [server](bool own) {
            server->ownSourceSelected = own;
            server->watcher->onInputSourceChanged();
          },
          // Started by the daemon, the engine process ends with it.
          [startedByDaemon = hasArgument(args, "--ibus")] {
            if (startedByDaemon) QCoreApplication::quit();
          },
          [server](const Rect& points) {
            const auto r = server->screens.pointsToPixels({points.x, points.y, points.width, points.height});
            return Rect{r.x, r.y, r.width, r.height};
          }});
}

// A copy started by hand gives way to the copy IBus starts: what it shows
// in its window opens again there. IBus's own copy keeps serving its
// daemon.
void handOverOnRequest(bool startedByDaemon, const std::filesystem::path& handOverFile) {
  handOver() = [startedByDaemon, handOverFile] {
    if (startedByDaemon) return;
    if (SettingsWindow::sharedExists()) {
      if (auto* window = SettingsWindow::shared().window(); window && window->isVisible()) {
        std::ofstream note(handOverFile);
        note << rawValue(Navigation::shared().section()) << "\n";
      }
    }
    QCoreApplication::quit();
  };
  if (handOverAsked) QTimer::singleShot(0, [] { handOver()(); });
}

void setUpFonts(Server* server) {
  // The fonts this process installs are drawn by the window too: Qt is told
  // of every file fontconfig is.
  auto* fonts = new platform::FontconfigFontManager;
  fonts->toolkit = registerWithToolkit;
  FontLibrary::setUp({shippedFontsFolder(), Paths::current().userFontsFolder().value_or(std::filesystem::path()),
                      server->defaults.get(), fonts});
}

// The launch itself: what starts once the engine is built and the settings read.
void launch(Server* server, const std::vector<std::string>& args, std::optional<ZarvikSection> reopen) {
  LaunchServices services;
  services.settings = [] { ZarvikSettings::shared(); };
  services.restoreInputSource = [] { SettingsWindow::shared().restoreInputSource(); };
  services.refreshFonts = [] { FontLibrary::shared().refresh(); };
  services.startUpdates = [] { ZarvikUpdates::shared().start(); };
  services.pingUsage = [] { ZarvikUsage::ping(); };
  services.startAppWatcher = [server] { server->watcher->start(); };
  services.startClipboardHistory = [] { ClipboardHistory::shared().start(); };
  services.startKeyTap = [] { startKeyTap(); };
  services.engineIsSeeded = [] { return SuggestionEngine::shared()->isSeeded(); };
  services.learnFromTyping = [] { return ZarvikSettings::shared().learnFromTyping(); };
  services.historyStore = [] { return HistoryModel::shared().store(); };
  services.seedInBackground = [server](std::vector<std::string> texts) {
    server->utility.async([texts = std::move(texts)] { SuggestionEngine::shared()->seed(texts); });
  };
  services.showSettings = [](std::optional<ZarvikSection> section) { SettingsWindow::shared().show(section); };
  services.activate = [] {
    if (auto* window = SettingsWindow::shared().window()) window->requestActivate();
  };
  static OpenCommandQueue openCommands(
      server->scheduler, OpenCommandTargets{&Navigation::shared(),
                                            [](std::optional<ZarvikSection> s) { SettingsWindow::shared().show(s); },
                                            [] { OnscreenKeyboard::shared().show(); },
                                            []() -> RemoteKeyTarget* {
                                              static struct Active final : RemoteKeyTarget {
                                                void typeRemoteKey(const std::string& text,
                                                                   const std::string& name) override {
                                                  if (auto* c = ZarvikInputController::active())
                                                    c->typeRemoteKey(text, name);
                                                }
                                              } target;
                                              return ZarvikInputController::active() ? &target : nullptr;
                                            }});
  services.openCommand = [](const platform::Notification& n) { openCommands.receive(n); };
  services.openURL = [](const std::string& url) { ZarvikAccount::shared().handleSignInCallback(url); };
  services.defaults = server->defaults.get();
  services.scheduler = &server->scheduler;
  services.bus = &server->bus;
  // The launch waits for the engine on the queue that builds it, never on
  // this thread: keys that come meanwhile are kept by the frontend, and
  // handled as soon as the settings are read, before the rest of the launch.
  server->suggestions.async([server, services, args, reopen] {
    SuggestionEngine::shared();  // built by the first query, queued before this
    server->scheduler.post([services, args, reopen] {
      ZarvikSettings::shared();
      IBusFrontend::ready();
      launchSequence(services, args);
      if (reopen) SettingsWindow::shared().show(reopen);
    });
  });
}

int serverMode(int argc, char** argv, const std::vector<std::string>& args, const Paths& paths) {
  const auto dataFolder = paths.requireDataFolder();
  // The server's windows are small and mostly still: Qt Quick's software
  // renderer draws them without a GL driver in the process, which alone
  // outweighed the rest of the idle server (on Xvfb the GL stack with its
  // LLVM was 120 of 290 MB resident). A backend the user names still wins.
  if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND") && !qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // no window of its own keeps the server alive

  const bool startedByDaemon = hasArgument(args, "--ibus");
  const auto lockFile = paths.runtimeFolder() / "server.lock";
  // Where a copy that hands over notes the page its window showed.
  const auto handOverFile = paths.runtimeFolder() / "handed-over-window";
  quitOnSignals();
  bool askedToHandOver = false;
  auto lock = [&]() -> std::optional<ServerLock> {
    if (auto mine = ServerLock::acquire(lockFile, startedByDaemon ? ServerRole::ibus : ServerRole::byHand)) return mine;
    if (startedByDaemon) return takeOverLock(lockFile, askedToHandOver);
    return std::nullopt;
  }();
  if (!lock) {
    const auto holder = ServerLock::holder(lockFile);
    if (const auto urls = urlArguments(args); !urls.empty()) {
      const auto bus = holder ? busOf(holder->pid) : std::make_unique<platform::DBusNotificationBus>();
      for (const auto& url : urls) bus->post(openURLNotificationName, url);
      return 0;
    }
    if (hasArgument(args, "--show-window")) {
      if (holder) busOf(holder->pid)->post(openNotificationName, std::string("home"));
      else platform::DBusNotificationBus().post(openNotificationName, std::string("home"));
      return 0;
    }
    std::fprintf(stderr, "zarvik: already running for this user%s; leaving that one to it\n",
                 holder ? (" (process " + std::to_string(holder->pid) + ")").c_str() : "");
    return 0;
  }
  // The page the window of a copy that handed over showed, opened again here.
  std::optional<ZarvikSection> reopen;
  if (askedToHandOver) {
    std::ifstream note(handOverFile);
    std::string page;
    if (std::getline(note, page)) reopen = zarvikSection(page);
  }
  std::error_code ignored;
  std::filesystem::remove(handOverFile, ignored);

  auto* server = makeServer(paths, dataFolder);
  installStores(server, dataFolder);
  installUpdates(server, paths);
  installSettingsWindow(server, startedByDaemon);
  installAccount(server, paths, dataFolder);
  installOnscreenKeyboard(server);
  installDictation(server, app);
  installPanel(server);
  installClipboard(server);
  flushOnQuit(server, app);
  startAppWatcher(server);
  startInputMethod(server, args);
  handOverOnRequest(startedByDaemon, handOverFile);
  setUpFonts(server);
  launch(server, args, reopen);
  const int status = app.exec();
  (void)lock;
  return status;
}

}  // namespace

int runApplication(int argc, char** argv) {
  const auto args = argumentsOf(argc, argv);
  const auto paths = Paths::current();
  platform::LinuxWorkspace workspace(paths.environment());
  platform::LocalNotificationBus noBus;  // deciding the mode posts nothing
  platform::ProcessToolRunner tools;
  struct NoScheduler final : platform::Scheduler {
    Token after(double, Task) override { return 0; }
    Token every(double, Task) override { return 0; }
    void cancel(Token) override {}
    void post(Task) override {}
  } noScheduler;
  // Asking for the administrator's password needs someone to ask: a
  // desktop session or a terminal.
  const bool someoneThere =
      ::isatty(STDIN_FILENO) || paths.environment().count("DISPLAY") || paths.environment().count("WAYLAND_DISPLAY");
  LinuxInstaller installer(installerContext(workspace, noBus, tools, noScheduler, someoneThere, {}));
  const auto choice = chooseRunMode(args, paths.environment(), installer, workspace, Paths::runningExecutable());
  switch (choice.mode) {
    case RunMode::headlessInstall: return headlessInstall(installer, choice.showWindow);
    case RunMode::installer: return installerMode(argc, argv, args);
    case RunMode::forwarder:
      // A copy that holds no session's lock here runs for another session
      // (another runtime folder): this one serves its own.
      if (!ServerLock::held(paths.runtimeFolder() / "server.lock")) return serverMode(argc, argv, args, paths);
      return forward(argc, argv, *choice.forwardTo, paths.runtimeFolder() / "server.lock");
    case RunMode::server: return serverMode(argc, argv, args, paths);
  }
  return 0;
}

}  // namespace zarvik::app
