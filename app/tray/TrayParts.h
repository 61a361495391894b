// One layer of the tray handed to QML as lists whose rows keep their items.
// A repeater over a new list destroys and makes every item again, which on
// the kaomoji tab is some 600 items on each tab change and each move of the
// selection. Here a part goes back to a row that showed the same thing
// before, so only where it sits changes; rows left over are hidden and keep
// their items (painted pictures, laid-out texts) for when that part shows
// again, on this tab or another.
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <limits>
#include <vector>

#include "TrayLayout.h"

namespace zarvik::app {

class TrayParts : public QAbstractListModel {
  Q_OBJECT
 public:
  struct Part {
    // What is costly to change on an item (a text and its font, a
    // picture's drawing and size): parts of the same key share a row.
    QByteArray key;
    QVariantList values;  // of the free roles, in their order
  };
  // The values of the keyed roles of part i, asked only when a row takes
  // that part's key.
  using Keyed = std::function<QVariantList(size_t)>;
  // Beyond this many rows a new part takes a hidden row of another key
  // rather than a new one. Every tab's parts fit under it.
  static constexpr size_t keptRows = 1024;

  // The free roles change as often as the parts move; the keyed ones only
  // with the key. Every row also has the role "present": false for
  // hidden rows.
  TrayParts(const QList<QByteArray>& free, const QList<QByteArray>& keyed, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void show(const std::vector<Part>& parts, const Keyed& keyed);
  // Rows whose item had to take a new key in the last show: what it cost.
  int rekeyedInLastShow() const { return rekeyed_; }
  int shownCount() const { return shown_; }

 private:
  struct Row {
    QByteArray key;
    QVariantList values;  // the free roles', then the keyed roles'
    bool present = false;
  };
  void set(int row, const QVariantList& values, bool present);
  QHash<int, QByteArray> roles_;
  int freeCount_ = 0;
  std::vector<Row> rows_;
  int rekeyed_ = 0, shown_ = 0;
  // What changed in the show under way.
  int firstChanged_ = std::numeric_limits<int>::max(), lastChanged_ = -1;
  QList<int> changedRoles_;
};

// The lists of one layer, and its marker (the tab pill or the cell
// highlight) with the name that lets it glide only to a marker of the
// same name.
class TrayLayerParts : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* shapes READ shapes CONSTANT)
  Q_PROPERTY(QObject* texts READ texts CONSTANT)
  Q_PROPERTY(QObject* glyphs READ glyphs CONSTANT)
  Q_PROPERTY(QObject* thumbs READ thumbs CONSTANT)
  Q_PROPERTY(QObject* clips READ clips CONSTANT)
  Q_PROPERTY(QVariantMap marker READ marker NOTIFY markerChanged)
 public:
  explicit TrayLayerParts(QObject* parent = nullptr);
  QObject* shapes() { return &shapes_; }
  QObject* texts() { return &texts_; }
  QObject* glyphs() { return &glyphs_; }
  QObject* thumbs() { return &thumbs_; }
  QObject* clips() { return &clips_; }
  QVariantMap marker() const { return marker_; }
  void show(const TrayLayer& layer, const QString& markerKey = {});
  // The next marker appears where it belongs instead of gliding there.
  void forgetMarker();
  // Items whose drawing changed in the last show, over all lists.
  int rekeyedInLastShow() const;

 signals:
  void markerChanged();

 private:
  TrayParts shapes_, texts_, glyphs_, thumbs_, clips_;
  QVariantMap marker_;
};

}  // namespace zarvik::app
