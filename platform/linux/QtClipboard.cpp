#include "QtClipboard.h"

#include "../Desktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace zarvik::platform {

namespace {

// Our contents, counting the reads of each type: on X11 another
// application's paste reaches them through the selection, which asks for
// the bytes of the type it takes.
class CountedMimeData final : public QMimeData {
 public:
  explicit CountedMimeData(const bool& ownRead) : ownRead_(ownRead) {}
  mutable std::map<QString, int64_t> reads;

 protected:
  QVariant retrieveData(const QString& type, QMetaType preferred) const override {
    if (!ownRead_) ++reads[type];
    return QMimeData::retrieveData(type, preferred);
  }

 private:
  const bool& ownRead_;
};

}  // namespace

struct QtClipboard::OwnRead {
  explicit OwnRead(bool& flag) : flag_(flag) { flag_ = true; }
  ~OwnRead() { flag_ = false; }
  bool& flag_;
};

QtClipboard::QtClipboard() {
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &QtClipboard::changed);
}

void QtClipboard::changed() {
  // Our own write counts once, in write(); the desktop may tell of it again.
  if (writing_) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (ours_ && clipboard->ownsClipboard() && clipboard->mimeData() == ours_) return;
  ours_ = nullptr;
  ++count_;
}

std::vector<std::string> QtClipboard::types() {
  OwnRead own(ownRead_);
  std::vector<std::string> types;
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
    for (const QString& f : data->formats()) types.push_back(f.toStdString());
  return types;
}

std::optional<std::string> QtClipboard::text() {
  OwnRead own(ownRead_);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return data->text().toStdString();
}

std::optional<std::string> QtClipboard::data(const std::string& type) {
  OwnRead own(ownRead_);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return std::nullopt;
  const QByteArray bytes = data->data(QString::fromStdString(type));
  if (bytes.isEmpty()) return std::nullopt;
  return bytes.toStdString();
}

bool QtClipboard::write(const std::vector<Entry>& entries) {
  auto* data = new CountedMimeData(ownRead_);
  for (const auto& [type, bytes] : entries)
    data->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
  writing_ = true;
  QGuiApplication::clipboard()->setMimeData(data);
  writing_ = false;
  ours_ = data;
  ++count_;
  return QGuiApplication::clipboard()->ownsClipboard() || QGuiApplication::platformName() != "xcb";
}

std::optional<int64_t> QtClipboard::deliveries(const std::string& type) const {
  // Elsewhere than on X11 the contents may be handed over without us.
  if (QGuiApplication::platformName() != "xcb") return std::nullopt;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!ours_ || !clipboard->ownsClipboard() || clipboard->mimeData() != ours_) return 0;
  const auto& reads = static_cast<const CountedMimeData*>(ours_)->reads;
  auto it = reads.find(QString::fromStdString(type));
  return it == reads.end() ? 0 : it->second;
}

XTestKeyPoster::~XTestKeyPoster() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool XTestKeyPoster::open() {
  if (tried_) return usable_;
  tried_ = true;
  // Under XWayland the keys would reach X clients only, not the Wayland
  // window typed in.
  if (QGuiApplication::platformName() != "xcb" || waylandSession()) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event, error, major, minor;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return false;
  }
  display_ = display;
  usable_ = true;
  return true;
}

bool XTestKeyPoster::available() { return open(); }

bool XTestKeyPoster::postPaste() {
  if (!open()) return false;
  auto* display = static_cast<Display*>(display_);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode v = XKeysymToKeycode(display, XK_v);
  if (!control || !v) return false;
  XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, v, True, CurrentTime);
  XTestFakeKeyEvent(display, v, False, CurrentTime);
  XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
  return true;
}

}  // namespace zarvik::platform
