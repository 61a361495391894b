/*
 * Runs a separate helper process that renders avatar pages and shows its frames in Qt Quick items.
 * AvatarPages owns at most one helper, started at one pixel density. It numbers each attached
 * AvatarWebView, writes show and hide lines to the helper's input, and hands parsed frames and
 * verdicts to the view with that number. A view attaches while it is wanted and detaches
 * otherwise. It paints its latest frame cut to a circle and, shortly after its page passes, emits
 * one snapshot.
 */
#include "AvatarWebView.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "AvatarPageRules.h"
#include "AvatarPictures.h"

namespace zarvik::app {

namespace {

// The page fades in a moment after it finished, as its still is taken.
constexpr int settleMs = 250;

}  // namespace

AvatarPages::AvatarPages(std::string program, QObject* parent) : QObject(parent), program_(std::move(program)) {}

AvatarPages::~AvatarPages() { stop(); }

bool AvatarPages::running() const { return helper_ != nullptr; }

void AvatarPages::attach(AvatarWebView* view) {
  const qreal scale = view->window() ? view->window()->effectiveDevicePixelRatio() : 1;
  uint32_t id = 0;
  // Id 0 stands for a view not yet known; a known view keeps its id across attach calls.
  for (const auto& [known, v] : views_)
    if (v == view) id = known;
  if (!id) {
    id = nextId_++;
    views_[id] = view;
  }
  // One helper draws at one pixel density: a window on a denser screen
  // starts it anew at that density.
  if (helper_ && scale != scale_) stop();
  if (!helper_) start(scale);
  else showView(id, view);
}

void AvatarPages::detach(AvatarWebView* view) {
  for (auto it = views_.begin(); it != views_.end(); ++it)
    if (it->second == view) {
      send("hide " + QByteArray::number(it->first) + "\n");
      views_.erase(it);
      break;
    }
  if (views_.empty()) stop();
}

void AvatarPages::start(qreal scale) {
  if (program_.empty()) return;
  scale_ = scale;
  // Bytes left from an earlier helper must not be read as the start of this one's messages.
  buffer_.clear();
  helper_ = new QProcess(this);
  helper_->setProgram(QString::fromStdString(program_));
  helper_->setArguments({"--scale", QString::number(scale)});
  helper_->setStandardErrorFile(QProcess::nullDevice());
  QProcess* helper = helper_;
  // Each connection captures its own helper, so output or an exit from a stopped or replaced
  // helper is ignored.
  connect(helper, &QProcess::readyReadStandardOutput, this, [this, helper] {
    if (helper == helper_) read();
  });
  // A helper that ends or cannot start leaves each avatar as it is; the
  // next avatar that needs the page tries again.
  auto gone = [this, helper] {
    if (helper == helper_) helper_ = nullptr;
    helper->deleteLater();
  };
  connect(helper, &QProcess::finished, this, gone);
  connect(helper, &QProcess::errorOccurred, this, [gone](QProcess::ProcessError error) {
    // Only a failed start needs this, since a process that never started emits no finished signal.
    if (error == QProcess::FailedToStart) gone();
  });
  helper->start();
  // The new helper is shown every known view, which is how views survive a restart at a new
  // density.
  for (const auto& [id, view] : views_)
    if (view) showView(id, view);
}

void AvatarPages::stop() {
  QProcess* helper = helper_;
  if (!helper) return;
  helper_ = nullptr;
  buffer_.clear();
  // Its input closing ends the helper; one that hangs is ended for it.
  helper->closeWriteChannel();
  // The helper is the timer's context, so the kill is dropped if the helper was deleted after
  // exiting.
  QTimer::singleShot(5000, helper, [helper] { helper->kill(); });
}

void AvatarPages::send(const QByteArray& line) {
  if (helper_) helper_->write(line);
}

void AvatarPages::showView(uint32_t id, AvatarWebView* view) {
  send("show " + QByteArray::number(id) + " " + QByteArray::number(view->width()) + " " +
       QByteArray::number(view->height()) + " " + view->url().toUtf8() + "\n");
}

void AvatarPages::read() {
  buffer_.append(helper_->readAllStandardOutput());
  qsizetype at = 0;
  // A message is a 12-byte head of three native-order uint32 values followed by length payload
  // bytes; a partial message waits for the next read.
  while (buffer_.size() - at >= qsizetype(sizeof(avatarview::Head))) {
    avatarview::Head head;
    std::memcpy(&head, buffer_.constData() + at, sizeof head);
    // The cap is 8 size bytes plus a 1024 by 1024 four-byte frame, 4194312 bytes.
    if (head.length > avatarview::maxPayload) {
      // Not the helper speaking: it is not listened to any more.
      helper_->kill();
      helper_ = nullptr;
      buffer_.clear();
      return;
    }
    if (buffer_.size() - at < qsizetype(sizeof head + head.length)) break;
    const char* payload = buffer_.constData() + at + sizeof head;
    at += qsizetype(sizeof head + head.length);
    auto found = views_.find(head.view);
    // Messages for a detached or destroyed view are consumed and dropped.
    AvatarWebView* view = found == views_.end() ? nullptr : found->second.data();
    if (!view) continue;
    if (head.kind == avatarview::frame && head.length >= 8) {
      uint32_t side[2];
      std::memcpy(side, payload, sizeof side);
      // The payload must hold exactly the announced pixels; for example, a 64 by 64 frame needs 8
      // + 16384 = 16392 bytes, so the copy below reads just the frame.
      if (side[0] == 0 || side[1] == 0 || side[0] > avatarview::maxSide || side[1] > avatarview::maxSide ||
          head.length != 8 + side[0] * side[1] * 4)
        continue;
      QImage frame(static_cast<int>(side[0]), static_cast<int>(side[1]), QImage::Format_ARGB32_Premultiplied);
      std::memcpy(frame.bits(), payload + 8, size_t(frame.sizeInBytes()));
      // The helper draws at scale_, so this makes the frame measure in points.
      frame.setDevicePixelRatio(scale_);
      view->receiveFrame(std::move(frame));
    } else if (head.kind == avatarview::passed || head.kind == avatarview::failed) {
      view->receiveVerdict(QString::fromUtf8(payload, head.length), head.kind == avatarview::passed);
    }
  }
  buffer_.remove(0, at);
}

AvatarWebView::AvatarWebView(QQuickItem* parent) : QQuickItem(parent) {
  setFlag(ItemHasContents);
  // Every click falls through to what lies beneath (the avatar's button).
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

AvatarWebView::~AvatarWebView() {
  if (attached_ && pages_) pages_->detach(this);
}

void AvatarWebView::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  emit urlChanged();
  reconsider();
}

void AvatarWebView::setPages(QObject* pages) {
  auto* typed = qobject_cast<AvatarPages*>(pages);
  // qobject_cast gives null for anything that is not AvatarPages, and the view then detaches.
  if (typed == pages_) return;
  if (attached_ && pages_) pages_->detach(this);
  attached_ = false;
  pages_ = typed;
  emit pagesChanged();
  reconsider();
}

bool AvatarWebView::wanted() const {
  // The address goes to the helper as one word of a line.
  const bool oneWord = std::none_of(url_.begin(), url_.end(),
                                    [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
  return pages_ && !url_.isEmpty() && oneWord && isVisible() && window() && window()->isVisible() && width() > 0 &&
         height() > 0;
}

void AvatarWebView::reconsider() {
  if (wanted()) {
    attached_ = true;
    // Also called while already attached, so a new size or address reaches the helper.
    pages_->attach(this);
  } else if (attached_) {
    attached_ = false;
    if (pages_) pages_->detach(this);
  }
}

void AvatarWebView::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    if (watchedWindow_) disconnect(watchedWindow_, nullptr, this, nullptr);
    watchedWindow_ = data.window;
    if (data.window) connect(data.window, &QWindow::visibleChanged, this, &AvatarWebView::reconsider);
  }
  if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemDevicePixelRatioHasChanged)
    reconsider();
}

void AvatarWebView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A move without a size change does not resend the view.
  if (newGeometry.size() != oldGeometry.size()) reconsider();
}

void AvatarWebView::receiveFrame(QImage frame) {
  frame_ = cutToCircle(std::move(frame));
  // frameChanged_ asks the next paint for a new texture; freshFrame_ records a frame that came
  // after the last passing verdict.
  frameChanged_ = true;
  freshFrame_ = true;
  update();
  takeSnapshot();
}

void AvatarWebView::receiveVerdict(const QString& address, bool passed) {
  emit pageSettled(address, passed);
  // A page that failed changes nothing: what shows stays.
  if (!passed) return;
  freshFrame_ = false;
  // The timer's context is this view, so it does not fire after the view is destroyed.
  QTimer::singleShot(settleMs, this, [this, address] {
    if (!shown_) {
      shown_ = true;
      emit shownChanged();
    }
    snapshotOf_ = address;
    snapshotDue_ = true;
    // Tried at once in case a drawn frame already arrived; otherwise each later frame tries.
    takeSnapshot();
  });
}

// The still is the first frame of the passed page that shows anything:
// until the page has drawn, the frames are empty.
void AvatarWebView::takeSnapshot() {
  if (!snapshotDue_ || !freshFrame_ || frame_.isNull() || !avatarFrameShows(frame_)) return;
  // Cleared so that one passing verdict yields at most one snapshot.
  snapshotDue_ = false;
  emit snapshot(frame_, snapshotOf_);
}

QSGNode* AvatarWebView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  if (frame_.isNull() || !window()) {
    // Without a frame or window the node goes, and with it the texture it owns.
    delete old;
    return nullptr;
  }
  auto* node = static_cast<QSGImageNode*>(old);
  if (!node) {
    node = window()->createImageNode();
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    // A new node has no texture, so the current frame must be uploaded.
    frameChanged_ = true;
  }
  if (frameChanged_) {
    node->setTexture(window()->createTextureFromImage(frame_));
    frameChanged_ = false;
  }
  // Set on every paint because the item may have been resized while the frame stayed the same.
  node->setRect(boundingRect());
  return node;
}

}  // namespace zarvik::app
