// The share sheet over the settings window: one insights snapshot loaded when
// it opens, the card on show, the toast line, and the four actions on the
// card's picture (copy, save as PNG, post on X or LinkedIn).
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <string>

#include "LatestOnly.h"
#include "PageFormats.h"
#include "ShareCards.h"

class QImage;

namespace zarvik::platform {
class Clipboard;
class Scheduler;
}  // namespace zarvik::platform

namespace zarvik::app {

class HistoryModel;
class ZarvikStats;
class Navigation;
struct PageServices;

class ShareSheetModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
  Q_PROPERTY(int revision READ revision NOTIFY dataChanged)
  Q_PROPERTY(int current READ current NOTIFY currentChanged)
  Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
  Q_PROPERTY(QString proposedFileName READ proposedFileName NOTIFY currentChanged)
  Q_PROPERTY(QUrl downloadsFolder READ downloadsFolder CONSTANT)

 public:
  struct Context {
    HistoryModel* history = nullptr;
    ZarvikStats* stats = nullptr;
    Navigation* navigation = nullptr;
    platform::Clipboard* clipboard = nullptr;
    platform::Scheduler* scheduler = nullptr;  // the toast's clearing; a Qt timer when absent
    std::function<void(const std::string&)> openUrl;
    std::string locale;
    std::function<Moment()> now;
    std::string downloadsFolder;  // the user's Downloads; the home folder's when empty
  };
  explicit ShareSheetModel(Context context, QObject* parent = nullptr);
  explicit ShareSheetModel(const PageServices& services);
  ~ShareSheetModel() override;

  bool loaded() const { return loaded_; }
  int revision() const { return revision_; }
  // The raw value of the card on show.
  int current() const;
  QString toast() const { return QString::fromStdString(toast_); }
  QString proposedFileName() const;
  QUrl downloadsFolder() const;
  const ShareFigures& figures() const { return figures_; }

  // What the card draws: {title, tiles, bigNumber, caption, note,
  // gaugeFraction, words, apps}.
  Q_INVOKABLE QVariantMap card(int raw) const;
  // The insights views' helpers, over this snapshot.
  Q_INVOKABLE QVariantList calendar(int weeks, int page) const;
  Q_INVOKABLE QVariantMap gauge(double width, double height) const;

  Q_INVOKABLE void next();
  Q_INVOKABLE void previous();
  Q_INVOKABLE void select(int raw);
  void showToast(const std::string& message);

  // The actions, given the card's picture as the sheet rendered it.
  Q_INVOKABLE bool copyImage(const QVariant& image);
  Q_INVOKABLE void copyImageAction(const QVariant& image);
  Q_INVOKABLE bool saveImage(const QVariant& image, const QUrl& file);
  Q_INVOKABLE void postOnX(const QVariant& image);
  Q_INVOKABLE void shareOnLinkedIn(const QVariant& image);
  void post(const QVariant& image, const std::string& prefix);

  // Waits for the snapshot (tests).
  void settle();

 signals:
  void dataChanged();
  void currentChanged();
  void toastChanged();

 private:
  Moment now() const;
  ShareCard shown() const;

  Context context_;
  PageFormats formats_;
  ShareFigures figures_;
  bool loaded_ = false;
  int revision_ = 0;
  std::string toast_;
  size_t navigationToken_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  LatestOnly loader_;
};

}  // namespace zarvik::app
