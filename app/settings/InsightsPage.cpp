/*
 * Backs the Insights page's views. A first snapshot is built from the statistics store alone, and
 * load() later replaces it with a full one that includes the history's entries. Observers on the
 * history model and the statistics store call load() only when the history total or the word total
 * actually changes. A shared token makes callbacks that arrive after destruction do nothing. Every
 * getter reads snapshot_ and turns it into texts, bars or calendar columns, so views that bind to
 * dataChanged work them out again.
 */
#include "InsightsPage.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <limits>

#include "HistoryModel.h"
#include "Insights.h"
#include "Navigation.h"
#include "PageModels.h"
#include "ZarvikStats.h"

namespace zarvik::app {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Negative inputs count as 0, and an overflowing total saturates at the largest int64_t, so
// sum(-5, 3) gives 3.
int64_t sum(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_add_overflow(std::max<int64_t>(a, 0), std::max<int64_t>(b, 0), &out))
    return std::numeric_limits<int64_t>::max();
  return out;
}

// Without a statistics store the figures are empty: no days, no fixes and no picks.
StatsFigures statsOf(const ZarvikStats* stats) {
  if (!stats) return {};
  return {stats->daily(), stats->fixes(), stats->picks()};
}

}  // namespace

// Singular wording is used only for an exact count of 1, and a missing busiest hour shows as a
// dash.
InsightsTexts insightsTexts(const InsightsData& d, const PageFormats& f, CivilDay today) {
  InsightsTexts t;
  t.wpm = f.grouped(d.wpm);
  t.corrections = f.grouped(sum(d.fixes, d.picks));
  t.fixesLine = f.grouped(d.fixes) + (d.fixes == 1 ? " spelling fixed" : " spellings fixed");
  t.picksLine = f.grouped(d.picks) + (d.picks == 1 ? " suggestion you picked" : " suggestions you picked");
  t.totalWords = f.grouped(d.totalWords);
  t.appsLine = f.upper("Total apps used | " + std::to_string(d.apps));
  t.streakTitle = std::to_string(d.currentStreak) + " day streak";
  t.recordLine = f.upper("Longest streak | " + counted(d.longestStreak, "day", "days"));
  t.uniqueWords = f.grouped(d.uniqueWords);
  t.busiestHour = d.busiestHour ? f.hourOfDay(*d.busiestHour, today) : "—";
  t.banglaShare = std::to_string(banglaPercent(d.bangla, d.english)) + "%";
  return t;
}

InsightsPage::InsightsPage(Context context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      formats_(context_.locale),
      loader_(this, "insights.load", /*dropSuperseded=*/false) {
  // What the statistics store holds is at hand at once; the history's
  // figures follow when the load is done.
  snapshot_.data = insightsFrom({}, statsOf(context_.stats), now());
  // This first snapshot has no speed, so the gauge starts empty until a load that includes the
  // history replaces it.
  snapshot_.data.wpm = 0;
  // Observers hold only a weak copy of token_, and the destructor resets it, so a late callback
  // finds it expired and returns before touching the page.
  std::weak_ptr<bool> token = token_;
  if (context_.history) {
    // The current total is recorded before observing, so a notification that leaves it unchanged
    // triggers no reload.
    lastTotal_ = context_.history->total();
    context_.history->observe([this, token](std::string_view property) {
      if (token.expired() || property != "total") return;
      if (context_.history->total() == lastTotal_) return;
      lastTotal_ = context_.history->total();
      load();
    });
  }
  if (context_.stats) {
    lastWords_ = context_.stats->totalWords();
    context_.stats->observe([this, token](std::string_view property) {
      if (token.expired() || property != "daily") return;
      if (context_.stats->totalWords() == lastWords_) return;
      lastWords_ = context_.stats->totalWords();
      load();
    });
  }
  load();
}

InsightsPage::InsightsPage(const PageServices& s) : InsightsPage(Context{s.history, s.stats, s.navigation, {}, {}}) {}

InsightsPage::~InsightsPage() { token_.reset(); }

Moment InsightsPage::now() const { return context_.now ? context_.now() : Insights::now(); }

// The store, a copy of the statistics and the moment are taken on the calling thread. The outer
// lambda builds the snapshot from them and returns a closure that only assigns the result, marks
// the page loaded, bumps the revision and emits dataChanged.
void InsightsPage::load() {
  TypingHistory* store = context_.history ? context_.history->store() : nullptr;
  StatsFigures stats = statsOf(context_.stats);
  const Moment at = now();
  loader_.request([this, store, stats = std::move(stats), at]() -> std::function<void()> {
    return [this, s = loadSnapshot(store, stats, at)]() mutable {
      snapshot_ = std::move(s);
      loaded_ = true;
      ++loads_;
      emit dataChanged();
    };
  });
}

void InsightsPage::appear() { load(); }

// Drains the loader first, then delivers the events already posted to this object, so a pending
// result is applied before settle returns.
void InsightsPage::settle() {
  loader_.drain();
  QCoreApplication::sendPostedEvents(this);
}

void InsightsPage::setTab(int tab) {
  if (tab == tab_) return;
  tab_ = tab;
  emit tabChanged();
}

void InsightsPage::share() {
  if (context_.navigation) context_.navigation->setShowShare(true);
}

QVariantMap InsightsPage::texts() const {
  // Today is the local day of now(), so a clock injected through the context also drives the hour
  // wording.
  const auto t = insightsTexts(snapshot_.data, formats_, localDay(now()));
  return {{"wpm", qs(t.wpm)},
          {"corrections", qs(t.corrections)},
          {"fixesLine", qs(t.fixesLine)},
          {"picksLine", qs(t.picksLine)},
          {"totalWords", qs(t.totalWords)},
          {"appsLine", qs(t.appsLine)},
          {"streakTitle", qs(t.streakTitle)},
          {"recordLine", qs(t.recordLine)},
          {"uniqueWords", qs(t.uniqueWords)},
          {"busiestHour", qs(t.busiestHour)},
          {"banglaShare", qs(t.banglaShare)}};
}

QVariantList InsightsPage::categories() const {
  QVariantList out;
  // Rows are recounted by Bangla words and ordered most first before the bar sizes are worked out.
  for (const auto& bar : categoryBars(banglaByCategory(snapshot_.data.categories))) {
    const std::string title(Insights::title(bar.category));
    out.push_back(QVariantMap{{"symbol", qs(std::string(categorySymbol(bar.category)))},
                              {"title", qs(title)},
                              {"percent", qs(std::to_string(bar.percent) + "%")},
                              {"width", bar.width},
                              {"strong", bar.strong},
                              {"caption", qs(formats_.upper(formats_.grouped(bar.words) +
                                                            (bar.words == 1 ? " word · " : " words · ") + title))}});
  }
  return out;
}

QVariantList InsightsPage::topWords() const {
  QVariantList out;
  const auto& words = snapshot_.data.topWords;
  // Bars are sized against the first word's count; an empty list gives 0, and the loop does not
  // run.
  const int64_t top = words.empty() ? 0 : words.front().count;
  for (size_t i = 0; i < words.size(); ++i) {
    const ChipBar bar = chipBar(words[i].count, top);
    out.push_back(QVariantMap{{"rank", QString::number(i + 1)},
                              {"word", qs(words[i].word)},
                              {"count", QString::number(words[i].count) + QStringLiteral("×")},
                              {"barWidth", bar.width},
                              {"barOpacity", bar.opacity}});
  }
  return out;
}

QVariantList InsightsPage::ratioWidths(int count, double width, const QVariantList& ratios, double spacing) const {
  std::vector<double> r;
  for (const auto& v : ratios) r.push_back(v.toDouble());
  QVariantList out;
  // Clamping a negative count to 0 before the cast keeps -1 from wrapping to a huge size_t.
  for (double w : app::ratioWidths(static_cast<size_t>(std::max(count, 0)), width, r, spacing)) out.push_back(w);
  return out;
}

double InsightsPage::banglaWidth(double barWidth) const {
  return banglaBarWidth(snapshot_.data.bangla, snapshot_.data.english, barWidth);
}

QVariantMap InsightsPage::gauge(double width, double height) const { return gaugeMap(width, height); }

QVariantList InsightsPage::calendar(int weeks, int page) const {
  return calendarColumns(snapshot_.data, formats_, localDay(now()), weeks, page);
}

QVariantMap gaugeMap(double width, double height) {
  const auto g = gaugeGeometry(width, height);
  return {{"diameter", g.diameter}, {"frameHeight", g.frameHeight}, {"radius", g.radius}};
}

// Sizes step down one pixel at a time from the font's own size. The loop stops above smallest, so
// for size 20 and smallest 12 it tries 20 to 13 and returns 12 when none fits. A font sized in
// points reports -1, so the loop does not run.
int InsightsPage::fittingSize(const QFont& font, const QString& text, double width, int lines, int smallest) const {
  QFont f = font;
  for (int size = font.pixelSize(); size > smallest; --size) {
    f.setPixelSize(size);
    const QFontMetricsF metrics(f);
    // The tall rectangle leaves the height unbounded, so only the width forces wrapping. The half
    // pixel absorbs rounding in the measured height.
    const QRectF laid = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
    if (laid.width() <= width && laid.height() <= lines * metrics.lineSpacing() + 0.5) return size;
  }
  return smallest;
}

QVariantList calendarColumns(const InsightsData& data, const PageFormats& formats, CivilDay today, int weeks,
                             int page) {
  QVariantList out;
  // The array is indexed by CellKind's value, so the names must stay in the enum's order.
  static const char* kinds[] = {"future", "empty", "level"};
  for (const auto& week : streakWeeks(data.daily, today, weeks, page)) {
    QVariantList days;
    for (const auto& day : week.days) {
      days.push_back(
          QVariantMap{{"kind", kinds[static_cast<int>(day.kind)]},
                      {"level", day.level},
                      {"tip", qs(formats.mediumDate(day.date) + ": " + counted(day.words, "word", "words"))}});
    }
    out.push_back(QVariantMap{{"label", week.monthLabel ? qs(formats.monthAbbreviation(week.start)) : QString()},
                              {"days", days}});
  }
  return out;
}

QStringList InsightsPage::characters(const QString& text) const {
  QStringList out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  // Each boundary ends one grapheme cluster that began at the previous boundary.
  while (finder.toNextBoundary() != -1) {
    out.push_back(text.mid(start, finder.position() - start));
    start = finder.position();
  }
  return out;
}

}  // namespace zarvik::app
