// The engine's English words written in Bangla, merged with the user's
// edits: the tab that searches, filters and pages through them, and the
// sheet that adds or edits one.
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "EditorSheet.h"
#include "EnglishWord.h"

namespace zarvik {
class SuggestionEngine;
}

namespace zarvik::app {

class ZarvikSettings;

// The rows a list shows, each a map under the one role "modelData", kept by
// a key: a new set of rows changes only what differs, so a view keeps the
// rows that stay (typing into a search narrows the list without making its
// rows again).
class KeyedRowList : public QAbstractListModel {
  Q_OBJECT
 public:
  using Row = std::pair<size_t, QVariantMap>;  // key, shown data
  using QAbstractListModel::QAbstractListModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  // Rows in increasing key order, as both the old and the new set are. At
  // most `budget` rows are made or dropped at once (0: no limit), from the
  // top; the rest follow on later turns of the event loop, so a view that
  // makes a delegate per row never holds its thread long for one change.
  void show(std::vector<Row> rows, size_t budget = 0);
  const std::vector<Row>& rows() const { return rows_; }
  // Whether rows are still to come or go.
  bool settling() const { return target_.has_value(); }

 private:
  // One step towards the target; true when the target is reached.
  bool step(size_t budget);
  void stepLater();

  std::vector<Row> rows_;
  std::optional<std::vector<Row>> target_;
  size_t budget_ = 0;
  bool stepQueued_ = false;
};

class EnglishWordsTab : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool englishWordsOn READ englishWordsOn NOTIFY settingsChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY listChanged)
  Q_PROPERTY(int filter READ filter WRITE setFilter NOTIFY listChanged)
  Q_PROPERTY(QStringList filterNames READ filterNames CONSTANT)
  // The displayed rows, a model whose rows are maps {en, first, others,
  // banglaFirst, tag, checked, removed, last}.
  Q_PROPERTY(QObject* rows READ rowList CONSTANT)
  Q_PROPERTY(int matchCount READ matchCount NOTIFY listChanged)
  Q_PROPERTY(QString countLine READ countLine NOTIFY listChanged)
  Q_PROPERTY(bool offersMore READ offersMore NOTIFY listChanged)
  Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY listChanged)

 public:
  enum class Filter { all, yours, unchecked };
  static constexpr int firstPage = 200, morePage = 400;

  EnglishWordsTab(ZarvikSettings& settings, std::shared_ptr<SuggestionEngine> engine,
                  std::function<void(const EnglishWord&)> onEdit, QObject* parent = nullptr);

  bool englishWordsOn() const;
  const QString& query() const { return query_; }
  void setQuery(const QString& query);
  int filter() const { return static_cast<int>(filter_); }
  void setFilter(int filter);
  static QStringList filterNames();
  // A segment's label back to its filter.
  static std::optional<Filter> filterNamed(const QString& name);

  QVariantList shownRows() const;
  KeyedRowList* rowList() { return &rowList_; }
  int matchCount() const { return static_cast<int>(matching_.size()); }
  int shownCount() const { return std::min(matchCount(), shown_); }
  QString countLine() const;
  bool offersMore() const { return shown_ < matchCount(); }
  QString emptyTitle() const;
  const EnglishRow& shownRow(int index) const { return rows_[matching_.at(static_cast<size_t>(index))].row; }

  // Reads the engine's list; the tab calls it when it comes on screen.
  Q_INVOKABLE void load();
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void edit(int index);
  Q_INVOKABLE void toggleChecked(int index);
  Q_INVOKABLE void toggleRemoved(int index);

 signals:
  void settingsChanged();
  void listChanged();

 private:
  struct Row {
    EnglishRow row;
    QString en;               // canonical
    std::vector<QString> bn;  // canonical
  };
  void match();
  // Hands the rows now shown to the view, and says the list changed.
  void publish();
  // Rows made or dropped in the view per turn of the event loop: a key
  // typed into the search pays for a few rows (two turns fill the rows in
  // sight), not for a page of 200.
  static constexpr size_t rowsPerTurn = 6;
  QVariantMap shownMap(int index) const;
  bool valid(int index) const { return index >= 0 && index < shownCount(); }

  ZarvikSettings& settings_;
  std::shared_ptr<SuggestionEngine> engine_;
  std::function<void(const EnglishWord&)> onEdit_;
  std::vector<Row> rows_;
  std::vector<size_t> matching_;
  QString query_;
  Filter filter_ = Filter::all;
  int shown_ = firstPage;
  std::vector<EnglishWord> edits_;
  bool reloadPending_ = false;
  KeyedRowList rowList_;
};

// The sheet for one English word and its Bangla spellings. It stores
// nothing itself: Save hands the record to the page.
class EnglishEditor : public EditorSheet {
  Q_OBJECT
  Q_PROPERTY(bool isNew READ isNew CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString english READ english WRITE setEnglish NOTIFY changed)
  Q_PROPERTY(QStringList sources READ sources NOTIFY changed)
  Q_PROPERTY(QStringList previews READ previews NOTIFY changed)
  Q_PROPERTY(bool phonetic READ phonetic WRITE setPhonetic NOTIFY changed)
  Q_PROPERTY(bool banglaFirst READ banglaFirst WRITE setBanglaFirst NOTIFY changed)
  Q_PROPERTY(QString englishKey READ englishKey NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  Q_PROPERTY(bool isDuplicate READ isDuplicate NOTIFY changed)
  Q_PROPERTY(QString explanation READ explanation NOTIFY changed)

 public:
  using Save = std::function<void(const EnglishWord&)>;
  EnglishEditor(EnglishWord word, std::shared_ptr<SuggestionEngine> engine, Save onSave, QObject* parent = nullptr);

  // Lower case, then the ASCII letters alone: "Thank-You!" is "thankyou".
  static QString keyOf(const QString& english);

  bool isNew() const { return isNew_; }
  const QString& title() const { return title_; }
  QString english() const { return QString::fromStdString(word_.en); }
  const QStringList& sources() const { return sources_; }
  QStringList previews() const;
  bool phonetic() const { return phonetic_; }
  bool banglaFirst() const { return word_.banglaFirst; }
  const QString& englishKey() const { return key_; }
  QString hint() const { return hint_.value_or(QString()); }
  bool isDuplicate() const { return duplicate_; }
  QString explanation() const;
  bool canSave() const override { return !key_.isEmpty() && !spellings_.isEmpty(); }
  const QStringList& banglaSpellings() const { return spellings_; }
  // How often the engine was asked for a hint.
  int hintQueries() const { return hintQueries_; }

  void setEnglish(const QString& english);
  void setPhonetic(bool on);
  // A click: the box stops following the hint.
  void setBanglaFirst(bool on);
  Q_INVOKABLE void setSource(int index, const QString& text);
  Q_INVOKABLE void addSpelling();
  Q_INVOKABLE void removeSpelling(int index);

 private:
  void handOver() override;
  QString convert(const QString& source) const;
  // Key, spellings, hint and duplicate, from the fields.
  void derive();
  // The box follows the hint until the user clicks it.
  void follow();

  EnglishWord word_;
  std::shared_ptr<SuggestionEngine> engine_;
  Save onSave_;
  bool isNew_;
  QString title_;
  QStringList sources_;
  bool phonetic_;
  bool touched_;
  // Spellings already in the list, read once when an adding sheet opens.
  std::set<std::string> listed_;
  QString key_;
  QStringList spellings_;
  std::optional<QString> hint_;
  // What the last hint was asked for, so an unchanged key and spellings ask
  // the engine nothing.
  std::optional<std::pair<QString, QStringList>> hintFor_;
  bool duplicate_ = false;
  int hintQueries_ = 0;
};

}  // namespace zarvik::app
