/*
 * Drives the History page: it shows either the model's recent entries or the store's answer to a
 * search, groups them by local day into rows for the view, and exposes the privacy settings and
 * the excluded-application list. Searches go through a LatestOnly runner, and their answers are
 * kept in SearchMemory, so each new letter of a growing query can be filtered from an earlier
 * complete answer instead of reading the store again. Observers on the history model and the
 * settings turn their property changes into this page's signals. A shared token lets those
 * callbacks see that the page is gone, and an epoch counter keeps answers read before a history
 * change out of the memory.
 */
#include "HistoryPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>
#include <unicode/uchar.h>
#include <algorithm>

#include "HistoryModel.h"
#include "PageModels.h"
#include "TypingHistory.h"
#include "Workspace.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

// Each search asks the store for at most this many entries; an answer with fewer than this is
// complete, so it may stand in for narrower queries.
constexpr int64_t searchLimit = 500;

QString qs(const std::string& s) { return QString::fromStdString(s); }

QVariantMap noticeMap(const QString& symbol, const QString& title, const QString& detail) {
  return {{"symbol", symbol}, {"title", title}, {"detail", detail}};
}

}  // namespace

// For example, entries from Tuesday, Tuesday and Monday give two groups, holding two entries and
// one entry.
std::vector<DayGroup> groupByDay(const std::vector<HistoryEntry>& entries) {
  std::vector<DayGroup> groups;
  for (const auto& e : entries) {
    const CivilDay day = localDay(e.ended);
    // A new group starts whenever the day differs from the last group's, so the order of the input
    // decides the grouping.
    if (groups.empty() || groups.back().day != day) groups.push_back({day, {}});
    groups.back().entries.push_back(e);
  }
  return groups;
}

// Gives the five presets in their fixed order, with the stored value appended as a sixth choice
// when it matches none of them.
std::vector<RetentionOption> retentionOptions(int64_t current) {
  std::vector<RetentionOption> options = {
      {"Forever", 0}, {"1 year", 365}, {"90 days", 90}, {"30 days", 30}, {"7 days", 7}};
  const bool offered = std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.days == current; });
  // A stored 14 adds "14 days", and a stored 1 adds "1 day", so retentionIndex can always find the
  // value in force.
  if (!offered) options.push_back({counted(current, "day", "days"), current});
  return options;
}

namespace {

// Lowercases only the bytes A–Z and leaves every other byte, UTF-8 sequences included, as it is,
// so letters outside ASCII keep their case.
std::string foldAscii(std::string_view s) {
  // The store's match stops at a NUL, as SQLite's does.
  s = s.substr(0, s.find('\0'));
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An entry answers a folded key when its text or its application name, folded the same way,
// contains the key.
bool holds(const HistoryEntry& e, const std::string& foldedKey) {
  return foldAscii(e.text).find(foldedKey) != std::string::npos ||
         foldAscii(e.appName).find(foldedKey) != std::string::npos;
}

}  // namespace

// Trims white space from both ends by Unicode scalar, using ICU's definition of white space; inner
// spaces stay. "  ami " and "ami" therefore share one memory entry.
std::string SearchMemory::key(const std::string& query) {
  const QString q = QString::fromStdString(query);
  const auto scalars = q.toUcs4();
  size_t begin = 0, end = scalars.size();
  while (begin < end && u_isUWhiteSpace(static_cast<UChar32>(scalars[begin]))) ++begin;
  while (end > begin && u_isUWhiteSpace(static_cast<UChar32>(scalars[end - 1]))) --end;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.data()) + begin,
                           static_cast<qsizetype>(end - begin))
      .toStdString();
}

std::optional<std::vector<HistoryEntry>> SearchMemory::answer(const std::string& query) const {
  const std::string k = key(query);
  if (k.empty()) return std::nullopt;
  // An exact hit is returned even when that answer was cut off at the limit, because it is exactly
  // what the store gave for this query.
  if (auto it = answers_.find(k); it != answers_.end()) return it->second.entries;
  const std::string folded = foldAscii(k);
  const Answer* wider = nullptr;
  size_t widerKey = 0;
  // Otherwise the search looks for the longest earlier key that this query contains, among
  // complete answers only. That answer is the narrowest superset of the new one. For example,
  // after a complete answer for "am", the query "ami" is filtered from those entries.
  for (const auto& [earlier, answer] : answers_) {
    if (!answer.complete || folded.find(foldAscii(earlier)) == std::string::npos) continue;
    if (!wider || earlier.size() > widerKey) wider = &answer, widerKey = earlier.size();
  }
  // With no complete answer containing this query, the caller has to read the store.
  if (!wider) return std::nullopt;
  std::vector<HistoryEntry> out;
  for (const auto& e : wider->entries)
    if (holds(e, folded)) out.push_back(e);
  return out;
}

void SearchMemory::remember(const std::string& query, std::vector<HistoryEntry> found, bool complete) {
  const std::string k = key(query);
  // A blank query is never kept, just as answer refuses blank keys.
  if (k.empty()) return;
  // A page's searches are a few words typed letter by letter.
  if (answers_.size() >= 64) answers_.clear();
  // A later answer for the same trimmed key replaces the earlier one.
  answers_[k] = {std::move(found), complete};
}

// Removes CR, LF and the Unicode line and paragraph separators without putting a space in their
// place, so "a", a line break, then "b" becomes "ab".
QString singleLine(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char('\r'));
  out.remove(QLatin1Char('\n'));
  out.remove(QChar(0x2028));
  out.remove(QChar(0x2029));
  return out;
}

HistoryPage::HistoryPage(Context context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      formats_(context_.locale),
      search_(this, "history.search", /*dropSuperseded=*/true) {
  // The observers capture a weak copy of token_, and the destructor resets token_. A callback that
  // arrives after the page is destroyed therefore returns early.
  std::weak_ptr<bool> token = token_;
  if (context_.history) {
    context_.history->observe([this, token](std::string_view property) {
      if (token.expired()) return;
      // A change to the recent entries makes every kept search answer stale. Bumping the epoch
      // also stops a search still running from keeping what it read.
      if (property == "recent") {
        memory_.clear();
        ++memoryEpoch_;
        refresh();
      } else emit historyChanged();
    });
  }
  if (context_.settings) {
    context_.settings->observe([this, token](std::string_view property) {
      if (token.expired()) return;
      if (property == "saveHistory" || property == "historyRetentionDays" || property == "excludedApps")
        emit settingsChanged();
    });
  }
  // Fills shown_ before the view reads it for the first time.
  refresh();
}

// The workspace comes from the history model when there is one. The empty locale selects the
// system's formats.
HistoryPage::HistoryPage(const PageServices& s)
    : HistoryPage(Context{s.history, s.settings, s.history ? s.history->workspace() : nullptr, {}}) {}

HistoryPage::~HistoryPage() { token_.reset(); }

void HistoryPage::setQuery(const QString& query) {
  const QString clean = singleLine(query);
  // The cleaned text is what gets compared, so pasting a line break into an unchanged query does
  // nothing.
  if (clean == query_) return;
  query_ = clean;
  emit queryChanged();
  refresh();
}

void HistoryPage::refresh() {
  // An empty query, or no history model, shows the recent entries at once, without any search.
  if (query_.isEmpty() || !context_.history) {
    shown_ = context_.history ? context_.history->recent() : std::vector<HistoryEntry>{};
    shownQuery_ = query_;
    emit entriesChanged();
    return;
  }
  TypingHistory* store = context_.history->store();
  const std::string query = query_.toStdString();
  const QString asked = query_;
  // A remembered or derivable answer is shown straight away, without reading the store.
  if (auto known = memory_.answer(query)) {
    shown_ = std::move(*known);
    shownQuery_ = asked;
    emit entriesChanged();
    return;
  }
  // Captured now, so the result can tell whether the history changed while the search ran.
  const uint64_t epoch = memoryEpoch_;
  // The outer function reads the store and returns a second function that applies the result to
  // the page. The store pointer and the query are captured by value, so the read does not touch
  // context_ or query_.
  search_.request([this, store, query, asked, epoch]() -> std::function<void()> {
    auto found = store ? store->entries(query, searchLimit, 0) : std::vector<HistoryEntry>{};
    return [this, query, asked, epoch, found = std::move(found)]() mutable {
      // The field was cleared (or changed) since: that answer is for nobody.
      if (asked != query_) return;
      // Read before the history changed: shown, but not kept as an answer.
      if (epoch == memoryEpoch_) memory_.remember(query, found, static_cast<int64_t>(found.size()) < searchLimit);
      shown_ = std::move(found);
      shownQuery_ = asked;
      emit entriesChanged();
    };
  });
}

void HistoryPage::settle() {
  // Waits for the running search. Events already posted to this object are then delivered, so its
  // result is applied before settle returns.
  search_.drain();
  QCoreApplication::sendPostedEvents(this);
}

QVariantMap HistoryPage::row(const HistoryEntry& e, bool last) const {
  QString icon;
  if (context_.history && context_.history->appIcon(e.appID))
    icon = QStringLiteral("image://appicon/") + QString::fromUtf8(QUrl::toPercentEncoding(qs(e.appID)));
  // The entry id passes through qint64 so the QVariant keeps all 64 bits.
  return {{"id", QVariant::fromValue<qint64>(e.id)},
          {"time", qs(formats_.shortTime(e.ended))},
          {"text", qs(e.text)},
          {"appID", qs(e.appID)},
          {"appName", qs(e.appName)},
          {"icon", icon},
          {"last", last}};
}

QVariantList HistoryPage::groups() const {
  QVariantList out;
  for (const auto& group : groupByDay(shown_)) {
    QVariantList rows;
    for (size_t i = 0; i < group.entries.size(); ++i)
      rows.push_back(row(group.entries[i], i + 1 == group.entries.size()));
    // The caption comes from the group's first entry, since every entry of a group falls on the
    // same local day.
    out.push_back(QVariantMap{{"caption", qs(formats_.dayCaption(group.entries.front().ended))}, {"rows", rows}});
  }
  return out;
}

QVariantMap HistoryPage::notice() const {
  if (!shown_.empty()) return {};
  // Keyed on shownQuery_ rather than query_, so while a search is still running the wording
  // matches the query that the shown entries actually answer.
  if (!shownQuery_.isEmpty())
    return noticeMap("history", QStringLiteral("No matches for “") + shownQuery_ + QStringLiteral("”"),
                     "Try another word, or search for an app name.");
  return noticeMap("history", "Nothing here yet",
                   "Type with Zarvik in any app and it will show up here, grouped by day.");
}

QVariantMap HistoryPage::troubleNotice() const {
  if (!context_.history) return {};
  switch (context_.history->storeTrouble()) {
    case HistoryModel::StoreTrouble::none: return {};
    case HistoryModel::StoreTrouble::unavailable:
      return noticeMap("triangle-alert", "History can't be opened",
                       "Zarvik couldn't open its history file, so nothing is saved or shown this time.");
    case HistoryModel::StoreTrouble::damaged:
      return noticeMap("triangle-alert", "Your history file was damaged",
                       "Zarvik set the damaged file aside as history.sqlite.bad-… in its data folder and started a "
                       "new history.");
    case HistoryModel::StoreTrouble::notSaving:
      return noticeMap("triangle-alert", "History isn't being saved",
                       "Zarvik couldn't write to its history file (history.sqlite), perhaps because the disk is full. "
                       "What you type is kept until it can be saved.");
  }
  // Reached only when storeTrouble returns a value that none of the cases above lists.
  return {};
}

bool HistoryPage::saveHistory() const { return context_.settings && context_.settings->saveHistory(); }

void HistoryPage::setSaveHistory(bool on) {
  // The setting is written only when the value differs from the stored one.
  if (context_.settings && context_.settings->saveHistory() != on) context_.settings->setSaveHistory(on);
}

QVariantList HistoryPage::retentionOptionList() const {
  QVariantList out;
  for (const auto& o : retentionOptions(context_.settings ? context_.settings->historyRetentionDays() : 0))
    out.push_back(QVariantMap{{"label", qs(o.label)}, {"days", QVariant::fromValue<qint64>(o.days)}});
  return out;
}

// Rebuilds the same list as retentionOptionList from the same current value, so the index points
// at the choice in force. Without settings the value is 0, which is Forever at index 0.
int HistoryPage::retentionIndex() const {
  const int64_t current = context_.settings ? context_.settings->historyRetentionDays() : 0;
  const auto options = retentionOptions(current);
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i].days == current) return static_cast<int>(i);
  return 0;
}

void HistoryPage::setRetentionDays(qint64 days) {
  if (context_.settings && context_.settings->historyRetentionDays() != days)
    context_.settings->setHistoryRetentionDays(days);
}

std::vector<std::vector<std::string>> HistoryPage::excludedApplications() const {
  std::vector<std::vector<std::string>> apps;
  if (!context_.settings) return apps;
  // An application is listed by every name its clients give (a program name
  // and a window class): it is one row, where its first name stood.
  std::vector<std::string> keys;
  for (const auto& id : context_.settings->excludedApps()) {
    // Without a history model, each id is its own key.
    const std::string key = context_.history ? context_.history->appKey(id) : id;
    auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) {
      keys.push_back(key);
      apps.push_back({id});
    } else if (auto& names = apps[size_t(at - keys.begin())];
               std::find(names.begin(), names.end(), id) == names.end()) {
      names.push_back(id);
    }
  }
  return apps;
}

QVariantList HistoryPage::excludedApps() const {
  QVariantList out;
  for (const auto& names : excludedApplications()) {
    // The row's id and display name come from its first name, and the icon from the first of its
    // names that has one.
    const std::string& id = names.front();
    QString icon;
    std::string name = id;
    if (context_.history) {
      name = context_.history->appDisplayName(id);
      for (const auto& each : names) {
        if (!context_.history->appIcon(each)) continue;
        icon = QStringLiteral("image://appicon/") + QString::fromUtf8(QUrl::toPercentEncoding(qs(each)));
        break;
      }
    }
    out.push_back(QVariantMap{{"id", qs(id)}, {"name", qs(name)}, {"icon", icon}});
  }
  return out;
}

qint64 HistoryPage::total() const { return context_.history ? context_.history->total() : 0; }

// One entry gives "1 entry saved." and none gives "0 entries saved.".
QString HistoryPage::countLine() const { return qs(counted(total(), "entry", "entries")) + " saved."; }

QString HistoryPage::deleteAllMessage() const {
  return "This removes all " + qs(counted(total(), "entry", "entries")) + " from this computer. It can't be undone.";
}

void HistoryPage::appear() {
  if (context_.history) context_.history->reload();
}

void HistoryPage::deleteEntry(qint64 id) {
  if (!context_.history) return;
  if (auto* store = context_.history->store()) store->deleteEntry(id);
  // The model is reloaded after the delete, whether or not a store was there.
  context_.history->reload();
}

void HistoryPage::deleteAll() {
  if (!context_.history) return;
  auto& history = *context_.history;
  // The open session is closed and stored first; the store is written on a
  // queue of its own, so wait for it before deleting, or that session (and
  // any other write still queued) would outlive the deletion.
  history.recorder().flush();
  history.flushWrites();
  if (auto* store = history.store()) store->deleteAll();
  history.reload();
}

void HistoryPage::copyText(const QString& text) {
  auto* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->clear();
  clipboard->setText(text);
}

void HistoryPage::removeExcluded(const QString& id) {
  if (!context_.settings) return;
  // The row goes with every name of its application.
  const std::string chosen = id.toStdString();
  std::vector<std::string> removed{chosen};
  for (const auto& names : excludedApplications())
    if (std::find(names.begin(), names.end(), chosen) != names.end()) removed = names;
  auto apps = context_.settings->excludedApps();
  const auto before = apps.size();
  std::erase_if(
      apps, [&](const std::string& app) { return std::find(removed.begin(), removed.end(), app) != removed.end(); });
  // The settings are written only if something was removed.
  if (apps.size() != before) context_.settings->setExcludedApps(std::move(apps));
}

QVariantList HistoryPage::installedApplications() const {
  QVariantList out;
  if (!context_.workspace || !context_.settings) return out;
  const auto& excluded = context_.settings->excludedApps();
  for (const auto& app : context_.workspace->installedApplications()) {
    if (!app.listed) continue;
    const auto ids = platform::clientIdentities(app);
    // An application shows as excluded only when every one of its client identities is on the
    // list.
    const bool all = std::all_of(ids.begin(), ids.end(), [&](const auto& id) {
      return std::find(excluded.begin(), excluded.end(), id) != excluded.end();
    });
    out.push_back(QVariantMap{{"desktopId", qs(app.id)}, {"name", qs(app.name)}, {"excluded", all}});
  }
  return out;
}

void HistoryPage::exclude(const QStringList& desktopIds) {
  if (!context_.workspace || !context_.settings) return;
  const auto apps = context_.workspace->installedApplications();
  for (const auto& chosen : desktopIds) {
    auto app = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return qs(a.id) == chosen; });
    if (app == apps.end()) continue;
    for (const auto& id : platform::clientIdentities(*app)) {
      // The list is read again for each identity, so an identity added earlier in this call is
      // seen and not added twice. Each addition writes the settings separately.
      auto list = context_.settings->excludedApps();
      if (std::find(list.begin(), list.end(), id) != list.end()) continue;
      list.push_back(id);
      context_.settings->setExcludedApps(std::move(list));
    }
  }
}

}  // namespace zarvik::app
