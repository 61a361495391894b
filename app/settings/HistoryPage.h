// What the History page shows and does: the newest entries or a search,
// grouped by day, the notices, the privacy settings and the excluded
// applications. One is made each time the page is shown.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "HistoryEntry.h"
#include "LatestOnly.h"
#include "PageFormats.h"

namespace zarvik::platform {
class Workspace;
}

namespace zarvik::app {

class HistoryModel;
class ZarvikSettings;
struct PageServices;

struct DayGroup {
  CivilDay day;
  std::vector<HistoryEntry> entries;
};
// Consecutive entries of one local day share a group; the input is newest
// first, so only the last group is compared.
std::vector<DayGroup> groupByDay(const std::vector<HistoryEntry>& entries);

// The retention choices, with a stored value that is none of them shown as
// its own choice (so the list never claims a period that is not in force).
struct RetentionOption {
  std::string label;
  int64_t days;
};
std::vector<RetentionOption> retentionOptions(int64_t current);

// The store's answers to searches while the page is shown. A query that
// holds an earlier one whose answer was complete (under the limit) is
// answered from that answer exactly as the store would (a substring of the
// text or the application name, ASCII letters in either case), so typing a
// longer word reads the store once, not once per letter.
class SearchMemory {
 public:
  // The query as the store reads it: without white space around it.
  static std::string key(const std::string& query);
  std::optional<std::vector<HistoryEntry>> answer(const std::string& query) const;
  void remember(const std::string& query, std::vector<HistoryEntry> found, bool complete);
  void clear() { answers_.clear(); }

 private:
  struct Answer {
    std::vector<HistoryEntry> entries;
    bool complete = false;
  };
  std::map<std::string, Answer> answers_;
};

// A single-line field's text: pasted line breaks dropped.
QString singleLine(const QString& text);

class HistoryPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QVariantList groups READ groups NOTIFY entriesChanged)
  Q_PROPERTY(int shownCount READ shownCount NOTIFY entriesChanged)
  Q_PROPERTY(QVariantMap notice READ notice NOTIFY entriesChanged)
  Q_PROPERTY(QVariantMap troubleNotice READ troubleNotice NOTIFY historyChanged)
  Q_PROPERTY(bool saveHistory READ saveHistory WRITE setSaveHistory NOTIFY settingsChanged)
  Q_PROPERTY(QVariantList retentionOptions READ retentionOptionList NOTIFY settingsChanged)
  Q_PROPERTY(int retentionIndex READ retentionIndex NOTIFY settingsChanged)
  Q_PROPERTY(QVariantList excludedApps READ excludedApps NOTIFY settingsChanged)
  Q_PROPERTY(qint64 total READ total NOTIFY historyChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY historyChanged)
  Q_PROPERTY(QString deleteAllMessage READ deleteAllMessage NOTIFY historyChanged)

 public:
  struct Context {
    HistoryModel* history = nullptr;
    ZarvikSettings* settings = nullptr;
    platform::Workspace* workspace = nullptr;
    std::string locale;  // the system's when empty
  };
  explicit HistoryPage(Context context, QObject* parent = nullptr);
  // The page as the settings window shows it.
  explicit HistoryPage(const PageServices& services);
  ~HistoryPage() override;

  QString query() const { return query_; }
  void setQuery(const QString& query);
  QVariantList groups() const;
  int shownCount() const { return static_cast<int>(shown_.size()); }
  const std::vector<HistoryEntry>& shown() const { return shown_; }
  QVariantMap notice() const;
  QVariantMap troubleNotice() const;
  bool saveHistory() const;
  void setSaveHistory(bool on);
  QVariantList retentionOptionList() const;
  int retentionIndex() const;
  QVariantList excludedApps() const;
  qint64 total() const;
  QString countLine() const;
  QString deleteAllMessage() const;

  // Reloads the model; the page calls it each time it comes on screen.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void setRetentionDays(qint64 days);
  Q_INVOKABLE void deleteEntry(qint64 id);
  Q_INVOKABLE void deleteAll();
  Q_INVOKABLE void copyText(const QString& text);
  // Removes the application of that row, by every name it is listed by.
  Q_INVOKABLE void removeExcluded(const QString& id);
  // The installed applications a user may exclude: {desktopId, name, icon,
  // excluded}.
  Q_INVOKABLE QVariantList installedApplications() const;
  // Adds the client names of the chosen desktop entries, each once, in the
  // order chosen.
  Q_INVOKABLE void exclude(const QStringList& desktopIds);
  // Whether a search is still running.
  Q_INVOKABLE bool searching() const { return search_.busy(); }
  // Waits for a running search to finish and hands its result over.
  void settle();

 signals:
  void queryChanged();
  void entriesChanged();
  void historyChanged();
  void settingsChanged();

 private:
  void refresh();
  QVariantMap row(const HistoryEntry& e, bool last) const;
  // The excluded applications, each with the names it is listed by, in the
  // order of their first names.
  std::vector<std::vector<std::string>> excludedApplications() const;

  Context context_;
  PageFormats formats_;
  QString query_;
  std::vector<HistoryEntry> shown_;
  // Whether shown_ answers the current query (a search may still run).
  QString shownQuery_;
  SearchMemory memory_;
  uint64_t memoryEpoch_ = 0;
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
  LatestOnly search_;
};

}  // namespace zarvik::app
