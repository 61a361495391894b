/*
 * Lists the engine's English words for search and filtering, and edits one of them.
 * EnglishWordsTab reads the engine's rows and keeps the indexes of those that pass the filter and
 * begin with the query. It then publishes the first shownCount of them to a KeyedRowList, which
 * moves the view model toward each new list a limited number of inserted and removed rows at a
 * time, carrying on over later turns of the event loop. A real change of the stored edits triggers
 * one queued reload. Toggles and the EnglishEditor save words back through the settings store.
 */
#include "EnglishWords.h"

#include <QPointer>
#include <QTimer>
#include <limits>
#include <QVariantMap>

#include "SuggestionEngine.h"
#include "TextRules.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The labels' order is the Filter order: filterNamed and setFilter cast a position straight to
// Filter.
const QStringList filterLabels = {QStringLiteral("All"), QStringLiteral("Added or changed"),
                                  QStringLiteral("Not checked")};

// all hides removed words; yours shows every word not in the shipped state, removed ones included;
// unchecked shows unchecked words that are not removed.
bool passes(EnglishWordsTab::Filter filter, const EnglishRow& row) {
  switch (filter) {
    case EnglishWordsTab::Filter::all: return row.status != "removed";
    case EnglishWordsTab::Filter::yours: return row.status != "shipped";
    case EnglishWordsTab::Filter::unchecked: return !row.word.checked && row.status != "removed";
  }
  return false;
}

QString tagOf(const std::string& status) {
  if (status == "added") return QStringLiteral("Added by you");
  if (status == "changed") return QStringLiteral("Changed by you");
  if (status == "removed") return QStringLiteral("Removed");
  // A shipped word, or any other status, carries no tag.
  return {};
}

}  // namespace

EnglishWordsTab::EnglishWordsTab(ZarvikSettings& settings, std::shared_ptr<SuggestionEngine> engine,
                                 std::function<void(const EnglishWord&)> onEdit, QObject* parent)
    : QObject(parent), settings_(settings), engine_(std::move(engine)), onEdit_(std::move(onEdit)) {
  // A snapshot of the edits, compared on each englishEdits notice so that an unchanged value does
  // not reload.
  edits_ = settings_.englishEdits();
  QPointer<EnglishWordsTab> self(this);
  settings_.observe([self](std::string_view property) {
    if (!self) return;
    if (property == "englishWords") emit self->settingsChanged();
    // Only a real change of the edits costs a new read of the whole list,
    // and only once the store has handed the edits to the engine (it tells
    // its observers first): the read waits for the event loop, which also
    // folds several changes into one.
    if (property == "englishEdits" && self->settings_.englishEdits() != self->edits_) {
      self->edits_ = self->settings_.englishEdits();
      if (!self->reloadPending_) {
        self->reloadPending_ = true;
        // load clears reloadPending_, so any number of changes before it runs queue a single call.
        QMetaObject::invokeMethod(self.data(), &EnglishWordsTab::load, Qt::QueuedConnection);
      }
    }
  });
}

bool EnglishWordsTab::englishWordsOn() const { return settings_.englishWords(); }

void EnglishWordsTab::load() {
  reloadPending_ = false;
  rows_.clear();
  if (engine_) {
    for (auto& row : engine_->englishRows()) {
      // Canonical forms of the English and of each Bangla spelling are worked out once here, so
      // match does not redo them for each query; without an engine the list stays empty.
      Row r{std::move(row), {}, {}};
      r.en = text::canonical(q(r.row.word.en));
      for (const auto& bn : r.row.word.bn) r.bn.push_back(text::canonical(q(bn)));
      rows_.push_back(std::move(r));
    }
  }
  match();
}

void EnglishWordsTab::match() {
  // The query is trimmed, lowercased and made canonical like the rows, so an empty or all-blank
  // query matches every row the filter lets through.
  const QString needle = text::canonical(text::lowerCase(text::trimBlanks(query_)));
  matching_.clear();
  for (size_t i = 0; i < rows_.size(); ++i) {
    const Row& r = rows_[i];
    if (!passes(filter_, r.row)) continue;
    bool found = needle.isEmpty() || text::beginsWithCharacters(r.en, needle);
    for (size_t k = 0; !found && k < r.bn.size(); ++k) found = text::beginsWithCharacters(r.bn[k], needle);
    // Indexes are pushed in rows_ order, so matching_ is ascending, which is the key order
    // KeyedRowList::step relies on.
    if (found) matching_.push_back(i);
  }
  publish();
}

void EnglishWordsTab::publish() {
  std::vector<KeyedRowList::Row> rows;
  const int count = shownCount();
  rows.reserve(size_t(count));
  // Each row is keyed by its index in rows_, so a row kept across a new query or filter keeps its
  // key and is updated, not removed and inserted again.
  for (int i = 0; i < count; ++i) rows.emplace_back(matching_[size_t(i)], shownMap(i));
  rowList_.show(std::move(rows), rowsPerTurn);
  emit listChanged();
}

void EnglishWordsTab::setQuery(const QString& query) {
  if (query == query_) return;
  query_ = query;
  // A new query or filter starts from the first page again.
  shown_ = firstPage;
  match();
}

void EnglishWordsTab::setFilter(int filter) {
  // Out-of-range values are ignored; choosing the same filter still matches again.
  if (filter < 0 || filter > 2) return;
  filter_ = static_cast<Filter>(filter);
  shown_ = firstPage;
  match();
}

QStringList EnglishWordsTab::filterNames() { return filterLabels; }

std::optional<EnglishWordsTab::Filter> EnglishWordsTab::filterNamed(const QString& name) {
  const auto i = filterLabels.indexOf(name);
  return i < 0 ? std::nullopt : std::optional<Filter>(static_cast<Filter>(i));
}

QVariantMap EnglishWordsTab::shownMap(int index) const {
  const EnglishRow& row = shownRow(index);
  QStringList others;
  // The first Bangla spelling is given on its own and the rest are joined, e.g. {a, b, c} gives
  // first a and others "a, b"... no: others "b, c".
  for (size_t k = 1; k < row.word.bn.size(); ++k) others << q(row.word.bn[k]);
  return QVariantMap{{"en", q(row.word.en)},
                     {"first", row.word.bn.empty() ? QString() : q(row.word.bn.front())},
                     {"others", others.join(QStringLiteral(", "))},
                     {"banglaFirst", row.word.banglaFirst},
                     {"tag", tagOf(row.status)},
                     {"checked", row.word.checked},
                     {"removed", row.status == "removed"},
                     {"last", index + 1 == shownCount()}};
}

QVariantList EnglishWordsTab::shownRows() const {
  QVariantList out;
  const int count = shownCount();
  out.reserve(count);
  for (int i = 0; i < count; ++i) out << shownMap(i);
  return out;
}

int KeyedRowList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant KeyedRowList::data(const QModelIndex& index, int role) const {
  // Each row carries one map, under Qt::UserRole, which roleNames exposes as modelData.
  if (role != Qt::UserRole || !index.isValid() || index.row() >= int(rows_.size())) return {};
  return rows_[size_t(index.row())].second;
}

QHash<int, QByteArray> KeyedRowList::roleNames() const { return {{Qt::UserRole, "modelData"}}; }

void KeyedRowList::show(std::vector<Row> next, size_t budget) {
  // A newer list replaces one still being worked toward; the first step runs at once and the rest
  // follow on the event loop.
  target_ = std::move(next);
  budget_ = budget;
  if (!step(budget_)) stepLater();
}

void KeyedRowList::stepLater() {
  // At most one timer is queued; when it fires, it works toward whatever target_ holds then, or
  // does nothing if the target is already reached.
  if (stepQueued_) return;
  stepQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    stepQueued_ = false;
    if (target_ && !step(budget_)) stepLater();
  });
}

bool KeyedRowList::step(size_t budget) {
  // Both lists are in key order: walk them together from the top, removing
  // the runs of rows that went, inserting the runs that came, and updating
  // kept rows whose data changed, until the budget of made and dropped
  // rows is spent.
  const std::vector<Row>& next = *target_;
  size_t at = 0, j = 0, spent = 0;
  // A budget of 0 means no limit. Each call starts again from the top, walking past rows already
  // in place at no cost, as only removed and inserted rows count against the budget.
  const size_t limit = budget == 0 ? std::numeric_limits<size_t>::max() : budget;
  while (at < rows_.size() || j < next.size()) {
    if (spent >= limit) return false;
    auto before = [&](size_t k) { return j == next.size() || rows_[k].first < next[j].first; };
    // E.g. rows [1, 2, 5] toward [2, 3, 5]: 1 comes before 2 and is removed; 2 matches and is
    // updated if its map differs; 3 comes before 5 and goes in after 2; 5 matches. With a budget
    // of 1 the call returns false after the removal, and the next call starts from [2, 5].
    if (at < rows_.size() && before(at)) {
      size_t end = at;
      while (end < rows_.size() && before(end) && spent + (end - at) < limit) ++end;
      beginRemoveRows({}, int(at), int(end) - 1);
      rows_.erase(rows_.begin() + long(at), rows_.begin() + long(end));
      endRemoveRows();
      spent += end - at;
    } else if (at == rows_.size() || next[j].first < rows_[at].first) {
      size_t end = j;
      while (end < next.size() && (at == rows_.size() || next[end].first < rows_[at].first) &&
             spent + (end - j) < limit)
        ++end;
      beginInsertRows({}, int(at), int(at + end - j) - 1);
      rows_.insert(rows_.begin() + long(at), next.begin() + long(j), next.begin() + long(end));
      endInsertRows();
      spent += end - j;
      at += end - j;
      j = end;
    } else {
      // Equal keys: the row stays, and only a changed map is written and announced.
      if (rows_[at].second != next[j].second) {
        rows_[at].second = next[j].second;
        emit dataChanged(index(int(at)), index(int(at)), {Qt::UserRole});
      }
      ++at;
      ++j;
    }
  }
  // Clearing the target tells a queued step there is nothing left to do.
  target_.reset();
  return true;
}

QString EnglishWordsTab::countLine() const {
  return matchCount() == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(matchCount());
}

QString EnglishWordsTab::emptyTitle() const {
  return query_.isEmpty() ? QStringLiteral("No words here") : QStringLiteral("No English word “%1”").arg(query_);
}

void EnglishWordsTab::showMore() {
  if (!offersMore()) return;
  // Adds a page without matching again: the extra rows have higher keys and are inserted below the
  // ones shown.
  shown_ += morePage;
  publish();
}

void EnglishWordsTab::edit(int index) {
  // Removed rows cannot be opened for editing; any other row's word goes to the page through
  // onEdit_.
  if (!valid(index) || shownRow(index).status == "removed") return;
  if (onEdit_) onEdit_(shownRow(index).word);
}

void EnglishWordsTab::toggleChecked(int index) {
  if (!valid(index)) return;
  EnglishWord word = shownRow(index).word;
  word.checked = !word.checked;
  settings_.saveEnglishWord(word);
}

void EnglishWordsTab::toggleRemoved(int index) {
  if (!valid(index)) return;
  EnglishWord word = shownRow(index).word;
  // The row's status decides, not the word's own flag.
  word.removed = shownRow(index).status != "removed";
  settings_.saveEnglishWord(word);
}

// A word with no English spelling is new, and one with no Bangla spellings starts in phonetic
// mode. touched_ starts true for an existing word, so follow never overrides its stored
// banglaFirst.
EnglishEditor::EnglishEditor(EnglishWord word, std::shared_ptr<SuggestionEngine> engine, Save onSave, QObject* parent)
    : EditorSheet(parent),
      word_(std::move(word)),
      engine_(std::move(engine)),
      onSave_(std::move(onSave)),
      isNew_(word_.en.empty()),
      title_(isNew_ ? QStringLiteral("Add an English word") : QStringLiteral("Edit “%1”").arg(q(word_.en))),
      phonetic_(word_.bn.empty()),
      touched_(!word_.en.empty()) {
  for (const auto& bn : word_.bn) sources_ << q(bn);
  // The sheet always has at least one spelling field, empty for a new word.
  if (sources_.isEmpty()) sources_ << QString();
  // The list is read once for the sheet: a keystroke only looks it up.
  if (isNew_ && engine_)
    for (const auto& row : engine_->englishRows())
      if (row.status != "removed") listed_.insert(row.word.en);
  derive();
}

// Keeps only ASCII letters after lowercasing, e.g. "Don't stop" gives "dontstop" and "café" gives
// "caf".
QString EnglishEditor::keyOf(const QString& english) {
  QString key;
  for (QChar c : text::lowerCase(english))
    if (c.unicode() < 128 && c.isLetter()) key += c;
  return key;
}

QString EnglishEditor::convert(const QString& source) const {
  return engine_ ? q(engine_->phonetic().parse(source.toStdString())) : source;
}

void EnglishEditor::derive() {
  key_ = keyOf(english());
  spellings_.clear();
  for (const auto& source : sources_) {
    // Spellings are trimmed and blank fields dropped, so two fields with one left empty give one
    // spelling.
    const QString spelling = text::trimBlanks(phonetic_ ? convert(source) : source);
    if (!spelling.isEmpty()) spellings_ << spelling;
  }
  if (key_.isEmpty()) {
    hint_.reset();
  } else if (!hintFor_ || hintFor_->first != key_ || hintFor_->second != spellings_) {
    hintFor_.emplace(key_, spellings_);
    ++hintQueries_;
    std::vector<std::string> exclude;
    for (const auto& s : spellings_) exclude.push_back(s.toStdString());
    // The current spellings go to the engine as exclusions; without an engine there is no hint.
    const auto answer = engine_ ? engine_->spellingHint(key_.toStdString(), exclude) : std::nullopt;
    hint_ = answer ? std::optional<QString>(q(*answer)) : std::nullopt;
  }
  // Only a new word can be a duplicate: its key is among the listed English words that are not
  // removed.
  duplicate_ = isNew_ && listed_.contains(key_.toStdString());
}

void EnglishEditor::follow() {
  // Until the user sets Bangla-first, it follows whether the key has a Bangla hint.
  if (!touched_) word_.banglaFirst = hint_.has_value();
}

QStringList EnglishEditor::previews() const {
  QStringList out;
  // A field that is not phonetic previews as a single blank, so there is still one preview for
  // each field.
  for (const auto& source : sources_) out << (phonetic_ ? convert(source) : QStringLiteral(" "));
  return out;
}

QString EnglishEditor::explanation() const {
  if (hint_)
    return QStringLiteral(
               "Typing “%1” is also ordinary Bangla: %2. With this on, %2 stays first and the English "
               "word comes second.")
        .arg(key_, *hint_);
  return QStringLiteral("Turn on when the English spelling is also a Bangla word people type (hate → হাতে).");
}

void EnglishEditor::setEnglish(const QString& english) {
  if (english == this->english()) return;
  word_.en = english.toStdString();
  derive();
  follow();
  emit changed();
}

void EnglishEditor::setSource(int index, const QString& text) {
  if (index < 0 || index >= sources_.size() || sources_[index] == text) return;
  sources_[index] = text;
  derive();
  follow();
  emit changed();
}

void EnglishEditor::addSpelling() {
  sources_ << QString();
  derive();
  follow();
  emit changed();
}

void EnglishEditor::removeSpelling(int index) {
  // The last remaining field cannot be removed.
  if (sources_.size() < 2 || index < 0 || index >= sources_.size()) return;
  sources_.removeAt(index);
  derive();
  follow();
  emit changed();
}

void EnglishEditor::setPhonetic(bool on) {
  if (on == phonetic_) return;
  phonetic_ = on;
  derive();
  emit changed();
}

void EnglishEditor::setBanglaFirst(bool on) {
  word_.banglaFirst = on;
  // From here on, follow leaves banglaFirst alone.
  touched_ = true;
  emit changed();
}

void EnglishEditor::handOver() {
  EnglishWord record = word_;
  // A word being edited keeps the spelling it is held under: its reduced
  // form would be another entry beside it.
  if (isNew_) record.en = key_.toStdString();
  // The Bangla spellings are the trimmed, non-blank ones from derive. Saving also marks the word
  // checked and not removed.
  record.bn.clear();
  for (const auto& s : spellings_) record.bn.push_back(s.toStdString());
  record.checked = true;
  record.removed = false;
  if (onSave_) onSave_(record);
}

}  // namespace zarvik::app
