#include "Application.h"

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
#include <cstdio>
#include <memory>

#include "CandidatePanel.h"
#include "CandidateWindow.h"
#include "Clock.h"
#include "Files.h"
#include "HistoryModel.h"
#include "ibus/IBusFrontend.h"
#include "InputSources.h"
#include "Installer.h"
#include "LaunchSequence.h"
#include "Navigation.h"
#include "Neighbours.h"
#include "OpenCommand.h"
#include "Paths.h"
#include "QtText.h"
#include "RunMode.h"
#include "ServerLock.h"
#include "SettingsWindow.h"
#include "SuggestionEngine.h"
#include "FocusedApplication.h"
#include "ToolRunner.h"
#include "ZarvikSettings.h"
#include "ZarvikStats.h"
#include "linux/DBusNotificationBus.h"
#include "linux/FileUserDefaults.h"
#include "linux/LinuxWorkspace.h"
#include "linux/QtScheduler.h"
#include "linux/QtScreens.h"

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

// The credits beside the program in the build tree, or where it is
// installed.
std::string creditsFile() {
  const QString program = QCoreApplication::applicationDirPath();
  for (const QString& candidate : {program + "/CREDITS.md", program + "/../share/zarvik/CREDITS.md"})
    if (QFileInfo(candidate).isFile()) return QFileInfo(candidate).canonicalFilePath().toStdString();
  return {};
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
  platform::QtScreens screens;
  QtTextMeasure textMeasure;
  std::string connectionName;
};

// SIGTERM and SIGINT end the event loop, so pending saves are written.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &byte, 1);
}

void quitOnSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

int headlessInstall(Installer& installer, bool showWindow) {
  auto result = installer.install(showWindow);
  if (result.ok) {
    std::printf("Installed %s\n", Paths::installedExecutable().c_str());
    return 0;
  }
  std::fprintf(stderr, "%s\n", result.error.c_str());
  return 1;
}

// Hands "show the settings window" to the running copy: twice, in case the
// first arrives before it listens, then ends.
int forward(int argc, char** argv, pid_t other) {
  QCoreApplication app(argc, argv);
  platform::DBusNotificationBus bus;
  platform::QtScheduler scheduler;
  platform::LinuxWorkspace workspace;
  for (double delay : {0.0, 1.5}) {
    scheduler.after(delay, [&] {
      bus.post(openNotificationName, std::string("home"));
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
  LinuxInstaller installer(workspace, bus, tools, scheduler,
                           [&] { engine.load(QUrl(QStringLiteral("qrc:/zarvik/InstallerWindow.qml"))); });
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
    if (installer.installedCopyUsable() && !optionHeld)
      installer.launchInstalledCopy([] { QCoreApplication::quit(); });
    else installer.showInstallerWindow();
  });
  return app.exec();
}

int serverMode(int argc, char** argv, const std::vector<std::string>& args, const Paths& paths) {
  const auto dataFolder = paths.requireDataFolder();
  QGuiApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // no window of its own keeps the server alive

  auto lock = ServerLock::acquire(paths.runtimeFolder() / "server.lock");
  if (!lock) {
    const auto holder = ServerLock::holder(paths.runtimeFolder() / "server.lock");
    if (hasArgument(args, "--show-window")) {
      platform::DBusNotificationBus bus;
      bus.post(openNotificationName, std::string("home"));
      return 0;
    }
    std::fprintf(stderr, "zarvik: already running for this user%s; leaving that one to it\n",
                 holder ? (" (process " + std::to_string(*holder) + ")").c_str() : "");
    return 0;
  }

  auto* server = new Server;
  server->connectionName = defaultConnectionName;
  server->defaults = std::make_unique<platform::FileUserDefaults>(
      paths.configFolder().value_or(dataFolder) / (std::string(Paths::bundleIdentifier) + ".json"), server->writer);
  server->inputSources = std::make_unique<platform::IBusInputSources>(server->tools);

  // Build the engine and answer a first query before the first key.
  server->suggestions.async([] { SuggestionEngine::shared()->suggestions("ami", true); });

  ZarvikSettings::install({dataFolder, server->defaults.get(), &server->writer, [] { return SuggestionEngine::shared(); },
                           [] { HistoryModel::shared().prune(); },
                           [](WindowTheme theme) {
                             auto& window = SettingsWindow::shared();
                             if (window.window()) window.applyAppearance(theme);
                           }});
  ZarvikStats::install({dataFolder, server->defaults.get(), &server->writer, &platform::SystemClock::shared()});
  HistoryModel::install({[dataFolder]() -> std::unique_ptr<TypingHistory> {
                           try {
                             return std::make_unique<TypingHistory>(dataFolder / "history.sqlite");
                           } catch (const std::exception&) {
                             return nullptr;
                           }
                         },
                         [] { return std::cref(ZarvikSettings::shared()); }, &server->scheduler,
                         &platform::SystemClock::shared(), &server->workspace, &server->historyWrites});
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
    s.openFile = [server](const std::string& file) { server->tools.start({"xdg-open", file}); };
    s.version = ZARVIK_VERSION;
    s.fullUserName = [] { return fullUserName(); };
    s.creditsFile = creditsFile();
    return s;
  };
  window.now = [] { return platform::SystemClock::shared().now(); };
  SettingsWindow::install(std::move(window));

  CandidatePanel::install({&server->scheduler, &server->screens, &server->textMeasure,
                           [] {
                             const auto& s = ZarvikSettings::shared();
                             return CandidatePanel::Appearance{s.windowTheme(), s.candidateStyle(),
                                                               s.effectiveFontSize(), s.crownColor()};
                           },
                           [] { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; },
                           [server](CandidateModel& model) -> std::unique_ptr<PanelWindow> {
                             return std::make_unique<QuickPanelWindow>(model, server->textMeasure, server->screens);
                           }});

  quitOnSignals();
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [server] {
    if (HistoryModel::sharedExists()) {
      HistoryModel::shared().recorder().flush();
      HistoryModel::shared().flushWrites();
    }
    server->writer.flush();
    server->utility.drain();
    SuggestionEngine::shared()->flush();
  });

  // The input method itself: the engine IBus starts us for (or, started by
  // hand, serves a daemon that runs already).
  // The suggestion window where the session lets us place one.
  struct PanelDisplay final : CandidateDisplay {
    explicit PanelDisplay(platform::Screens& screens) : screens_(screens) {}
    void present(const Suggestions& list, std::function<void(int64_t)> onChoose, Rect caret) override {
      CandidatePanel::shared().presentCandidates(
          list, std::nullopt, [onChoose = std::move(onChoose)](int index) { onChoose(index); }, {}, points(caret));
    }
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

  IBusFrontend::start([server] {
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
    s.screens = [] {
      std::vector<Rect> frames;
      for (auto* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        frames.push_back(Rect{double(g.x()), double(g.y()), double(g.width()), double(g.height())});
      }
      return frames;
    };
    s.mouse = []() -> std::optional<Rect> {
      const QPoint p = QCursor::pos();
      return Rect{double(p.x()), double(p.y()), 0, 18};
    };
    s.showSettings = [](std::optional<std::string> page) {
      SettingsWindow::shared().show(page ? zarvikSection(*page) : std::nullopt);
    };
    s.onscreenKeyboardVisible = [] { return false; };
    s.toggleOnscreenKeyboard = [] { OnscreenKeyboard::shared().show(); };
    return s;
  },
  [] {
    static platform::X11FocusedApplication focused;
    return focused.identity();
  },
  // Started by the daemon, the engine process ends with it.
  [startedByDaemon = hasArgument(args, "--ibus")] {
    if (startedByDaemon) QCoreApplication::quit();
  });

  LaunchServices services;
  services.settings = [] { ZarvikSettings::shared(); };
  services.restoreInputSource = [] { SettingsWindow::shared().restoreInputSource(); };
  services.refreshFonts = [] { FontLibrary::shared().refresh(); };
  services.startUpdates = [] { ZarvikUpdates::shared().start(); };
  services.pingUsage = [] { ZarvikUsage::ping(); };
  services.startAppWatcher = [] { startAppWatcher(); };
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
  services.openCommand = [](const platform::Notification& n) {
    handleOpenCommand(n, OpenCommandTargets{&Navigation::shared(),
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
  };
  services.defaults = server->defaults.get();
  services.scheduler = &server->scheduler;
  services.bus = &server->bus;
  QTimer::singleShot(0, [services, args] { launchSequence(services, args); });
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
  LinuxInstaller installer(workspace, noBus, tools, noScheduler, {});
  const auto choice = chooseRunMode(args, paths.environment(), installer, workspace, Paths::runningExecutable());
  switch (choice.mode) {
    case RunMode::headlessInstall:
      return headlessInstall(installer, choice.showWindow);
    case RunMode::installer:
      return installerMode(argc, argv, args);
    case RunMode::forwarder:
      return forward(argc, argv, *choice.forwardTo);
    case RunMode::server:
      return serverMode(argc, argv, args, paths);
  }
  return 0;
}

}  // namespace zarvik::app
