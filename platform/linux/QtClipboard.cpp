#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace zarvik::platform {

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
  std::vector<std::string> types;
  if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
    for (const QString& f : data->formats()) types.push_back(f.toStdString());
  return types;
}

std::optional<std::string> QtClipboard::text() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return std::nullopt;
  return data->text().toStdString();
}

std::optional<std::string> QtClipboard::data(const std::string& type) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return std::nullopt;
  const QByteArray bytes = data->data(QString::fromStdString(type));
  if (bytes.isEmpty()) return std::nullopt;
  return bytes.toStdString();
}

bool QtClipboard::write(const std::vector<Entry>& entries) {
  auto* data = new QMimeData;
  for (const auto& [type, bytes] : entries)
    data->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
  writing_ = true;
  QGuiApplication::clipboard()->setMimeData(data);
  writing_ = false;
  ours_ = data;
  ++count_;
  return QGuiApplication::clipboard()->ownsClipboard() || QGuiApplication::platformName() != "xcb";
}

XTestKeyPoster::~XTestKeyPoster() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool XTestKeyPoster::open() {
  if (tried_) return usable_;
  tried_ = true;
  if (QGuiApplication::platformName() != "xcb") return false;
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
