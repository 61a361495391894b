// The Appearance page's numbers, and the live suggestion window it shows:
// a real suggestion view over a model of its own, filled from the page's
// inputs, so the preview is exactly what typing would show.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "SettingsRecord.h"
#include "SuggestionEngine.h"

namespace zarvik::app {

class CandidateModel;
class CandidateView;
class ZarvikSettings;

// A text size from the settings file held to what the window draws, so a
// value that is not a number or is far out of range still shows and sums.
double shownFontSize(double fontSize);
// "18 pt · for fonts in other apps, see Bangla fonts".
std::string textSizeDetail(double fontSize);
// How far in the live preview starts, so the first candidate stands under
// the caret at the end of the sample line.
double previewOffset(CandidateStyle style, double fontSize);
// The scale that fits content of a natural size into an area, leaving 6
// points free on each side; never enlarges, and 1 for an unknown size.
double scaleToFit(double width, double height, double naturalWidth, double naturalHeight);
// The samples a style card shows: the whisper card keeps four candidates,
// the first selected, none flagged.
Suggestions cardSuggestions(const Suggestions& samples, CandidateStyle style);

class AppearancePage : public QObject {
  Q_OBJECT
 public:
  using Engine = std::function<std::shared_ptr<SuggestionEngine>()>;
  AppearancePage(ZarvikSettings* settings, Engine engine, QObject* parent = nullptr);

  // "gai" as the user's typing settings would list it; asked again only
  // when those settings change.
  const Suggestions& liveSuggestions();

  Q_INVOKABLE QString sizeDetail(double fontSize) const { return QString::fromStdString(textSizeDetail(fontSize)); }
  Q_INVOKABLE double offset(const QString& style, double fontSize) const;
  Q_INVOKABLE double shownSize(double fontSize) const { return shownFontSize(fontSize); }
  Q_INVOKABLE double fitScale(double w, double h, double nw, double nh) const { return scaleToFit(w, h, nw, nh); }

 private:
  ZarvikSettings* settings_;
  Engine engine_;
  std::optional<SuggestionOptions> askedWith_;
  Suggestions live_;
};

// The samples of the style cards: asked of the engine once per process.
const Suggestions& styleCardSamples(const AppearancePage::Engine& engine);
// Where the previews that have no page (the style cards) find the engine.
void setPreviewEngine(AppearancePage::Engine engine);

// A suggestion window drawn inside a page. With `card` set it shows the
// style cards' samples; otherwise it asks `page` for the live sample.
class CandidatePreview : public QQuickItem {
  Q_OBJECT
  Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY inputsChanged)
  Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY inputsChanged)
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY inputsChanged)
  Q_PROPERTY(QString crown READ crown WRITE setCrown NOTIFY inputsChanged)
  Q_PROPERTY(bool card READ card WRITE setCard NOTIFY inputsChanged)
  Q_PROPERTY(QObject* page READ page WRITE setPage NOTIFY inputsChanged)
  // Anything that changes the live sample (the typing settings); a change
  // asks the page again.
  Q_PROPERTY(QVariant sampleKey READ sampleKey WRITE setSampleKey NOTIFY inputsChanged)
  Q_PROPERTY(double naturalWidth READ naturalWidth NOTIFY naturalSizeChanged)
  Q_PROPERTY(double naturalHeight READ naturalHeight NOTIFY naturalSizeChanged)
 public:
  explicit CandidatePreview(QQuickItem* parent = nullptr);
  ~CandidatePreview() override;

  QString style() const { return style_; }
  void setStyle(const QString& v);
  double fontSize() const { return fontSize_; }
  void setFontSize(double v);
  bool dark() const { return dark_; }
  void setDark(bool v);
  QString crown() const { return crown_; }
  void setCrown(const QString& v);
  bool card() const { return card_; }
  void setCard(bool v);
  QObject* page() const { return page_; }
  void setPage(QObject* v);
  QVariant sampleKey() const { return sampleKey_; }
  void setSampleKey(const QVariant& v);
  double naturalWidth() const;
  double naturalHeight() const;

  CandidateModel* model() const { return model_.get(); }

 signals:
  void inputsChanged();
  void naturalSizeChanged();

 protected:
  void componentComplete() override;

 private:
  void configure();

  QString style_ = "guided", crown_ = "navy";
  double fontSize_ = 18;
  bool dark_ = false, card_ = false;
  QPointer<QObject> page_;
  QVariant sampleKey_;
  std::unique_ptr<CandidateModel> model_;
  std::unique_ptr<CandidateView> view_;
  QQuickItem* content_ = nullptr;
};

// The preview and the window's painted pieces as QML types.
void registerPreviewTypes();

}  // namespace zarvik::app
