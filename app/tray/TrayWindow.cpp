/*
 * Hosts a TrayView in a frameless tool-tip QML window, keeps the window's input shape matched to
 * the panel's outline, and places the window either at once or along an animated curve. prepare()
 * runs a rehearsal that visits each tab off screen. Each step asks TrayView::rehearse for a
 * further slice of cells, then waits for a swapped frame, or for a one-second timeout, before the
 * next step. Any real placement or showing stops the rehearsal first. TrayFilm wraps a TrayView
 * with a frozen clock in a ViewFilm for off-screen frames, and renderTray keeps only the first of
 * them.
 */
#include "TrayWindow.h"

#include <QQmlContext>
#include <QQuickItem>
#include <cmath>


#include "CandidateWindow.h"
#include "ClipPictureItem.h"
#include "Clock.h"
#include "Screens.h"

namespace zarvik::app {

QuickTrayWindow::QuickTrayWindow(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections,
                                 platform::Screens& screens, platform::Compositing* compositing)
    : screens_(screens) {
  registerTrayTypes();
  view_ = std::make_unique<TrayView>(model, measure, std::move(sections),
                                     [] { return platform::SystemClock::shared().now(); });
  // The context is a child of the shared engine's root, so the "trayView" name is seen only by
  // this window's QML.
  context_ = std::make_unique<QQmlContext>(windowEngine().rootContext());
  context_->setContextProperty("trayView", view_.get());
  window_ = std::make_unique<QQuickWindow>();
  window_->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  window_->setColor(Qt::transparent);
  // The root item is resized with the window, so the QML canvas always fills the window.
  if (QQuickItem* root = loadView("tray/TrayCanvas.qml", context_.get(), *window_)) {
    QObject::connect(window_.get(), &QWindow::widthChanged, root, [root](int w) { root->setWidth(w); });
    QObject::connect(window_.get(), &QWindow::heightChanged, root, [root](int h) { root->setHeight(h); });
  }
  // Each animated QRect value becomes the window geometry, so the window moves and resizes
  // together.
  QObject::connect(&slide_, &QVariantAnimation::valueChanged, window_.get(),
                   [this](const QVariant& v) { window_->setGeometry(v.toRect()); });
  stepTimeout_.setSingleShot(true);
  stepTimeout_.setInterval(stepTimeoutMs);
  QObject::connect(&stepTimeout_, &QTimer::timeout, window_.get(), [this] { rehearseStep(); });
  // The shape is rebuilt from the view on demand; it depends on the layout, on whether the tray is
  // shown and on the window height, which is why those three signals refresh it below.
  shape_ = std::make_unique<WindowShape>(*window_, compositing, [this] {
    WindowShape::Outline o;
    // The tray hugs the window's edge nearest the suggestions.
    const double top = view_->above() ? window_->height() - view_->contentHeight() : 0;
    for (const QPainterPath& part : view_->outline()) o.parts.push_back(part.translated(0, top));
    o.fill = view_->fillColor();
    return o;
  });
  auto refresh = [this] { shape_->refresh(); };
  QObject::connect(view_.get(), &TrayView::layoutChanged, window_.get(), refresh);
  QObject::connect(view_.get(), &TrayView::shownChanged, window_.get(), refresh);
  QObject::connect(window_.get(), &QWindow::heightChanged, window_.get(), refresh);
}

QuickTrayWindow::~QuickTrayWindow() {
  // Stopping the rehearsal still uses window_ and view_, so it must come first; shape_ goes before
  // window_, which it was built on.
  stopRehearsal();
  slide_.stop();
  shape_.reset();
  window_.reset();
}

void QuickTrayWindow::raise() { window_->raise(); }

bool QuickTrayWindow::onScreen() const { return window_->isVisible() && !preparing(); }

namespace {

// The clipboard tab first: it is the lightest, so showing the window for
// the first time is a step of its own.
constexpr TrayTab rehearsalOrder[] = {TrayTab::clipboard, TrayTab::emoji, TrayTab::sticker, TrayTab::gif,
                                      TrayTab::kaomoji};

}  // namespace

void QuickTrayWindow::prepare() {
  if (preparing() || window_->isVisible()) return;
  step_ = 1;
  cells_ = 0;
  // Making the window was a step of its own.
  stepTimeout_.start(0);
}

void QuickTrayWindow::rehearseStep() {
  QObject::disconnect(stepFrame_);
  stepTimeout_.stop();
  if (!preparing()) return;
  // With five tabs, step_ 6 means every tab is done.
  if (step_ > std::size(rehearsalOrder)) {
    stopRehearsal();
    return;
  }
  RichRow row;
  row.tray = RichRow::TrayState{rehearsalOrder[step_ - 1], 0};
  cells_ += rehearsalSlice;
  // rehearse answers true once fewer cells come back than were asked. For a tab of 20 cells,
  // cells_ goes 8, 16, 24, and only the third step moves on, with cells_ reset to 0.
  if (view_->rehearse(row, cells_)) {
    ++step_;
    cells_ = 0;
  }
  // The window takes the content's size rounded up, at the far-off rehearsal corner.
  window_->setGeometry(rehearsalX, rehearsalY, int(std::ceil(view_->contentWidth())),
                       int(std::ceil(view_->contentHeight())));
  // The next step once this one is drawn, after the event loop has turned.
  stepFrame_ = QObject::connect(
      window_.get(), &QQuickWindow::frameSwapped, window_.get(),
      [this] {
        // Disconnecting here lets one swapped frame trigger only one step, and the zero-delay
        // timer lets pending input run before the next step.
        QObject::disconnect(stepFrame_);
        QTimer::singleShot(0, window_.get(), [this] { rehearseStep(); });
      },
      Qt::QueuedConnection);
  // If no frame arrives within a second, the timeout runs the next step anyway.
  stepTimeout_.start(stepTimeoutMs);
  if (!window_->isVisible()) window_->show();
  else window_->requestUpdate();
}

void QuickTrayWindow::stopRehearsal() {
  if (!preparing()) return;
  step_ = 0;
  QObject::disconnect(stepFrame_);
  stepTimeout_.stop();
  // The window hides before the view forgets its markers, so nothing stale is drawn.
  window_->hide();
  view_->endRehearsal();
}

QRect QuickTrayWindow::pixels(const ScreenRect& frame) const {
  const auto r = screens_.toWindowRect({frame.x, frame.y, frame.width, frame.height});
  // The origin is rounded down and the size up, so x 10.6 and width 99.2 give 10 and 100.
  return QRect(int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)), int(std::ceil(r.height)));
}

void QuickTrayWindow::setFrame(const ScreenRect& frame) {
  stopRehearsal();
  slide_.stop();
  window_->setGeometry(pixels(frame));
}

void QuickTrayWindow::slideTo(const ScreenRect& frame, const MotionCurve& curve) {
  stopRehearsal();
  slide_.stop();
  QEasingCurve easing(QEasingCurve::BezierSpline);
  // The curve runs from (0,0) to (1,1) with the given control points; duration is in seconds, so
  // 0.25 becomes 250 ms.
  easing.addCubicBezierSegment({curve.x1, curve.y1}, {curve.x2, curve.y2}, {1, 1});
  slide_.setStartValue(window_->geometry());
  slide_.setEndValue(pixels(frame));
  slide_.setDuration(int(curve.duration * 1000));
  slide_.setEasingCurve(easing);
  slide_.start();
}

void QuickTrayWindow::orderFront() {
  stopRehearsal();
  window_->show();
  window_->raise();
}

// Not on screen while rehearsing: the order is met already.
void QuickTrayWindow::orderOut() {
  if (!preparing()) window_->hide();
}

struct TrayFilm::State {
  State(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections, double now, bool transitions)
      : view(model, measure, std::move(sections), [now] { return now; }), context(windowEngine().rootContext()) {
    registerTrayTypes();
    // A fixed phase holds animated pictures in one pose instead of following the clock.
    view.setPhase(0.35);
    context.setContextProperty("trayView", &view);
    film = std::make_unique<ViewFilm>(
        "tray/TrayContent.qml", context,
        [this] { return QSize(int(std::ceil(view.contentWidth())), int(std::ceil(view.contentHeight()))); },
        transitions);
  }
  TrayView view;
  QQmlContext context;
  std::unique_ptr<ViewFilm> film;
};

TrayFilm::TrayFilm(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections, double now,
                   bool transitions)
    : s_(std::make_unique<State>(model, measure, std::move(sections), now, transitions)) {}
TrayFilm::~TrayFilm() = default;
void TrayFilm::advance(int ms) { s_->film->advance(ms); }
QImage TrayFilm::frame() { return s_->film->frame(); }
TrayView& TrayFilm::view() { return s_->view; }

QImage renderTray(CandidateModel& model, TextMeasure& measure, const TrayView::Sections& sections, double now) {
  // Transitions are off and only the first frame is kept.
  return TrayFilm(model, measure, sections, now, false).frame();
}

}  // namespace zarvik::app
