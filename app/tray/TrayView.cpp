#include "TrayView.h"

#include <QQmlEngine>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

namespace {

QVariantMap boxMap(const Box& b) { return {{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}}; }

// `key` names the marker: it glides only to a marker of the same name.
QVariantMap layerMap(const TrayLayer& layer, const QString& key = {}) {
  QVariantList shapes, texts, glyphs, thumbs, clips;
  for (const auto& s : layer.shapes) {
    QVariantMap m = boxMap(s.box);
    m["spec"] = shapeSpec(s);
    shapes.push_back(m);
  }
  for (const auto& t : layer.texts) {
    QVariantMap m = boxMap(t.box);
    const QFont font = windowFont(t.font);
    m["text"] = QString::fromStdString(t.text);
    m["color"] = qColor(t.color);
    m["family"] = font.family();
    m["pointSize"] = font.pointSizeF();
    m["weight"] = font.weight();
    texts.push_back(m);
  }
  for (const auto& g : layer.glyphs) {
    QVariantMap m = boxMap(g.box);
    m["tab"] = QString::fromUtf8(rawValue(g.tab).data(), qsizetype(rawValue(g.tab).size()));
    m["color"] = qColor(g.color);
    glyphs.push_back(m);
  }
  for (const auto& t : layer.thumbs) {
    QVariantMap m = boxMap(t.box);
    m["sticker"] = t.item.kind == RichItem::Kind::sticker;
    m["id"] = QString::fromStdString(t.item.value);
    m["zoom"] = t.zoom;
    thumbs.push_back(m);
  }
  for (const auto& c : layer.clips) {
    QVariantMap m = boxMap(c.box);
    m["id"] = QString::fromStdString(c.id);
    clips.push_back(m);
  }
  QVariantMap marker;
  if (layer.marker.present()) {
    marker = boxMap(layer.marker.box);
    marker["spec"] = shapeSpec(layer.marker);
    marker["key"] = key;
  }
  return {{"shapes", shapes}, {"texts", texts}, {"glyphs", glyphs}, {"thumbs", thumbs},
          {"clips", clips},   {"marker", marker}, {"markerAt", qulonglong(layer.markerAt)}};
}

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
  if (model_.trayShown() != lastShown_ || model_.trayAbove() != lastAbove_) {
    lastShown_ = model_.trayShown();
    lastAbove_ = model_.trayAbove();
    emit shownChanged();
  }
  // Only an open tray is drawn; a closed one keeps its last picture while
  // it fades.
  const auto& rich = model_.rich();
  if (!rich || !rich->tray) return;
  std::pair<RichRow, bool> input{*rich, model_.dark()};
  if (input_ && *input_ == input) return;
  input_ = input;
  const TrayTab tab = rich->tray->tab;
  layout_ = layoutTray(*rich, sections_(*rich, tab), model_.dark(), now_(), measure_);
  ++layouts_;
  tab_ = QString::fromUtf8(rawValue(tab).data(), qsizetype(rawValue(tab).size()));
  // Each tab's cell highlight is its own: a new tab's appears in place.
  chrome_ = layerMap(layout_.chrome, "tab");
  scrolled_ = layerMap(layout_.scrolled, "cell-" + tab_);
  strip_ = layerMap(layout_.strip);
  emit layoutChanged();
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
