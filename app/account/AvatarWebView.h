// The avatar page's web view in the settings window. The page is drawn by
// the helper program zarvik-avatar-view, which holds the web engine, so
// the input method's own process never loads it: the item shows the
// frames the helper draws, lets every click through to what lies beneath,
// and hands a still picture of each page that passed to the account.
#pragma once

#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <map>
#include <string>

namespace zarvik::app {

class AvatarWebView;

// The helper and the views it draws for: started when the first view
// needs it, ended when the last one goes. Main thread only.
class AvatarPages : public QObject {
  Q_OBJECT
 public:
  // An empty program means no web view: the avatars keep their fallback.
  explicit AvatarPages(std::string program, QObject* parent = nullptr);
  ~AvatarPages() override;

  void attach(AvatarWebView* view);
  void detach(AvatarWebView* view);
  bool running() const;

 private:
  void start(qreal scale);
  void stop();
  void send(const QByteArray& line);
  void showView(uint32_t id, AvatarWebView* view);
  void read();

  std::string program_;
  QProcess* helper_ = nullptr;
  qreal scale_ = 1;
  uint32_t nextId_ = 1;
  std::map<uint32_t, QPointer<AvatarWebView>> views_;
  QByteArray buffer_;
};

class AvatarWebView : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(QObject* pages READ pages WRITE setPages NOTIFY pagesChanged)
  // A page passed and finished loading a moment ago: the view may be seen.
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
 public:
  explicit AvatarWebView(QQuickItem* parent = nullptr);
  ~AvatarWebView() override;

  QString url() const { return url_; }
  void setUrl(const QString& url);
  QObject* pages() const { return pages_; }
  void setPages(QObject* pages);
  bool shown() const { return shown_; }
  QImage frame() const { return frame_; }

  // From the helper, through AvatarPages.
  void receiveFrame(QImage frame);
  void receiveVerdict(const QString& address, bool passed);

 signals:
  void urlChanged();
  void pagesChanged();
  void shownChanged();
  // A still picture of the page at `address`, for the avatar pictures.
  void snapshot(const QImage& picture, const QString& address);
  // The helper's verdict on the page at `address`.
  void pageSettled(const QString& address, bool passed);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

 private:
  friend class AvatarPages;
  bool wanted() const;
  void reconsider();
  void takeSnapshot();

  QString url_;
  QPointer<AvatarPages> pages_;
  QPointer<QWindow> watchedWindow_;
  bool attached_ = false;
  bool shown_ = false;
  QImage frame_;
  bool frameChanged_ = false;
  // A frame came after the last page passed.
  bool freshFrame_ = false;
  // The page that passed, waiting for its still picture.
  QString snapshotOf_;
  bool snapshotDue_ = false;
};

}  // namespace zarvik::app
