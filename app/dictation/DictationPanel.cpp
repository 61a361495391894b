/*
 * Builds the floating dictation panel lazily. The first show makes a QML engine, the panel model
 * and a focus-less tool view, routes Dictation's changed callback to the model's signal, and sends
 * the window's close event to Dictation::panelClosing. fit sizes the window to the QML root's
 * implicit height at the fixed width, and make centres it once on the first listed screen. The
 * destructor unhooks the callback before freeing the model.
 */
#include "DictationPanel.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <cmath>
#include <cstdio>

#include "Screens.h"

namespace zarvik::app {

namespace {

// The panel's window: its close button cancels a busy dictation, and the
// window is only hidden.
class PanelView final : public QQuickView {
 public:
  PanelView(QQmlEngine* engine, std::function<void()> closing)
      : QQuickView(engine, nullptr), closing_(std::move(closing)) {}

 protected:
  // The close event still goes on to QQuickView after the callback, so Qt handles the close as
  // usual.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Close && closing_) closing_();
    return QQuickView::event(e);
  }

 private:
  std::function<void()> closing_;
};

}  // namespace

DictationPanelModel::DictationPanelModel(Dictation& dictation, std::function<void()> openSettings)
    : dictation_(dictation), openSettings_(std::move(openSettings)) {}

DictationPanelWindow::DictationPanelWindow(Dictation& dictation, Context context)
    : dictation_(dictation), context_(std::move(context)) {}

DictationPanelWindow::~DictationPanelWindow() {
  // changed points at the model only once make has run. Clearing it first keeps a later change
  // from emitting on a freed model. The view goes before the model and engine it refers to.
  if (model_) dictation_.changed = nullptr;
  view_.reset();
  model_.reset();
  engine_.reset();
}

void DictationPanelWindow::make() {
  engine_ = std::make_unique<QQmlEngine>();
  model_ = std::make_unique<DictationPanelModel>(dictation_, context_.openSettings);
  // This replaces any callback Dictation already held, so from here on the panel model is its only
  // listener.
  dictation_.changed = [model = model_.get()] { emit model->changed(); };
  view_ = std::make_unique<PanelView>(engine_.get(), [this] { dictation_.panelClosing(); });
  view_->rootContext()->setContextProperty("dictation", model_.get());
  view_->rootContext()->setContextProperty("panelDark", context_.systemPrefersDark && context_.systemPrefersDark());
  // A titled tool window over the others that is never given the keyboard
  // focus: a click on a button acts at once and the field dictated into
  // stays active. Closing it only hides it.
  view_->setFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                  Qt::WindowDoesNotAcceptFocus);
  view_->setTitle(title);
  view_->setResizeMode(QQuickView::SizeViewToRootObject);
  view_->setSource(QUrl("qrc:/zarvik/dictation/DictationPanel.qml"));
  // Load errors are only printed. make still goes on, and fit does nothing without a root object.
  if (view_->status() != QQuickView::Ready)
    for (const auto& e : view_->errors())
      std::fprintf(stderr, "zarvik: dictation panel: %s\n", qPrintable(e.toString()));
  // The window is fitted before it is centred, so the centring uses its real height.
  fit();
  if (context_.screens) {
    const auto screens = context_.screens->screens();
    if (!screens.empty()) {
      const auto& visible = screens.front().visibleFrame;
      // Centres on the visible frame: with x 0, width 1920 and a 370-wide window, x is (1920 -
      // 370) / 2 = 775.
      const platform::Screens::Rect frame{visible.x + (visible.width - view_->width()) / 2,
                                          visible.y + (visible.height - view_->height()) / 2, double(view_->width()),
                                          double(view_->height())};
      const auto r = context_.screens->toWindowRect(frame);
      view_->setPosition(int(r.x), int(r.y));
    }
  }
}

void DictationPanelWindow::fit() {
  if (!view_ || !view_->rootObject()) return;
  auto* root = view_->rootObject();
  root->polish();
  // The implicit height is rounded up, so 212.3 gives 213 and the content is not cut off by a
  // fraction of a pixel.
  const int height = int(std::ceil(root->implicitHeight()));
  root->setHeight(height);
  view_->resize(width, height);
}

void DictationPanelWindow::show() {
  if (!view_) make();
  // The window is refitted on every show because the dictation's text and message change its
  // height.
  fit();
  view_->show();
  view_->raise();
}

}  // namespace zarvik::app
