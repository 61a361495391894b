// zarvik-avatar-view: draws the maker's avatar page for the settings
// window. The web engine (Chromium) is far larger than the input method
// itself, so the program never loads it: it starts this helper while an
// avatar shows the page, shows the frames the helper draws, and ends it
// when no avatar needs it any more.
//
// Standard input carries the program's commands and standard output the
// frames and verdicts (AvatarPageRules.h). The helper draws off screen
// and in software, with its own off-the-record web profile, and ends when
// its input closes or its parent dies.
#include <errno.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "AvatarPageRules.h"

// Qt WebEngine asks for the application's shared OpenGL context even when
// it draws in software, as here; a context that is never created loads no
// OpenGL and is all it needs.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

using namespace zarvik::app;

constexpr int pageTimeoutMs = 60'000;
// The avatar moves gently: 30 frames a second are plenty, and keep the
// settings window's thread, which shows them, nearly idle.
constexpr qint64 frameIntervalMs = 33;
// How long a page that passed may take to draw its first frame before it
// is shown all the same.
constexpr int blankPageMs = 3000;

void writeAll(const void* data, size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, at, size);
    if (n < 0 && errno == EINTR) continue;
    // The program is gone: nobody is left to draw for.
    if (n <= 0) std::_Exit(0);
    at += n;
    size -= size_t(n);
  }
}

void send(avatarview::Kind kind, uint32_t view, const QByteArray& payload) {
  const avatarview::Head head{kind, view, uint32_t(payload.size())};
  writeAll(&head, sizeof head);
  writeAll(payload.constData(), size_t(payload.size()));
}

class Rules : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE bool allowNavigation(const QUrl& page, const QUrl& target, bool mainFrame, bool redirect) const {
    return avatarNavigationAllowed(page, target, mainFrame, redirect);
  }
  Q_INVOKABLE bool pagePassed(int status, const QUrl& address) const { return avatarPagePassed(status, address); }
};

// A page in a scene of its own, drawn into an image whenever it changes.
class PageScene : public QObject {
  Q_OBJECT
 public:
  PageScene(QQmlEngine& engine, QQmlComponent& component, const QByteArray& address, QSizeF size) : address_(address) {
    window_.setColor(Qt::transparent);
    // The software scene graph needs no graphics device: a false answer
    // here only says so.
    control_.initialize();
    connect(&control_, &QQuickRenderControl::renderRequested, this, &PageScene::schedule);
    connect(&control_, &QQuickRenderControl::sceneChanged, this, &PageScene::schedule);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PageScene::draw);
    sinceDrawn_.start();
    window_.setGeometry(QRect(QPoint(), size.toSize()));
    window_.contentItem()->setSize(size);
    const qreal scale = window_.effectiveDevicePixelRatio();
    image_ = QImage((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(scale);
    image_.fill(Qt::transparent);
    window_.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&image_));
    // Laid out at its size from the start: the web engine keeps the size a
    // page first had.
    QObject* made = component.createWithInitialProperties(
        {{"page", QUrl(QString::fromUtf8(address))}, {"width", size.width()}, {"height", size.height()}},
        engine.rootContext());
    page_ = qobject_cast<QQuickItem*>(made);
    if (!page_) {
      std::fprintf(stderr, "zarvik-avatar-view: %s\n", qPrintable(component.errorString()));
      delete made;
      return;
    }
    page_->setParentItem(window_.contentItem());
    connect(page_, SIGNAL(passed()), this, SIGNAL(passed()));
    connect(page_, SIGNAL(failed()), this, SIGNAL(failed()));
    schedule();
  }

  ~PageScene() override {
    // The page goes first, while the scene it is drawn in stands and
    // without calling back into this half-gone object.
    disconnect(&control_, nullptr, this, nullptr);
    delete page_;
  }

  bool valid() const { return page_ != nullptr; }
  const QByteArray& address() const { return address_; }
  const QImage& image() const { return image_; }
  // Whether the page has drawn anything yet: until its first frame
  // arrives from the web engine the scene is empty.
  bool drawn() const { return avatarFrameShows(image_); }

 signals:
  void passed();
  void failed();
  void redrawn();

 private:
  void schedule() {
    if (!timer_.isActive()) timer_.start(int(std::max<qint64>(0, frameIntervalMs - sinceDrawn_.elapsed())));
  }

  void draw() {
    if (image_.isNull()) return;
    sinceDrawn_.restart();
    // The software renderer repaints only what changed: the image keeps
    // the rest from the frame before.
    control_.polishItems();
    control_.beginFrame();
    control_.sync();
    control_.render();
    control_.endFrame();
    emit redrawn();
  }

  QByteArray address_;
  QQuickRenderControl control_;
  QQuickWindow window_{&control_};
  QQuickItem* page_ = nullptr;
  QImage image_;
  QTimer timer_;
  QElapsedTimer sinceDrawn_;
};

// One avatar. A new address loads in a second, unseen scene that replaces
// the shown one only once its page has passed and drawn, so the avatar
// never shows a page that failed, nor an empty frame between two pages.
class PageView : public QObject {
  Q_OBJECT
 public:
  PageView(uint32_t id, QQmlEngine& engine, QQmlComponent& component)
      : id_(id), engine_(engine), component_(component) {
    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(pageTimeoutMs);
    connect(&loadTimer_, &QTimer::timeout, this, [this] { settle(false); });
    // A page that passed but draws nothing at all is shown as it is.
    drawTimer_.setSingleShot(true);
    drawTimer_.setInterval(blankPageMs);
    connect(&drawTimer_, &QTimer::timeout, this, &PageView::promote);
  }

  // The address as the program wrote it, which the verdicts give back.
  // A new size loads the page anew, like a new address.
  void show(QSizeF size, const QByteArray& address) {
    if (address == loaded_ && size == size_) return;
    size_ = size;
    load(address);
  }

 private:
  void load(const QByteArray& address) {
    loaded_ = address;
    drawTimer_.stop();
    passed_ = false;
    pending_ = std::make_unique<PageScene>(engine_, component_, address, size_);
    if (!pending_->valid()) return settle(false);
    // A scene speaks only while it is the one waiting.
    PageScene* scene = pending_.get();
    connect(scene, &PageScene::passed, this, [this, scene] {
      if (scene == pending_.get()) settle(true);
    });
    connect(scene, &PageScene::failed, this, [this, scene] {
      if (scene == pending_.get()) settle(false);
    });
    connect(scene, &PageScene::redrawn, this, [this, scene] {
      if (scene == pending_.get() && passed_ && scene->drawn()) promote();
    });
    loadTimer_.start();
  }

  // Only the page still waiting decides: the shown page reloading by
  // itself changes nothing.
  void settle(bool passed) {
    if (!pending_ || passed_) return;
    loadTimer_.stop();
    if (!passed) {
      send(avatarview::failed, id_, pending_->address());
      pending_.release()->deleteLater();
      return;
    }
    passed_ = true;
    if (pending_->drawn()) promote();
    else drawTimer_.start();
  }

  void promote() {
    if (!pending_) return;
    drawTimer_.stop();
    if (current_) current_.release()->deleteLater();
    current_ = std::move(pending_);
    connect(current_.get(), &PageScene::redrawn, this, &PageView::sendFrame);
    send(avatarview::passed, id_, current_->address());
    lastSent_.clear();
    sendFrame();
  }

  void sendFrame() {
    const QImage& image = current_->image();
    QByteArray payload(8 + image.sizeInBytes(), Qt::Uninitialized);
    const uint32_t side[2] = {uint32_t(image.width()), uint32_t(image.height())};
    std::memcpy(payload.data(), side, sizeof side);
    std::memcpy(payload.data() + 8, image.constBits(), size_t(image.sizeInBytes()));
    if (payload == lastSent_) return;
    lastSent_ = payload;
    send(avatarview::frame, id_, payload);
  }

  uint32_t id_;
  QQmlEngine& engine_;
  QQmlComponent& component_;
  QSizeF size_;
  QByteArray loaded_;
  std::unique_ptr<PageScene> current_;
  std::unique_ptr<PageScene> pending_;
  bool passed_ = false;  // the pending page passed and waits to draw
  QTimer loadTimer_;
  QTimer drawTimer_;
  QByteArray lastSent_;
};

double scaleFrom(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--scale") == 0) {
      const double scale = std::atof(argv[i + 1]);
      if (scale >= 1 && scale <= 8) return scale;
    }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  ::signal(SIGPIPE, SIG_IGN);
  // Off screen, at the settings window's pixel density, whatever the
  // desktop says.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // With a display at hand the off-screen platform offers OpenGL through
  // it, and the web engine then hands over frames the software scene
  // cannot draw: the helper keeps away from any display.
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
  qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
  const double scale = scaleFrom(argc, argv);
  qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  qt_gl_set_global_share_context(new QOpenGLContext(&app));

  QQuickWebEngineProfile profile;  // off the record: nothing of the page is kept on disk
  profile.setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
  profile.setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
  Rules rules;
  QQmlEngine engine;
  engine.rootContext()->setContextProperty("rules", &rules);
  engine.rootContext()->setContextProperty("pageProfile", &profile);
  QQmlComponent page(&engine, QUrl("qrc:/avatar-view/AvatarPage.qml"));
  if (page.isError()) {
    std::fprintf(stderr, "zarvik-avatar-view: %s\n", qPrintable(page.errorString()));
    return 1;
  }

  std::map<uint32_t, std::unique_ptr<PageView>> views;
  auto handle = [&](const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    bool ok = false;
    const uint32_t id = words.size() >= 2 ? words[1].toUInt(&ok) : 0;
    if (!ok) return;
    if (words[0] == "hide" && words.size() == 2) {
      views.erase(id);
    } else if (words[0] == "show" && words.size() == 5) {
      bool w = false, h = false;
      const QSizeF size(words[2].toDouble(&w), words[3].toDouble(&h));
      const double largest = avatarview::maxSide / scale;
      if (!w || !h || !(size.width() >= 1 && size.height() >= 1) || size.width() > largest || size.height() > largest ||
          !QUrl(QString::fromUtf8(words[4])).isValid())
        return;
      auto& view = views[id];
      if (!view) view = std::make_unique<PageView>(id, engine, page);
      view->show(size, words[4]);
    }
  };

  QByteArray input;
  QSocketNotifier reader(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&reader, &QSocketNotifier::activated, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return;
    // The program is done with the helper. The web engine's orderly
    // shutdown races its own threads, and there is nothing to keep: the
    // page processes end with this one.
    if (n <= 0) std::_Exit(0);
    input.append(buffer, n);
    for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
      handle(input.left(end));
      input.remove(0, end + 1);
    }
    // The program sends short lines; anything else is not the program.
    if (input.size() > 65536) std::_Exit(1);
  });
  return app.exec();
}

#include "main.moc"
