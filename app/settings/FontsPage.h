// What the Bangla fonts page shows of the font library, and its buttons.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <string>

namespace zarvik::app {

class FontLibrary;
struct PageServices;

class FontsPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
  Q_PROPERTY(QStringList otherFamilies READ otherFamilies NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString fontsFolder READ fontsFolder CONSTANT)
 public:
  struct Context {
    FontLibrary* library = nullptr;
    std::function<void(const std::string&)> openUrl;
    std::function<void(const std::string&)> openFile;
    std::string fontsFolder;
  };
  explicit FontsPage(Context context, QObject* parent = nullptr);
  explicit FontsPage(const PageServices& services);

  // {name, about, licence, styleLabel, status, last}; status is one of
  // "installed", "already", "removed", "partial".
  QVariantList rows() const;
  QString countLine() const;
  QStringList otherFamilies() const;
  QString message() const;
  QString fontsFolder() const { return QString::fromStdString(context_.fontsFolder); }

  // Comes on screen: a status pass.
  Q_INVOKABLE void appear();
  Q_INVOKABLE void install(const QString& family);
  Q_INVOKABLE void remove(const QString& family);
  Q_INVOKABLE void browse();
  Q_INVOKABLE void openFolder();

  static constexpr const char* catalogueAddress = "https://fonts.google.com/?subset=bengali";

 signals:
  void changed();

 private:
  Context context_;
};

}  // namespace zarvik::app
