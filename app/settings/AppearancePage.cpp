/*
 * Works out the Appearance page's sizes and offsets and drives CandidatePreview, a QML item that
 * wraps a CandidateModel and a CandidateView and loads the window's content QML over that view. A
 * preview shows either the style cards' samples, asked of the engine once per process, or the
 * page's live list for "gai", asked again only when the suggestion options change. Each property
 * write emits inputsChanged, which reruns configure to copy the differing inputs into the model.
 */
#include "AppearancePage.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "CandidateModel.h"
#include "CandidateView.h"
#include "Look.h"
#include "PaintedItems.h"
#include "QtText.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

double shownFontSize(double fontSize) { return ZarvikSettings::drawableFontSize(fontSize); }

// The size is cut, not rounded: a shown size of 18.7 reads "18 pt …".
std::string textSizeDetail(double fontSize) {
  return std::to_string(int64_t(std::trunc(shownFontSize(fontSize)))) +
         " pt \u00B7 for fonts in other apps, see Bangla fonts";
}

double previewOffset(CandidateStyle style, double fontSize) {
  const double size = shownFontSize(fontSize);
  // Clamped at zero so the preview never starts left of its area.
  return std::max(0.0, 5.6 * size - anchorInset(style, size));
}

double scaleToFit(double width, double height, double naturalWidth, double naturalHeight) {
  // A zero, negative or NaN natural size fails these tests and gives 1.
  if (!(naturalWidth > 0) || !(naturalHeight > 0)) return 1;
  // Each side loses 12 for the margins: a 212×112 area and 400×50 content give min(0.5, 2, 1) =
  // 0.5.
  const double scale = std::min({(width - 12) / naturalWidth, (height - 12) / naturalHeight, 1.0});
  // An area smaller than the free margins draws nothing rather than a
  // mirrored picture.
  return std::max(scale, 0.0);
}

Suggestions cardSuggestions(const Suggestions& samples, CandidateStyle style) {
  if (style != CandidateStyle::whisper) return samples;
  Suggestions cut = samples;
  if (cut.candidates.size() > 4) cut.candidates.resize(4);
  cut.selectedIndex = 0;
  cut.notStandard.clear();
  return cut;
}

AppearancePage::AppearancePage(ZarvikSettings* settings, Engine engine, QObject* parent)
    : QObject(parent), settings_(settings), engine_(std::move(engine)) {}

const Suggestions& AppearancePage::liveSuggestions() {
  const SuggestionOptions options = settings_ ? settings_->suggestionOptions() : SuggestionOptions{};
  // askedWith_ starts empty, so the first call always asks; later calls with equal options return
  // the kept list.
  if (askedWith_ == options) return live_;
  askedWith_ = options;
  auto engine = engine_ ? engine_() : nullptr;
  // Without an engine the list is empty, and stays so until the options change.
  live_ = engine ? engine->suggestions("gai", options) : Suggestions::empty();
  return live_;
}

double AppearancePage::offset(const QString& style, double fontSize) const {
  return previewOffset(candidateStyleOf(style.toStdString()), fontSize);
}

namespace {

AppearancePage::Engine& previewEngine() {
  static AppearancePage::Engine engine;
  return engine;
}

// One measure for every preview: the words repeat from card to card.
QtTextMeasure& previewMeasure() {
  static QtTextMeasure measure;
  return measure;
}

}  // namespace

void setPreviewEngine(AppearancePage::Engine engine) { previewEngine() = std::move(engine); }

const Suggestions& styleCardSamples(const AppearancePage::Engine& engine) {
  static Suggestions samples;
  static std::once_flag once;
  // Only the engine given on the first call is ever used; when it is empty then, the samples stay
  // empty for the process.
  std::call_once(once, [&] {
    auto e = engine ? engine() : nullptr;
    samples = e ? e->suggestions("ado", true) : Suggestions::empty();
  });
  return samples;
}

CandidatePreview::CandidatePreview(QQuickItem* parent) : QQuickItem(parent) {
  // The view keeps a reference to the model, so the model is made first; a change in the view's
  // size updates the implicit size and the natural size properties.
  model_ = std::make_unique<CandidateModel>();
  view_ = std::make_unique<CandidateView>(*model_, previewMeasure(), true);
  connect(view_.get(), &CandidateView::sizeChanged, this, [this] {
    setImplicitSize(naturalWidth(), naturalHeight());
    emit naturalSizeChanged();
  });
  connect(this, &CandidatePreview::inputsChanged, this, &CandidatePreview::configure);
}

CandidatePreview::~CandidatePreview() {
  // The drawn pieces read the view; they go first.
  delete content_;
  content_ = nullptr;
}

double CandidatePreview::naturalWidth() const { return view_->contentWidth(); }
double CandidatePreview::naturalHeight() const { return view_->contentHeight(); }

// Each generated setter returns early on an equal value, so configure runs only on a real change.
#define ZARVIK_PREVIEW_SETTER(Type, setter, field) \
  void CandidatePreview::setter(Type v) {          \
    if (field == v) return;                        \
    field = v;                                     \
    emit inputsChanged();                          \
  }
ZARVIK_PREVIEW_SETTER(const QString&, setStyle, style_)
ZARVIK_PREVIEW_SETTER(double, setFontSize, fontSize_)
ZARVIK_PREVIEW_SETTER(bool, setDark, dark_)
ZARVIK_PREVIEW_SETTER(const QString&, setCrown, crown_)
ZARVIK_PREVIEW_SETTER(bool, setCard, card_)
ZARVIK_PREVIEW_SETTER(const QVariant&, setSampleKey, sampleKey_)
#undef ZARVIK_PREVIEW_SETTER

void CandidatePreview::setPage(QObject* v) {
  if (page_ == v) return;
  page_ = v;
  emit inputsChanged();
}

void CandidatePreview::configure() {
  const CandidateStyle style = candidateStyleOf(style_.toStdString());
  Suggestions suggestions = Suggestions::empty();
  // With card off and no live AppearancePage behind page_ (a QPointer reads null once its page is
  // destroyed), the preview shows an empty list.
  if (card_) suggestions = cardSuggestions(styleCardSamples(previewEngine()), style);
  else if (auto* page = qobject_cast<AppearancePage*>(page_.data())) suggestions = page->liveSuggestions();
  // Each write lays the view out again: only what differs is written.
  if (model_->style() != style) model_->setStyle(style);
  if (model_->fontSize() != shownFontSize(fontSize_)) model_->setFontSize(shownFontSize(fontSize_));
  if (!(model_->suggestions() == suggestions)) model_->setSuggestions(std::move(suggestions));
  if (model_->dark() != dark_) model_->setDark(dark_);
  if (model_->crown() != crownColorOf(crown_.toStdString())) model_->setCrown(crownColorOf(crown_.toStdString()));
}

void CandidatePreview::componentComplete() {
  QQuickItem::componentComplete();
  // configure runs before the content loads so the view is already filled and sized when the QML
  // first reads it.
  configure();
  setImplicitSize(naturalWidth(), naturalHeight());
  QQmlEngine* engine = qmlEngine(this);
  if (!engine) return;
  // The new context is a child of this item's context and owned by this item; the content sees the
  // view and a crownTime of NaN.
  auto* context = new QQmlContext(qmlContext(this), this);
  context->setContextProperty("view", view_.get());
  context->setContextProperty("crownTime", std::nan(""));
  QQmlComponent component(engine, QUrl("qrc:/zarvik/window/CandidateContent.qml"));
  QObject* object = component.create(context);
  content_ = qobject_cast<QQuickItem*>(object);
  // When the QML fails to load, the error goes to stderr and the preview stays blank.
  if (!content_) {
    std::fprintf(stderr, "zarvik: the suggestion preview did not load: %s\n",
                 component.errorString().toUtf8().constData());
    delete object;
    return;
  }
  content_->setParentItem(this);
}

void registerPreviewTypes() {
  // Registering happens once, however many times this is called.
  static bool done = false;
  if (done) return;
  done = true;
  registerWindowTypes();
  qmlRegisterType<CandidatePreview>("Zarvik.Settings", 1, 0, "CandidatePreview");
}

// Known before any window loads a page that shows the suggestion window.
Q_CONSTRUCTOR_FUNCTION(registerPreviewTypes)

}  // namespace zarvik::app
