#include "CandidateWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <algorithm>
#include <cstdio>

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

bool floatingWindowsAvailable() {
  const QString platform = QGuiApplication::platformName();
  return platform == "xcb" || platform == "offscreen";
}

QQmlEngine& windowEngine() {
  static QQmlEngine* engine = [] {
    registerWindowTypes();
    return new QQmlEngine;
  }();
  return *engine;
}

QuickPanelWindow::QuickPanelWindow(CandidateModel& model, TextMeasure& measure, platform::Screens& screens)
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
}

QuickPanelWindow::~QuickPanelWindow() { window_.reset(); }

bool QuickPanelWindow::onScreen() const { return window_->isVisible(); }

void QuickPanelWindow::setFrame(const ScreenRect& frame) {
  const auto r = screens_.toWindowRect({frame.x, frame.y, frame.width, frame.height});
  // Whole pixels: the content never gets cut by a rounding down.
  window_->setGeometry(int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.width)), int(std::ceil(r.height)));
  if (QQuickItem* root = window_->contentItem()->childItems().value(0)) root->setSize(window_->size());
}

void QuickPanelWindow::orderFront() { window_->show(); }
void QuickPanelWindow::orderOut() { window_->hide(); }

QImage renderCandidates(CandidateModel& model, TextMeasure& measure, double crownTime) {
  CandidateView view(model, measure, !std::isnan(crownTime));
  view.setTransitions(false);
  QQmlContext context(windowEngine().rootContext());
  context.setContextProperty("view", &view);
  context.setContextProperty("crownTime", crownTime);
  return renderView("window/CandidateContent.qml", context,
                    [&view] { return QSize(int(std::ceil(view.contentWidth())), int(std::ceil(view.contentHeight()))); });
}

QImage renderView(const char* file, QQmlContext& context, const std::function<QSize()>& size) {
  // Drawn by the software renderer straight into a picture with an alpha
  // channel, never shown. (Pictures are made in tests and tools only; the
  // choice of renderer holds for the rest of that process.)
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // The picture takes the scale of the screens, like a window would.
  struct Control final : QQuickRenderControl {
    QWindow scaleSource;
    QWindow* renderWindow(QPoint*) override { return &scaleSource; }
  } control;
  QQuickWindow window(&control);
  window.setColor(Qt::transparent);
  QQuickItem* item = loadView(file, &context, window);
  if (!item) return {};
  const QSize pixels = size();
  window.setGeometry(0, 0, pixels.width(), pixels.height());
  window.contentItem()->setSize(pixels);
  const qreal scale = qGuiApp->devicePixelRatio();
  QImage image(pixels * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&image));
  // The software renderer needs no graphics device: initialize() has
  // nothing to set up for it and answers false.
  control.initialize();
  control.polishItems();
  control.beginFrame();
  control.sync();
  control.render();
  control.endFrame();
  return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace zarvik::app
