// The Dictation page's model: one worker setup per showing of the page,
// what the page's controls read and write of the worker's configuration,
// and the page's actions. Edits stay in memory until "Save settings".
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <filesystem>
#include <memory>

#include "DictationSetup.h"

namespace zarvik::platform {
class Scheduler;
}

namespace zarvik::app {

class DictationPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
  Q_PROPERTY(QString model READ model WRITE setModel NOTIFY changed)
  Q_PROPERTY(bool cleanup READ cleanup WRITE setCleanup NOTIFY changed)
  Q_PROPERTY(QString cleanupModel READ cleanupModel WRITE setCleanupModel NOTIFY changed)
  Q_PROPERTY(QString vocabularyText READ vocabularyText WRITE setVocabularyText NOTIFY changed)
  Q_PROPERTY(QString romanText READ romanText WRITE setRomanText NOTIFY changed)
  // The speech models to list: id, label, guidance and whether installed.
  Q_PROPERTY(QVariantList models READ models NOTIFY changed)
  Q_PROPERTY(bool cleanupInstalled READ cleanupInstalled NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The pickers' fixed entries: labels and the values they store.
  Q_PROPERTY(QStringList modeLabels READ modeLabels CONSTANT)
  Q_PROPERTY(QStringList modeValues READ modeValues CONSTANT)
  Q_PROPERTY(QStringList modelLabels READ modelLabels CONSTANT)
  Q_PROPERTY(QStringList modelValues READ modelValues CONSTANT)
 public:
  // The worker program; empty: the one beside the running program.
  explicit DictationPage(std::filesystem::path worker, QObject* parent = nullptr);
  ~DictationPage() override;

  QString mode() const;
  void setMode(const QString& value);
  QString model() const;
  void setModel(const QString& value);
  bool cleanup() const;
  void setCleanup(bool on);
  QString cleanupModel() const;
  void setCleanupModel(const QString& path);
  QString vocabularyText() const;
  void setVocabularyText(const QString& text);
  QString romanText() const;
  void setRomanText(const QString& text);
  QVariantList models() const;
  bool cleanupInstalled() const;
  QString message() const;
  bool busy() const;
  static QStringList modeLabels();
  static QStringList modeValues();
  static QStringList modelLabels();
  static QStringList modelValues();

  // The page was shown: read the worker's catalog.
  Q_INVOKABLE void load();
  Q_INVOKABLE void save();
  Q_INVOKABLE void download(const QString& id);
  // A model from the file the user chose.
  Q_INVOKABLE void importModel(const QString& id, const QString& path);
  // The file-system path of a chosen file.
  Q_INVOKABLE static QString localPath(const QUrl& file);

  DictationSetup& setup() { return *setup_; }

 signals:
  void changed();

 private:
  std::unique_ptr<platform::Scheduler> main_;
  std::unique_ptr<DictationSetup> setup_;
};

// The worker program beside the running one.
std::filesystem::path dictationWorkerBesideProgram();

}  // namespace zarvik::app
