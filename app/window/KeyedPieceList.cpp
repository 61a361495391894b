#include "KeyedPieceList.h"

#include <QPointer>
#include <QQmlEngine>
#include <unordered_map>

namespace zarvik::app {

int KeyedPieceList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant KeyedPieceList::data(const QModelIndex& index, int role) const {
  if (role != Qt::UserRole || !index.isValid() || index.row() >= int(rows_.size())) return {};
  return QVariant::fromValue(rows_[index.row()].piece.get());
}

QHash<int, QByteArray> KeyedPieceList::roleNames() const { return {{Qt::UserRole, "piece"}}; }

QObject* KeyedPieceList::find(const std::string& key) const {
  for (const Row& row : rows_)
    if (row.key == key) return row.piece.get();
  return nullptr;
}

int KeyedPieceList::live() const {
  int n = 0;
  for (const Row& row : rows_) n += row.leaving ? 0 : 1;
  return n;
}

void KeyedPieceList::sync(const std::vector<std::string>& keys, const Hooks& hooks) {
  std::unordered_map<std::string_view, size_t> wanted;
  for (size_t i = 0; i < keys.size(); ++i) wanted.emplace(keys[i], i);
  std::vector<bool> placed(keys.size(), false);
  // Read before any row goes: a leave that goes at once removes its row.
  std::vector<QPointer<QObject>> going;
  for (Row& row : rows_) {
    const auto it = wanted.find(row.key);
    if (it == wanted.end() || placed[it->second]) {
      if (!row.leaving) going.push_back(row.piece.get());
      continue;
    }
    placed[it->second] = true;
    const bool back = row.leaving;
    row.leaving = false;
    hooks.set(row.piece.get(), it->second, false, back);
  }
  for (const QPointer<QObject>& piece : going) {
    if (!piece) continue;
    for (Row& row : rows_)
      if (row.piece.get() == piece) row.leaving = true;
    QObject* p = piece.data();
    if (!hooks.leave(p, [this, guard = QPointer<QObject>(p)] {
          if (guard) drop(guard.data());
        }))
      drop(p);
  }
  std::vector<size_t> fresh;
  for (size_t i = 0; i < keys.size(); ++i)
    if (!placed[i] && wanted[keys[i]] == i) fresh.push_back(i);
  if (fresh.empty()) return;
  const int first = int(rows_.size());
  beginInsertRows({}, first, first + int(fresh.size()) - 1);
  for (size_t i : fresh) {
    auto piece = hooks.make(i);
    // Handed to QML by pointer; the list keeps it.
    QQmlEngine::setObjectOwnership(piece.get(), QQmlEngine::CppOwnership);
    hooks.set(piece.get(), i, true, false);
    rows_.push_back({keys[i], std::move(piece), false});
  }
  endInsertRows();
}

void KeyedPieceList::drop(QObject* piece) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].piece.get() != piece) continue;
    // A piece taken back before its exit ended stays.
    if (!rows_[i].leaving) return;
    beginRemoveRows({}, int(i), int(i));
    std::unique_ptr<QObject> gone = std::move(rows_[i].piece);
    rows_.erase(rows_.begin() + std::ptrdiff_t(i));
    endRemoveRows();
    // The view of the piece goes with the next turn of the event loop; the
    // piece it reads must outlive it.
    gone.release()->deleteLater();
    return;
  }
}

}  // namespace zarvik::app
