// The typing guide's model: what typing a key or a phrase gives with the
// phonetic rules in force.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "PageModels.h"

namespace zarvik::app {

class GuideModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList sections READ sections CONSTANT)
  Q_PROPERTY(QStringList examples READ examples CONSTANT)
 public:
  explicit GuideModel(const PageServices& services, QObject* parent = nullptr);
  // The key tables: {title, keys} each, in order.
  static QVariantList sections();
  static QStringList examples();
  // The Bangla of a romanised text; the text itself when the rules give
  // nothing.
  Q_INVOKABLE QString convert(const QString& roman) const;

 private:
  PageServices services_;
};

}  // namespace zarvik::app
