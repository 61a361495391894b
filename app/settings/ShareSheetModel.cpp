/*
 * Backs the share overlay. It takes one snapshot of typing figures when it opens, turns that
 * snapshot into card maps for the view, and carries out the copy, save and post actions on the
 * picture the view renders. The index of the card on show lives in the navigation store, so
 * stepping and selecting write there, and the store's notice raises currentChanged. alive_ is a
 * shared flag whose weak copies let a late callback see that the model is gone.
 */
#include "ShareSheetModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>

#include "Clipboard.h"
#include "Files.h"
#include "HistoryModel.h"
#include "InsightsPage.h"
#include "Navigation.h"
#include "PageModels.h"
#include "PictureCache.h"
#include "Scheduler.h"
#include "ZarvikStats.h"

namespace zarvik::app {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QVariantList tilesOf(const std::vector<ShareTile>& tiles) {
  QVariantList out;
  for (const auto& t : tiles) out.push_back(QVariantMap{{"value", qs(t.value)}, {"label", qs(t.label)}});
  return out;
}

}  // namespace

ShareSheetModel::ShareSheetModel(Context context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      formats_(context_.locale),
      loader_(this, "com.tovarin.zarvik.share", false) {
  if (context_.navigation) {
    std::weak_ptr<bool> alive = alive_;
    // The weak copy drops any notice that arrives once the destructor has reset alive_.
    navigationToken_ = context_.navigation->observe([this, alive](std::string_view property) {
      if (!alive.expired() && property == "shareCard") emit currentChanged();
    });
  }
  // One snapshot per opening: the cards show and post what it held, even
  // while typing goes on.
  TypingHistory* store = context_.history ? context_.history->store() : nullptr;
  StatsFigures stats;
  // Statistics and the moment are captured before the request, so the snapshot reflects the time
  // of opening, however late the load finishes.
  if (context_.stats) stats = {context_.stats->daily(), context_.stats->fixes(), context_.stats->picks()};
  const Moment at = now();
  loader_.request([this, store, stats = std::move(stats), at]() -> std::function<void()> {
    // loadSnapshot runs inside the request callback, and the closure it returns applies the result
    // and adds one to revision_ for each load.
    return [this, f = loadSnapshot(store, stats, at)]() mutable {
      figures_ = std::move(f);
      loaded_ = true;
      ++revision_;
      emit dataChanged();
    };
  });
}

ShareSheetModel::ShareSheetModel(const PageServices& s)
    : ShareSheetModel(Context{s.history, s.stats, s.navigation, s.clipboard, nullptr, s.openUrl, {}, {}, {}}) {}

ShareSheetModel::~ShareSheetModel() {
  // Reset first, so every weak copy reads as expired from here on.
  alive_.reset();
  if (context_.navigation) context_.navigation->unobserve(navigationToken_);
}

void ShareSheetModel::settle() {
  // Drains the loader first and then delivers this object's posted events.
  loader_.drain();
  QCoreApplication::sendPostedEvents(this);
}

Moment ShareSheetModel::now() const { return context_.now ? context_.now() : Insights::now(); }

ShareCard ShareSheetModel::shown() const {
  // With no navigation store the index is 0, which is the highlights card.
  return shownCard(context_.navigation ? context_.navigation->shareCard() : 0);
}

int ShareSheetModel::current() const { return static_cast<int>(shown()); }

QString ShareSheetModel::proposedFileName() const { return qs(fileName(shown()) + ".png"); }

QUrl ShareSheetModel::downloadsFolder() const {
  QString folder = qs(context_.downloadsFolder);
  // Tries the configured folder, then the system's downloads location, then the home folder.
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QUrl::fromLocalFile(folder);
}

QVariantMap ShareSheetModel::card(int raw) const {
  // Any int is accepted, and an index that names no card gives the highlights map.
  const ShareCard c = shownCard(raw);
  const ShareCardContent content = shareCardContent(c, figures_, formats_);
  QVariantList words, apps;
  for (const auto& w : content.words) words.push_back(QVariantMap{{"word", qs(w.word)}, {"line", qs(w.line)}});
  for (const auto& a : content.apps)
    apps.push_back(QVariantMap{{"percent", qs(a.percent)}, {"width", a.width}, {"title", qs(a.title)}});
  return {{"title", qs(title(c))},
          {"tiles", tilesOf(content.tiles)},
          {"bigNumber", qs(content.bigNumber)},
          {"caption", qs(content.caption)},
          {"note", qs(content.note)},
          {"gaugeFraction", content.gaugeFraction},
          {"wpm", static_cast<int>(std::clamp<int64_t>(figures_.data.wpm, 0, 1'000'000))},
          {"words", words},
          {"apps", apps}};
}

QVariantList ShareSheetModel::calendar(int weeks, int page) const {
  // Today comes from now(), so a clock set in the context fixes the calendar too.
  return calendarColumns(figures_.data, formats_, localDay(now()), weeks, page);
}

QVariantMap ShareSheetModel::gauge(double width, double height) const { return gaugeMap(width, height); }

// Stepping starts from the card on show, so a stored index that names no
// card steps from the highlights the sheet shows for it.
void ShareSheetModel::next() {
  // Adding 1 mod 6 wraps apps (5) round to highlights (0). previous adds 5 rather than subtracting
  // 1, so 0 goes to 5 without a negative remainder.
  if (context_.navigation) context_.navigation->setShareCard((current() + 1) % 6);
}

void ShareSheetModel::previous() {
  if (context_.navigation) context_.navigation->setShareCard((current() + 5) % 6);
}

void ShareSheetModel::select(int raw) {
  // An index outside 0 … 5 is ignored rather than stored.
  if (context_.navigation && shareCard(raw)) context_.navigation->setShareCard(raw);
}

void ShareSheetModel::showToast(const std::string& message) {
  toast_ = message;
  emit toastChanged();
  std::weak_ptr<bool> alive = alive_;
  // A new toast replaces the one on show. The clear after three seconds first checks the message,
  // so an older timer leaves a different, newer toast in place.
  auto clear = [this, alive, message] {
    if (alive.expired() || toast_ != message) return;
    toast_.clear();
    emit toastChanged();
  };
  if (context_.scheduler) context_.scheduler->after(3.0, clear);
  else QTimer::singleShot(3000, this, clear);
}

bool ShareSheetModel::copyImage(const QVariant& image) {
  const std::string png = encodePNG(image.value<QImage>());
  // An image that does not encode, or a missing clipboard, gives false without touching the
  // clipboard.
  if (png.empty() || !context_.clipboard) return false;
  return context_.clipboard->write({{"image/png", png}});
}

void ShareSheetModel::copyImageAction(const QVariant& image) {
  if (copyImage(image)) showToast("Image copied");
}

bool ShareSheetModel::saveImage(const QVariant& image, const QUrl& file) {
  const std::string png = encodePNG(image.value<QImage>());
  if (png.empty() || !file.isLocalFile()) return false;
  const std::filesystem::path path = file.toLocalFile().toStdString();
  // Only the target's folder name is shown, so "Downloads/card.png" gives "Downloads". A file at
  // the root has an empty name, so the full parent path is used instead.
  const std::string folder = path.parent_path().filename().string();
  if (!platform::files::writeAtomically(path, png)) {
    showToast("Couldn't save the picture in " + (folder.empty() ? path.parent_path().string() : folder));
    return false;
  }
  showToast("Saved to " + folder);
  return true;
}

void ShareSheetModel::post(const QVariant& image, const std::string& prefix) {
  // The copy is attempted first so the picture is ready to paste. The address opens whether or not
  // the copy worked, but the paste hint appears only after a successful copy.
  const bool copied = copyImage(image);
  if (context_.openUrl) context_.openUrl(composeAddress(prefix, shown(), figures_, formats_, localDay(now())));
  if (copied) showToast("Image copied \u2014 paste it into your post (Ctrl+V)");
}

void ShareSheetModel::postOnX(const QVariant& image) { post(image, xComposePrefix); }
void ShareSheetModel::shareOnLinkedIn(const QVariant& image) { post(image, linkedInComposePrefix); }

}  // namespace zarvik::app
