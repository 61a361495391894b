#include "TrayWindow.h"

#include <QQmlContext>
#include <QQuickItem>
#include <cmath>

#include "CandidateWindow.h"
#include "Clock.h"
#include "Screens.h"

namespace zarvik::app {

QuickTrayWindow::QuickTrayWindow(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections,
                                 platform::Screens& screens)
    : screens_(screens) {
  view_ = std::make_unique<TrayView>(model, measure, std::move(sections),
                                     [] { return platform::SystemClock::shared().now(); });
  context_ = std::make_unique<QQmlContext>(windowEngine().rootContext());
  context_->setContextProperty("trayView", view_.get());
  window_ = std::make_unique<QQuickWindow>();
  window_->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  window_->setColor(Qt::transparent);
  if (QQuickItem* root = loadView("tray/TrayCanvas.qml", context_.get(), *window_)) {
    QObject::connect(window_.get(), &QWindow::widthChanged, root, [root](int w) { root->setWidth(w); });
    QObject::connect(window_.get(), &QWindow::heightChanged, root, [root](int h) { root->setHeight(h); });
  }
  QObject::connect(&slide_, &QVariantAnimation::valueChanged, window_.get(),
                   [this](const QVariant& v) { window_->setGeometry(v.toRect()); });
}

QuickTrayWindow::~QuickTrayWindow() {
  slide_.stop();
  window_.reset();
}

bool QuickTrayWindow::onScreen() const { return window_->isVisible(); }

QRect QuickTrayWindow::pixels(const ScreenRect& frame) const {
  const auto r = screens_.toWindowRect({frame.x, frame.y, frame.width, frame.height});
  return QRect(int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)), int(std::ceil(r.height)));
}

void QuickTrayWindow::setFrame(const ScreenRect& frame) {
  slide_.stop();
  window_->setGeometry(pixels(frame));
}

void QuickTrayWindow::slideTo(const ScreenRect& frame, const MotionCurve& curve) {
  slide_.stop();
  QEasingCurve easing(QEasingCurve::BezierSpline);
  easing.addCubicBezierSegment({curve.x1, curve.y1}, {curve.x2, curve.y2}, {1, 1});
  slide_.setStartValue(window_->geometry());
  slide_.setEndValue(pixels(frame));
  slide_.setDuration(int(curve.duration * 1000));
  slide_.setEasingCurve(easing);
  slide_.start();
}

void QuickTrayWindow::orderFront() { window_->show(); }
void QuickTrayWindow::orderOut() { window_->hide(); }

struct TrayFilm::State {
  State(CandidateModel& model, TextMeasure& measure, TrayView::Sections sections, double now, bool transitions)
      : view(model, measure, std::move(sections), [now] { return now; }), context(windowEngine().rootContext()) {
    view.setPhase(0.35);
    context.setContextProperty("trayView", &view);
    film = std::make_unique<ViewFilm>("tray/TrayContent.qml", context, [this] {
      return QSize(int(std::ceil(view.contentWidth())), int(std::ceil(view.contentHeight())));
    }, transitions);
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
  return TrayFilm(model, measure, sections, now, false).frame();
}

}  // namespace zarvik::app
