// The About page's model: the version and the files its rows open.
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
  // Each source row opens its own: "rules" the typing rules' licence,
  // "wordLists" the packages the word lists come from and their licences.
  Q_INVOKABLE void openSource(const QString& source);

 private:
  PageServices services_;
};

}  // namespace zarvik::app
