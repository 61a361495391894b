// What the settings window's views read and write: the user's settings by
// name, the navigation model and the typing counts, each a QObject over the
// process-wide store it stands for. They live as long as the process, like
// the stores, so an observer they leave behind never outlives them.
#pragma once

#include <QObject>
#include <QQmlPropertyMap>
#include <QString>
#include <QVariant>
#include <cstdint>

#include "Navigation.h"

namespace zarvik::app {

class ZarvikSettings;
class ZarvikStats;

// Every published setting as a property of the same name: enumerations as
// their raw texts, counts as numbers. A write from a view goes through the
// store's setter (which saves); values outside what the store accepts are
// turned away and the view keeps showing the stored value.
class SettingsMap : public QQmlPropertyMap {
  Q_OBJECT
 public:
  explicit SettingsMap(ZarvikSettings* settings, QObject* parent = nullptr);
  // The names this map publishes, in one list for the tests.
  static QStringList names();

 protected:
  QVariant updateValue(const QString& key, const QVariant& input) override;

 private:
  void refresh(const QString& key);
  ZarvikSettings* settings_;
};

// A count for display and arithmetic in a view: a stored count beyond what
// a view's number holds exactly comes out as the largest such number.
double displayCount(int64_t count);

class NavigationModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString section READ section WRITE setSection NOTIFY sectionChanged)
  Q_PROPERTY(bool showShare READ showShare WRITE setShowShare NOTIFY showShareChanged)
  Q_PROPERTY(double shareCard READ shareCard WRITE setShareCard NOTIFY shareCardChanged)
  Q_PROPERTY(double dictionaryTab READ dictionaryTab NOTIFY dictionaryTabChanged)
  Q_PROPERTY(bool hasIncomingText READ hasIncomingText NOTIFY incomingTextChanged)
  Q_PROPERTY(bool incomingTextCut READ incomingTextCut NOTIFY incomingTextChanged)
 public:
  explicit NavigationModel(Navigation& navigation, QObject* parent = nullptr);
  ~NavigationModel() override;
  QString section() const;
  void setSection(const QString& name);
  bool showShare() const { return navigation_.showShare(); }
  void setShowShare(bool v) { navigation_.setShowShare(v); }
  double shareCard() const { return displayCount(navigation_.shareCard()); }
  void setShareCard(double v);
  double dictionaryTab() const { return displayCount(navigation_.dictionaryTab()); }
  bool hasIncomingText() const { return navigation_.incomingText().has_value(); }
  bool incomingTextCut() const { return navigation_.incomingTextCut(); }
  // Hands the waiting text to the page that asks and clears it first; empty
  // when nothing waits.
  Q_INVOKABLE QString takeIncomingText();

 signals:
  void sectionChanged();
  void showShareChanged();
  void shareCardChanged();
  void dictionaryTabChanged();
  void incomingTextChanged();

 private:
  Navigation& navigation_;
  size_t token_ = 0;
};

class StatsModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(double totalWords READ totalWords NOTIFY changed)
  Q_PROPERTY(double todayWords READ todayWords NOTIFY changed)
  Q_PROPERTY(double streak READ streak NOTIFY changed)
 public:
  explicit StatsModel(ZarvikStats* stats, QObject* parent = nullptr);
  double totalWords() const;
  double todayWords() const;
  double streak() const;
  // "1 word typed", "12,345 words typed": the count with the grouping of
  // the user's locale.
  Q_INVOKABLE QString formatCount(double count) const;

 signals:
  void changed();

 private:
  ZarvikStats* stats_;
};

}  // namespace zarvik::app
