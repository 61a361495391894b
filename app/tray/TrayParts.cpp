/*
 * Keeps QML item lists stable across tray updates. TrayParts is a flat list model whose rows carry
 * a byte key built from costly attributes. On each show, a part goes to an unclaimed row with the
 * same key if there is one; otherwise a new row is appended or a hidden row is rekeyed, and rows
 * nobody claims are hidden. Roles are "present" at Qt::UserRole, then the free roles, then the
 * keyed ones, and each row's values follow that order. TrayLayerParts turns one TrayLayer into
 * five such lists plus a marker map.
 */
#include "TrayParts.h"

#include <QColor>
#include <cmath>
#include <limits>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

namespace {

constexpr int presentRole = Qt::UserRole;

QVariantList at(const Box& b) { return {b.x, b.y}; }
QVariantList size(const Box& b) { return {b.width, b.height}; }

// Keys are the bytes of what they name.
template <class... T>
QByteArray bytes(const T&... values) {
  // Keys join the object bytes of each value, so they match only when the values are equal bit for
  // bit; for doubles, 0.0 and −0.0 give different keys.
  QByteArray key;
  (key.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
  return key;
}
QByteArray bytes(const Rgba& c) { return bytes(c.r, c.g, c.b, c.a); }
// The trailing zero marks where the string ends, ahead of the bytes appended after it.
QByteArray text(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())) + '\0'; }

}  // namespace

TrayParts::TrayParts(const QList<QByteArray>& free, const QList<QByteArray>& keyed, QObject* parent)
    : QAbstractListModel(parent), freeCount_(int(free.size())) {
  // The role after presentRole indexes Row::values at role − presentRole − 1, free names first and
  // keyed names after.
  roles_[presentRole] = "present";
  int role = presentRole;
  for (const QByteArray& name : free + keyed) roles_[++role] = name;
}

int TrayParts::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant TrayParts::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(rows_.size())) return {};
  const Row& row = rows_[size_t(index.row())];
  if (role == presentRole) return row.present;
  const int i = role - presentRole - 1;
  // A role past the values a row holds returns an empty QVariant.
  return i >= 0 && i < row.values.size() ? row.values[i] : QVariant();
}

QHash<int, QByteArray> TrayParts::roleNames() const { return roles_; }

// Values missing from the list keep their old contents, so hiding a row with an empty list leaves
// its items' data in place.
void TrayParts::set(int r, const QVariantList& values, bool present) {
  Row& row = rows_[size_t(r)];
  bool changed = false;
  auto note = [&](int role) {
    changed = true;
    if (!changedRoles_.contains(role)) changedRoles_.push_back(role);
  };
  if (row.present != present) note(presentRole);
  row.present = present;
  for (int i = 0; i < values.size(); ++i)
    if (row.values.value(i) != values[i]) {
      note(presentRole + 1 + i);
      if (i < row.values.size()) row.values[i] = values[i];
      else row.values.push_back(values[i]);
    }
  if (changed) {
    firstChanged_ = std::min(firstChanged_, r);
    lastChanged_ = std::max(lastChanged_, r);
  }
}

void TrayParts::show(const std::vector<Part>& parts, const Keyed& keyed) {
  rekeyed_ = 0;
  shown_ = int(parts.size());
  // Rows by key, lowest first; a row is taken at most once.
  QHash<QByteArray, std::vector<int>> byKey;
  // Walking rows from the end fills each key's vector in descending order, so back() is the lowest
  // row with that key.
  for (int r = int(rows_.size()) - 1; r >= 0; --r) byKey[rows_[size_t(r)].key].push_back(r);
  std::vector<bool> taken(rows_.size(), false);
  std::vector<int> target(parts.size(), -1);
  // Rows keyed A, B, A and parts A, A, C: the A parts take rows 0 and 2, C gets a new row 3 while
  // under keptRows, row 1 is hidden, and rekeyed is 1.
  for (size_t i = 0; i < parts.size(); ++i) {
    auto it = byKey.find(parts[i].key);
    if (it == byKey.end() || it->empty()) continue;
    target[i] = it->back();
    it->pop_back();
    taken[size_t(target[i])] = true;
  }
  // The rest go to new rows while there is room, then to rows no part
  // claimed.
  size_t free = 0;
  std::vector<size_t> fresh;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (target[i] >= 0) continue;
    while (free < taken.size() && taken[free]) ++free;
    // Once keptRows is reached, a part takes the lowest unclaimed row and is rekeyed, with both
    // free and keyed values, unless every row is claimed.
    if (rows_.size() + fresh.size() < keptRows || free == taken.size()) {
      fresh.push_back(i);
      continue;
    }
    taken[free] = true;
    target[i] = int(free);
    rows_[free].key = parts[i].key;
    ++rekeyed_;
    set(int(free), parts[i].values + keyed(i), true);
  }
  // Hiding runs after all claims, so a row rekeyed above stays shown.
  for (size_t r = 0; r < rows_.size(); ++r)
    if (!taken[r]) set(int(r), {}, false);
  // Rows that keep their key get only the free values; keyed(i) is never called for them.
  for (size_t i = 0; i < parts.size(); ++i)
    if (target[i] >= 0) set(target[i], parts[i].values, true);
  // One notice for all changed rows: a new word moves hundreds of them.
  if (firstChanged_ <= lastChanged_) emit dataChanged(index(firstChanged_), index(lastChanged_), changedRoles_);
  firstChanged_ = std::numeric_limits<int>::max();
  lastChanged_ = -1;
  changedRoles_.clear();
  // New rows are appended after the single dataChanged, so its range names only rows that already
  // existed; new rows count as rekeyed.
  if (!fresh.empty()) {
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    for (size_t i : fresh) rows_.push_back({parts[i].key, parts[i].values + keyed(i), true});
    endInsertRows();
    rekeyed_ += int(fresh.size());
  }
}

// Position, z and text colour are free roles. Size, drawing, text and font are keyed, and changing
// them rekeys a row.
TrayLayerParts::TrayLayerParts(QObject* parent)
    : QObject(parent),
      shapes_({"x", "y", "z"}, {"width", "height", "spec", "shadow"}),
      texts_({"x", "y", "color"}, {"width", "text", "family", "pointSize", "weight"}),
      glyphs_({"x", "y"}, {"width", "height", "tab", "color"}),
      thumbs_({"x", "y"}, {"width", "height", "sticker", "id", "zoom"}),
      clips_({"x", "y"}, {"width", "height", "id"}) {}

void TrayLayerParts::show(const TrayLayer& layer, const QString& markerKey) {
  std::vector<TrayParts::Part> parts;
  parts.reserve(layer.shapes.size());
  for (size_t i = 0; i < layer.shapes.size(); ++i) {
    // z is 0 for shapes before markerAt and 2 for the rest, which ranks them under or over the
    // marker.
    const LaidShape& s = layer.shapes[i];
    // The drawing alone, wherever it sits.
    parts.push_back({bytes(s.kind, s.bubble.edge, s.bubble.tail, s.bubble.tailAt, s.radius, s.strokeWidth, s.lipOffset,
                           s.shadow, s.box.width, s.box.height) +
                         bytes(s.fill) + bytes(s.stroke) + bytes(s.lip),
                     at(s.box) + QVariantList{i < layer.markerAt ? 0 : 2}});
  }
  shapes_.show(parts, [&](size_t i) {
    // The position is zeroed so the spec, like the key, doesn't depend on where the shape sits;
    // otherwise a reused row would keep a spec made for another place.
    LaidShape s = layer.shapes[i];
    s.box.x = s.box.y = 0;
    return size(s.box) + QVariantList{shapeSpec(s), s.shadow};
  });

  parts.clear();
  // Rounded positions and a free colour let a label that only changes colour, such as the open
  // tab's title, keep its row.
  for (const auto& t : layer.texts)
    parts.push_back({text(t.text) + bytes(t.font.size, t.font.weight, t.font.emoji, t.box.width),
                     {std::round(t.box.x), std::round(t.box.y), qColor(t.color)}});
  texts_.show(parts, [&](size_t i) {
    const LaidText& t = layer.texts[i];
    const FontFacts font = windowFontFacts(t.font);
    return QVariantList{t.box.width, QString::fromStdString(t.text), font.family, font.pointSize, font.weight};
  });

  parts.clear();
  for (const auto& g : layer.glyphs)
    parts.push_back({bytes(g.tab, g.box.width, g.box.height) + bytes(g.color), at(g.box)});
  glyphs_.show(parts, [&](size_t i) {
    const auto& g = layer.glyphs[i];
    return size(g.box) +
           QVariantList{QString::fromUtf8(rawValue(g.tab).data(), qsizetype(rawValue(g.tab).size())), qColor(g.color)};
  });

  parts.clear();
  for (const auto& t : layer.thumbs)
    parts.push_back({text(t.item.value) + bytes(t.item.kind, t.zoom, t.box.width, t.box.height), at(t.box)});
  thumbs_.show(parts, [&](size_t i) {
    const auto& t = layer.thumbs[i];
    return size(t.box) +
           QVariantList{t.item.kind == RichItem::Kind::sticker, QString::fromStdString(t.item.value), t.zoom};
  });

  parts.clear();
  for (const auto& c : layer.clips) parts.push_back({text(c.id) + bytes(c.box.width, c.box.height), at(c.box)});
  clips_.show(parts, [&](size_t i) {
    const auto& c = layer.clips[i];
    return size(c.box) + QVariantList{QString::fromStdString(c.id)};
  });

  // An absent marker is an empty map, and markerChanged fires only when the map differs.
  QVariantMap marker;
  if (layer.marker.present()) {
    marker = {{"x", layer.marker.box.x},
              {"y", layer.marker.box.y},
              {"width", layer.marker.box.width},
              {"height", layer.marker.box.height}};
    marker["spec"] = shapeSpec(layer.marker);
    marker["key"] = markerKey;
  }
  if (marker != marker_) {
    marker_ = marker;
    emit markerChanged();
  }
}

void TrayLayerParts::forgetMarker() {
  // An already empty marker emits nothing.
  if (marker_.isEmpty()) return;
  marker_.clear();
  emit markerChanged();
}

int TrayLayerParts::rekeyedInLastShow() const {
  return shapes_.rekeyedInLastShow() + texts_.rekeyedInLastShow() + glyphs_.rekeyedInLastShow() +
         thumbs_.rekeyedInLastShow() + clips_.rekeyedInLastShow();
}

}  // namespace zarvik::app
