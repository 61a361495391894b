// What the Insights page shows: one snapshot of the typing figures, loaded
// off the window's thread whenever the history's size or the word total
// changes, and the texts and bar sizes of both tabs worked out from it.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <string>

#include "InsightsFigures.h"
#include "LatestOnly.h"
#include "PageFormats.h"

namespace zarvik::app {

class HistoryModel;
class ZarvikStats;
class Navigation;
struct PageServices;

// The texts both tabs show; plain C++ so that every wording is testable.
struct InsightsTexts {
  std::string wpm, corrections, fixesLine, picksLine, totalWords, appsLine, streakTitle, recordLine;
  std::string uniqueWords, busiestHour, banglaShare;
};
InsightsTexts insightsTexts(const InsightsData& d, const PageFormats& f, CivilDay today);

// The speed gauge's and the streak calendar's figures, as their views read
// them ({diameter, frameHeight, radius}; {label, days: [{kind, level, tip}]}).
QVariantMap gaugeMap(double width, double height);
QVariantList calendarColumns(const InsightsData& data, const PageFormats& formats, CivilDay today, int weeks, int page);

class InsightsPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
  // Counts the snapshots shown: views that call the helpers below bind to it
  // so that they are worked out again for a new snapshot.
  Q_PROPERTY(int revision READ loads NOTIFY dataChanged)
  Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
  Q_PROPERTY(QVariantMap texts READ texts NOTIFY dataChanged)
  Q_PROPERTY(int wpm READ wpm NOTIFY dataChanged)
  Q_PROPERTY(double gaugeFraction READ gaugeFraction NOTIFY dataChanged)
  Q_PROPERTY(QString speedLabel READ speedLabel NOTIFY dataChanged)
  Q_PROPERTY(QString lengthLabel READ lengthLabel NOTIFY dataChanged)
  Q_PROPERTY(qint64 bangla READ bangla NOTIFY dataChanged)
  Q_PROPERTY(qint64 english READ english NOTIFY dataChanged)
  Q_PROPERTY(QVariantList categories READ categories NOTIFY dataChanged)
  Q_PROPERTY(QVariantList topWords READ topWords NOTIFY dataChanged)

 public:
  struct Context {
    HistoryModel* history = nullptr;
    ZarvikStats* stats = nullptr;
    Navigation* navigation = nullptr;
    std::string locale;
    // Now, for the summary's "today" and the calendar; the system clock when
    // not given.
    std::function<Moment()> now;
  };
  explicit InsightsPage(Context context, QObject* parent = nullptr);
  // The page as the settings window shows it.
  explicit InsightsPage(const PageServices& services);
  ~InsightsPage() override;

  bool loaded() const { return loaded_; }
  int tab() const { return tab_; }
  void setTab(int tab);
  const InsightsSnapshot& snapshot() const { return snapshot_; }
  QVariantMap texts() const;
  int wpm() const { return static_cast<int>(std::clamp<int64_t>(snapshot_.data.wpm, 0, 1'000'000)); }
  double gaugeFraction() const { return app::gaugeFraction(snapshot_.data.wpm); }
  QString speedLabel() const { return QString::fromStdString(snapshot_.speedLabel); }
  QString lengthLabel() const { return QString::fromStdString(snapshot_.lengthLabel); }
  qint64 bangla() const { return snapshot_.data.bangla; }
  qint64 english() const { return snapshot_.data.english; }
  QVariantList categories() const;
  QVariantList topWords() const;

  // Comes on screen: loads anew.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void share();
  // Layout helpers the views call with their own sizes.
  Q_INVOKABLE QVariantList ratioWidths(int count, double width, const QVariantList& ratios, double spacing) const;
  Q_INVOKABLE double banglaWidth(double barWidth) const;
  Q_INVOKABLE QVariantMap gauge(double width, double height) const;
  // The largest pixel size, down to `smallest`, at which the text wraps
  // within `width` into at most `lines` lines (the speed rating inside its
  // arc); `smallest` when none fits.
  Q_INVOKABLE int fittingSize(const QFont& font, const QString& text, double width, int lines, int smallest) const;
  // The calendar's weeks on a page: {label, days: [{kind, level, tip}]}.
  Q_INVOKABLE QVariantList calendar(int weeks, int page) const;
  // The characters a reader sees in a text, combining sequences whole.
  Q_INVOKABLE QStringList characters(const QString& text) const;
  // Waits for a running load and hands it over.
  void settle();
  int loads() const { return loads_; }

 signals:
  void dataChanged();
  void tabChanged();

 private:
  void load();
  Moment now() const;

  Context context_;
  PageFormats formats_;
  InsightsSnapshot snapshot_;
  bool loaded_ = false;
  int tab_ = 0;
  int loads_ = 0;
  int64_t lastTotal_ = -1;
  int64_t lastWords_ = -1;
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
  LatestOnly loader_;
};

}  // namespace zarvik::app
