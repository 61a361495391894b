#include "CandidateWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QAnimationDriver>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdio>

#include "Desktop.h"
#include "PaintedItems.h"
#include "Screens.h"

namespace zarvik::app {

QQuickItem* loadView(const char* file, QQmlContext* context, QQuickWindow& window) {
  QQmlComponent component(&windowEngine(), QUrl(QString("qrc:/zarvik/") + file));
  QObject* object = component.create(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    // A view that does not load is a fault of the build, not of the user.
    std::fprintf(stderr, "zarvik: the suggestion view did not load: %s\n",
                 component.errorString().toUtf8().constData());
    delete object;
    return nullptr;
  }
  item->setParentItem(window.contentItem());
  item->setParent(&window);
  return item;
}

bool floatingWindowsAvailable(const std::string& qtPlatform, bool waylandSession) {
  // Drawn off screen (tests and tools) there is no session to ask.
  if (qtPlatform == "offscreen") return true;
  return qtPlatform == "xcb" && !waylandSession;
}

bool floatingWindowsAvailable() {
  return floatingWindowsAvailable(QGuiApplication::platformName().toStdString(), platform::waylandSession());
}

QQmlEngine& windowEngine() {
  static QQmlEngine* engine = [] {
    registerWindowTypes();
    return new QQmlEngine;
  }();
  return *engine;
}

QuickPanelWindow::QuickPanelWindow(CandidateModel& model, TextMeasure& measure, platform::Screens& screens,
                                   platform::Compositing* compositing)
    : screens_(screens) {
  view_ = std::make_unique<CandidateView>(model, measure, true);
  context_ = std::make_unique<QQmlContext>(windowEngine().rootContext());
  context_->setContextProperty("view", view_.get());
  context_->setContextProperty("crownTime", std::nan(""));
  window_ = std::make_unique<QQuickWindow>();
  window_->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  window_->setColor(Qt::transparent);
  if (QQuickItem* root = loadView("window/CandidateCanvas.qml", context_.get(), *window_)) {
    QObject::connect(window_.get(), &QWindow::widthChanged, root, [root](int w) { root->setWidth(w); });
    QObject::connect(window_.get(), &QWindow::heightChanged, root, [root](int h) { root->setHeight(h); });
  }
  shape_ = std::make_unique<WindowShape>(*window_, compositing, [this] {
    WindowShape::Outline o;
    // The content hugs the window's edge nearest the caret.
    const double top = view_->anchorBottom() ? window_->height() - view_->contentHeight() : 0;
    for (const QPainterPath& part : view_->outline()) o.parts.push_back(part.translated(0, top));
    o.fill = view_->fillColor();
    o.settleMs = view_->layoutMs();
    return o;
  });
  auto refresh = [this] { shape_->refresh(); };
  QObject::connect(view_.get(), &CandidateView::laidOut, window_.get(), refresh);
  QObject::connect(view_.get(), &CandidateView::shownChanged, window_.get(), refresh);
  QObject::connect(window_.get(), &QWindow::heightChanged, window_.get(), refresh);
}

QuickPanelWindow::~QuickPanelWindow() {
  shape_.reset();
  window_.reset();
}

bool QuickPanelWindow::onScreen() const { return window_->isVisible(); }

void QuickPanelWindow::setFrame(const ScreenRect& frame) {
  const auto r = screens_.toWindowRect({frame.x, frame.y, frame.width, frame.height});
  // Whole pixels: the content never gets cut by a rounding down.
  window_->setGeometry(int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)), int(std::ceil(r.height)));
  if (QQuickItem* root = window_->contentItem()->childItems().value(0)) root->setSize(window_->size());
}

void QuickPanelWindow::orderFront() {
  window_->show();
  window_->raise();
}
void QuickPanelWindow::raise() { window_->raise(); }
void QuickPanelWindow::orderOut() { window_->hide(); }

namespace {

// Time for animations that moves only when told.
struct ManualAnimationDriver final : QAnimationDriver {
  qint64 now = 0;
  qint64 elapsed() const override { return now; }
};

// The picture takes the scale of the screens, like a window would.
struct ScaledRenderControl final : QQuickRenderControl {
  QWindow scaleSource;
  QWindow* renderWindow(QPoint*) override { return &scaleSource; }
};

}  // namespace

struct ViewFilm::State {
  explicit State(std::function<QSize()> size) : window(&control), size(std::move(size)) {}
  ScaledRenderControl control;
  QQuickWindow window;
  std::function<QSize()> size;
  QQuickItem* item = nullptr;
  std::unique_ptr<ManualAnimationDriver> driver;
  // Keeps the film's clock running between animations: a stopped clock
  // starts again from the wall clock, which would jump.
  QVariantAnimation keepTime;
  QSize canvas;
  QImage target;
};

ViewFilm::ViewFilm(const char* file, QQmlContext& context, std::function<QSize()> size, bool transitions) {
  // Drawn by the software renderer straight into a picture with an alpha
  // channel, never shown. (Pictures are made in tests and tools only; the
  // choice of renderer holds for the rest of that process.)
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  s_ = std::make_unique<State>(std::move(size));
  if (transitions) {
    s_->driver = std::make_unique<ManualAnimationDriver>();
    s_->driver->install();
    s_->keepTime.setStartValue(0.0);
    s_->keepTime.setEndValue(1.0);
    s_->keepTime.setDuration(1000);
    s_->keepTime.setLoopCount(-1);
    s_->keepTime.start();
  }
  s_->window.setColor(Qt::transparent);
  s_->item = loadView(file, &context, s_->window);
  // The software renderer needs no graphics device: initialize() has
  // nothing to set up for it and answers false.
  s_->control.initialize();
}

ViewFilm::~ViewFilm() {
  s_->keepTime.stop();
  if (s_->driver) s_->driver->uninstall();
}

void ViewFilm::advance(int ms) {
  if (!s_->driver) return;
  // An animation begins two queued steps after it is started.
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  for (int step = 0; step < ms; step += 10) {
    s_->driver->now += std::min(10, ms - step);
    s_->driver->advance();
  }
  QCoreApplication::processEvents();
}

QQuickItem* ViewFilm::item() const { return s_->item; }

QImage ViewFilm::frame() {
  if (!s_->item) return {};
  // Big enough for the largest content seen, so a shrinking view is seen
  // whole.
  s_->canvas = s_->canvas.expandedTo(s_->size());
  const qreal scale = qGuiApp->devicePixelRatio();
  // The renderer repaints only what changed since its last picture, so it
  // draws into one picture for the whole film; a larger one starts afresh.
  if (s_->window.width() < s_->canvas.width() || s_->window.height() < s_->canvas.height()) {
    const QSize room = s_->canvas * 2;
    s_->window.setGeometry(0, 0, room.width(), room.height());
    s_->window.contentItem()->setSize(room);
    s_->target = QImage(room * scale, QImage::Format_ARGB32_Premultiplied);
    s_->target.setDevicePixelRatio(scale);
    s_->target.fill(Qt::transparent);
    s_->window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&s_->target));
  }
  s_->control.polishItems();
  s_->control.beginFrame();
  s_->control.sync();
  s_->control.render();
  s_->control.endFrame();
  const QSize cut = s_->canvas * scale;
  QImage picture = s_->target.copy(0, 0, cut.width(), cut.height()).convertToFormat(QImage::Format_ARGB32);
  picture.setDevicePixelRatio(scale);
  return picture;
}

struct CandidateFilm::State {
  State(CandidateModel& model, TextMeasure& measure, bool transitions, double crownTime)
      : view(model, measure, !std::isnan(crownTime)), context(windowEngine().rootContext()) {
    view.setTransitions(transitions);
    context.setContextProperty("view", &view);
    context.setContextProperty("crownTime", crownTime);
    film = std::make_unique<ViewFilm>(
        "window/CandidateContent.qml", context,
        [this] { return QSize(int(std::ceil(view.contentWidth())), int(std::ceil(view.contentHeight()))); },
        transitions);
  }
  CandidateView view;
  QQmlContext context;
  std::unique_ptr<ViewFilm> film;
};

CandidateFilm::CandidateFilm(CandidateModel& model, TextMeasure& measure, bool transitions, double crownTime)
    : s_(std::make_unique<State>(model, measure, transitions, crownTime)) {}

CandidateFilm::~CandidateFilm() = default;

CandidateView& CandidateFilm::view() { return s_->view; }
void CandidateFilm::advance(int ms) { s_->film->advance(ms); }
QImage CandidateFilm::frame() { return s_->film->frame(); }
QQuickItem* CandidateFilm::item() const { return s_->film->item(); }

QImage renderCandidates(CandidateModel& model, TextMeasure& measure, double crownTime) {
  return CandidateFilm(model, measure, false, crownTime).frame();
}

}  // namespace zarvik::app
