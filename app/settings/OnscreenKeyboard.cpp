#include "OnscreenKeyboard.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <cstdio>

#include "UIFonts.h"
#include "UserDefaults.h"

namespace zarvik::app {

namespace {

std::optional<OnscreenKeyboard::Context>& installed() {
  static std::optional<OnscreenKeyboard::Context> context;
  return context;
}

bool intersects(const platform::Screens::Rect& a, const platform::Screens::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

std::optional<platform::Screens::Rect> initialPanelFrame(const std::vector<platform::Screens::Screen>& screens,
                                                         double width, double height) {
  if (screens.empty()) return std::nullopt;
  const auto& visible = screens.front().visibleFrame;
  return platform::Screens::Rect{visible.x + visible.width / 2 - width / 2, visible.y + 40, width, height};
}

void OnscreenKeyboard::install(Context context) { installed() = std::move(context); }

OnscreenKeyboard& OnscreenKeyboard::shared() {
  // Never destroyed: the panel lives as long as the process.
  static auto* keyboard = new OnscreenKeyboard(installed().value_or(Context{}));
  return *keyboard;
}

OnscreenKeyboard::OnscreenKeyboard(Context context) : context_(std::move(context)) {}

OnscreenKeyboard::~OnscreenKeyboard() {
  panel_.reset();
  model_.reset();
  engine_.reset();
}

bool OnscreenKeyboard::visible() const { return panel_ && panel_->isVisible(); }

void OnscreenKeyboard::toggle() {
  if (visible()) panel_->hide();
  else show();
}

void OnscreenKeyboard::show() {
  if (!panel_) makePanel();
  if (!panel_) return;
  panel_->show();
  panel_->raise();
}

void OnscreenKeyboard::makePanel() {
  registerUIFonts();
  engine_ = std::make_unique<QQmlEngine>();
  model_ = std::make_unique<OnscreenKeysModel>(OnscreenGroup::all(), context_.typist);
  panel_ = std::make_unique<QQuickView>(engine_.get(), nullptr);
  panel_->rootContext()->setContextProperty("keys", model_.get());
  panel_->rootContext()->setContextProperty("panelDark", context_.systemPrefersDark && context_.systemPrefersDark());
  // A tool window that floats over the others and is never given the
  // keyboard focus: clicks reach the keys while the text field stays active.
  panel_->setFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  panel_->setTitle(title);
  panel_->setResizeMode(QQuickView::SizeViewToRootObject);
  panel_->setSource(QUrl("qrc:/zarvik/settings/OnscreenKeyboard.qml"));
  if (panel_->status() != QQuickView::Ready) {
    for (const auto& e : panel_->errors())
      std::fprintf(stderr, "zarvik: on-screen keyboard: %s\n", qPrintable(e.toString()));
  }
  const double w = panel_->width(), h = panel_->height();

  std::optional<platform::Screens::Rect> frame;
  const auto screens = context_.screens ? context_.screens->screens() : std::vector<platform::Screens::Screen>{};
  if (context_.defaults) {
    // Kept as its top left corner in screen points (y up), so a panel of
    // another height comes back with its top where the user left it.
    if (auto saved = context_.defaults->object(frameKey); saved && saved->is_object()) {
      const auto x = saved->find("x"), top = saved->find("top");
      if (x != saved->end() && top != saved->end() && x->is_number() && top->is_number()) {
        platform::Screens::Rect r{x->get<double>(), top->get<double>() - h, w, h};
        // A position on a screen that is gone would leave the panel unseen.
        for (const auto& s : screens)
          if (intersects(r, s.frame)) frame = r;
      }
    }
  }
  if (!frame) frame = initialPanelFrame(screens, w, h);
  if (frame && context_.screens) {
    const auto r = context_.screens->toWindowRect(*frame);
    panel_->setPosition(int(r.x), int(r.y));
  }
  QObject::connect(panel_.get(), &QWindow::xChanged, [this] { saveFrame(); });
  QObject::connect(panel_.get(), &QWindow::yChanged, [this] { saveFrame(); });
}

void OnscreenKeyboard::saveFrame() {
  if (!context_.defaults || !context_.screens || !panel_) return;
  const auto r = context_.screens->toWindowRect(
      {double(panel_->x()), double(panel_->y()), double(panel_->width()), double(panel_->height())});
  context_.defaults->set(frameKey, nlohmann::json{{"x", r.x}, {"top", r.y + r.height}});
}

}  // namespace zarvik::app
