// The About page's model: the version and the credits file.
#pragma once

#include <QObject>
#include <QString>

#include "PageModels.h"

namespace zarvik::app {

class AboutModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString version READ version CONSTANT)
 public:
  explicit AboutModel(const PageServices& services, QObject* parent = nullptr);
  QString version() const { return QString::fromStdString(services_.version); }
  // Hands the credits file to the user's viewer; nothing when it is missing.
  Q_INVOKABLE void viewCredits();

 private:
  PageServices services_;
};

}  // namespace zarvik::app
