// Items of a Qt Quick scene found by object name, through the tree the
// window draws: delegates of a repeater are not children of the object
// that holds them.
#pragma once

#include <QQuickItem>
#include <QString>

namespace zarvik::testing {

inline QQuickItem* findNamed(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (auto* child : item->childItems())
    if (auto* found = findNamed(child, name)) return found;
  return nullptr;
}

}  // namespace zarvik::testing
