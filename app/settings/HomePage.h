// The Home page's model: the greeting, whether this input method is turned
// on, the checklist's actions, the update card and the counts' format.
#pragma once

#include <QObject>
#include <QString>

#include "PageModels.h"

namespace zarvik::app {

// "Welcome back, Name" with the first space-separated word of the name, or
// "Welcome to Zarvik" when there is none.
QString greeting(const std::string& name);
// 999, 1.2K, 10.0K, 12K: Latin digits, no grouping.
QString formatStat(double value);

class HomeModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString greeting READ greeting NOTIFY accountChanged)
  Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
  Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
  Q_PROPERTY(bool updateShown READ updateShown NOTIFY updateChanged)
  Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY updateChanged)
  Q_PROPERTY(QString updateNotes READ updateNotes NOTIFY updateChanged)
  Q_PROPERTY(QString updateState READ updateState NOTIFY updateChanged)
 public:
  explicit HomeModel(const PageServices& services, QObject* parent = nullptr);
  ~HomeModel() override;

  QString greeting() const;
  bool signedIn() const;
  bool enabled() const { return enabled_; }
  bool updateShown() const { return offer_.has_value(); }
  QString updateTitle() const;
  QString updateNotes() const;
  QString updateState() const;

  Q_INVOKABLE void refreshEnabled();
  Q_INVOKABLE void turnOn();
  Q_INVOKABLE void signIn();
  Q_INVOKABLE void goTo(const QString& page);
  Q_INVOKABLE QString stat(double value) const { return formatStat(value); }
  Q_INVOKABLE void refreshAccount() { emit accountChanged(); }
  Q_INVOKABLE void laterUpdate();
  Q_INVOKABLE void restartToUpdate();
  Q_INVOKABLE void downloadUpdate();

 signals:
  void accountChanged();
  void enabledChanged();
  void updateChanged();

 private:
  bool inputSourceEnabled() const;
  void refreshUpdate();
  PageServices services_;
  bool enabled_ = false;
  std::optional<UpdateOffer> offer_;
  int updateToken_ = 0;
};

}  // namespace zarvik::app
