// A list model of long-lived pieces, one per key. A new list of keys keeps
// the piece of every key it still holds (only what changed on it is set),
// adds a piece for each new key, and lets a piece whose key went play its
// way out before its row goes. So a view's delegate lives as long as what
// it draws: a piece that stays is never rebuilt, only moved or restyled.
// Row order is the order pieces arrived in, not the keys' order; the
// pieces carry their own places.
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarvik::app {

class KeyedPieceList : public QAbstractListModel {
  Q_OBJECT
 public:
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  struct Hooks {
    // A new piece for keys[i].
    std::function<std::unique_ptr<QObject>(size_t i)> make;
    // Sets keys[i]'s piece to what it is now; `fresh` for one just made,
    // `back` for one taken back while it was leaving.
    std::function<void(QObject* piece, size_t i, bool fresh, bool back)> set;
    // The piece of a key that went: returns false when it goes at once,
    // true when it calls `gone` once its exit has played.
    std::function<bool(QObject* piece, std::function<void()> gone)> leave;
  };
  // Each piece needs a key of its own: a key repeated in `keys` gets no
  // second piece.
  void sync(const std::vector<std::string>& keys, const Hooks& hooks);
  // The piece of a key (also one still leaving), or null.
  QObject* find(const std::string& key) const;
  // Pieces whose key is in the list (not leaving).
  int live() const;

 private:
  struct Row {
    std::string key;
    std::unique_ptr<QObject> piece;
    bool leaving = false;
  };
  void drop(QObject* piece);
  std::vector<Row> rows_;
};

}  // namespace zarvik::app
