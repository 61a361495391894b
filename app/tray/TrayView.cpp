#include "TrayView.h"

#include <QQmlEngine>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

std::vector<QPainterPath> TrayView::outline() const {
  std::vector<QPainterPath> parts;
  for (const auto& shape : layout_.chrome.shapes)
    if (shape.present()) parts.push_back(shapeOutline(shape));
  return parts;
}

QColor TrayView::fillColor() const {
  for (const auto& shape : layout_.chrome.shapes)
    if (shape.present() && shape.fill.a > 0) return qColor(shape.fill);
  return {};
}

namespace {

bool inside(const Box& b, double x, double y) { return x >= b.x && x < b.maxX() && y >= b.y && y < b.maxY(); }

}  // namespace

std::pair<double, double> traySize(const RichRow& row, const std::vector<TraySection>& sections, TextMeasure& measure) {
  const TrayLayout L = layoutTray(row, sections, false, 0, measure);
  return {L.width, L.height};
}

TrayView::TrayView(CandidateModel& model, TextMeasure& measure, Sections sections, std::function<double()> now,
                   QObject* parent)
    : QObject(parent), model_(model), measure_(measure), sections_(std::move(sections)), now_(std::move(now)) {
  connect(&model_, &CandidateModel::changed, this, &TrayView::refresh);
  refresh();
}

void TrayView::refresh() {
  if (shown() != lastShown_ || model_.trayAbove() != lastAbove_) {
    lastShown_ = shown();
    lastAbove_ = model_.trayAbove();
    emit shownChanged();
  }
  if (rehearsal_) return;
  // Only an open tray is drawn; a closed one keeps its last picture while
  // it fades.
  const auto& rich = model_.rich();
  if (rich && rich->tray) show(*rich);
}

void TrayView::show(const RichRow& row, size_t cells) {
  Input input{row, model_.dark(), cells};
  if (input_ && *input_ == input) return;
  // The cells a slice adds to the last one of the same row.
  const size_t shownBefore = input_ && input_->row == row && input_->dark == input.dark ? input_->cells : 0;
  input_ = input;
  const TrayTab tab = row.tray->tab;
  const std::vector<TraySection> all = sections_(row, tab);
  std::vector<TraySection> sections = all;
  size_t left = cells;
  bool sliced = false;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (left == 0) {
      sections.resize(i);
      sliced = true;
      break;
    }
    if (sections[i].items.size() > left) {
      sections[i].items.resize(left);
      sliced = true;
    }
    left -= sections[i].items.size();
  }
  // A slice shows in the frame of the whole tab: every slice of a tab draws
  // the same panel, which then stays drawn for the tab's opening, instead
  // of a panel of each height on the way, each kept.
  layout_ = layoutTray(row, sections, model_.dark(), now_(), measure_, sliced ? &all : nullptr);
  // From the end of the cells drawn before (the next section's title sits
  // below it) to the end of the new ones; to the end when all are in.
  const auto& hits = layout_.cellHits;
  const size_t before = std::min(shownBefore, hits.size());
  rehearsalBand_ = {before ? hits[before - 1].box.maxY() : -1e9,
                    hits.size() < cells || hits.empty() ? 1e9 : hits.back().box.maxY()};
  ++layouts_;
  tab_ = QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size()));
  // Each tab's cell highlight is its own: a new tab's appears in place.
  const int page = int(std::find(allTrayTabs.begin(), allTrayTabs.end(), tab) - allTrayTabs.begin());
  // A tab opened anew shows its highlight in place.
  if (page != page_) pages_[size_t(page)].forgetMarker();
  page_ = page;
  chrome_.show(layout_.chrome, "tab");
  pages_[size_t(page)].show(layout_.scrolled, "cell-" + tab_);
  strip_.show(layout_.strip);
  emit layoutChanged();
}

int TrayView::rekeyedInLastLayout() const {
  return chrome_.rekeyedInLastShow() + pages_[size_t(page_)].rekeyedInLastShow() + strip_.rekeyedInLastShow();
}

QList<QObject*> TrayView::pages() {
  QList<QObject*> pages;
  for (auto& p : pages_) pages.push_back(&p);
  return pages;
}

bool TrayView::rehearse(const RichRow& row, size_t cells) {
  if (!row.tray) return true;
  if (!rehearsing_) {
    rehearsing_ = true;
    emit rehearsingChanged();
  }
  rehearsal_ = row;
  show(row, cells);
  refresh();
  return layout_.cellHits.size() < cells;
}

void TrayView::endRehearsal() {
  if (!rehearsing_) return;
  rehearsal_.reset();
  input_.reset();
  chrome_.forgetMarker();
  for (auto& p : pages_) p.forgetMarker();
  emit forgotten();
  // Hidden at once, before fading is allowed again.
  refresh();
  rehearsing_ = false;
  emit rehearsingChanged();
}

QRectF TrayView::viewport() const {
  const Box& b = layout_.viewport;
  return {b.x, b.y, b.width, b.height};
}

QRectF TrayView::selected() const {
  if (!layout_.selected) return {};
  const Box& b = *layout_.selected;
  return {b.x, b.y, b.width, b.height};
}

double TrayView::clickChrome(double x, double y) {
  for (const auto& hit : layout_.chromeHits) {
    if (!inside(hit.box, x, y)) continue;
    if (model_.onRich) model_.onRich(RichAction{RichAction::Tab{allTrayTabs[size_t(hit.value)]}});
    return -1;
  }
  return -1;
}

double TrayView::clickStrip(double x, double y) const {
  for (const auto& hit : layout_.stripHits)
    if (inside(hit.box, x, y)) return layout_.sectionTops.at(size_t(hit.value));
  return -1;
}

void TrayView::clickContent(double x, double y) {
  for (const auto& hit : layout_.cellHits)
    if (inside(hit.box, x, y)) {
      if (model_.onRich) model_.onRich(RichAction{RichAction::Pick{hit.value}});
      return;
    }
}

}  // namespace zarvik::app
