#include "CandidateView.h"

#include <QFontMetricsF>
#include <algorithm>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

QVariantMap textSpec(const LaidText& t) {
  const QFont font = windowFont(t.font);
  const QFontMetricsF metrics(font);
  return {{"strikeY", t.ascent - metrics.strikeOutPos() - metrics.lineWidth() / 2},
          {"strikeThickness", std::max(1.0, metrics.lineWidth())},
          {"x", t.box.x},
          {"y", t.box.y},
          {"width", t.box.width},
          {"height", t.box.height},
          {"text", QString::fromStdString(t.text)},
          {"color", qColor(t.color)},
          {"family", font.family()},
          {"pointSize", font.pointSizeF()},
          {"weight", font.weight()},
          {"struck", t.struck}};
}

namespace {

QVariantMap itemSpec(const LaidItem& item) {
  return {{"index", item.index},
          {"x", item.box.x},
          {"y", item.box.y},
          {"width", item.box.width},
          {"height", item.box.height},
          {"background", shapeSpec(item.background)},
          {"hasBackground", item.background.present()},
          {"number", textSpec(item.number)},
          {"text", textSpec(item.text)},
          {"selected", item.selected}};
}

}  // namespace

int CandidateItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant CandidateItems::data(const QModelIndex& index, int role) const {
  if (role != ItemRole || !index.isValid() || index.row() >= int(maps_.size())) return {};
  return maps_[index.row()];
}

QHash<int, QByteArray> CandidateItems::roleNames() const { return {{ItemRole, "item"}}; }

void CandidateItems::update(const std::vector<LaidItem>& items) {
  const int before = int(items_.size()), after = int(items.size());
  const int common = std::min(before, after);
  for (int i = 0; i < common; ++i) {
    if (items_[i] == items[i]) continue;
    items_[i] = items[i];
    maps_[i] = itemSpec(items[i]);
    emit dataChanged(index(i), index(i), {ItemRole});
  }
  if (after < before) {
    beginRemoveRows({}, after, before - 1);
    items_.resize(after);
    maps_.resize(after);
    endRemoveRows();
  } else if (after > before) {
    beginInsertRows({}, before, after - 1);
    for (int i = before; i < after; ++i) {
      items_.push_back(items[i]);
      maps_.push_back(itemSpec(items[i]));
    }
    endInsertRows();
  }
}

CandidateView::CandidateView(CandidateModel& model, TextMeasure& measure, bool animated, QObject* parent)
    : QObject(parent), model_(model), measure_(measure), animated_(animated) {
  connect(&model_, &CandidateModel::changed, this, &CandidateView::refresh);
  lastShown_ = model_.visible();
  lastAnchorBottom_ = model_.anchorBottom();
  refresh();
  // What the view starts with is there at once.
  animateRows_ = animateSelection_ = false;
}

void CandidateView::refresh() {
  const CandidateModel::Animation& animation = model_.animation();
  if (model_.visible() != lastShown_ || model_.anchorBottom() != lastAnchorBottom_) {
    animateShown_ = animation.enabled && animation.curve.has_value() && model_.visible() != lastShown_;
    if (animation.curve) shownCurve_ = *animation.curve;
    lastShown_ = model_.visible();
    lastAnchorBottom_ = model_.anchorBottom();
    emit shownChanged();
  }
  LayoutInput input = model_.layoutInput();
  // The side the window stands on does not change what is drawn inside.
  input.anchorBottom = false;
  if (input_ && *input_ == input) return;
  // New rows enter one after another and the highlight slides only when
  // the write was not made with animations off.
  animateRows_ = animation.enabled && transitions_;
  animateSelection_ = animateRows_ && input_ &&
                      input_->suggestions.selectedIndex != input.suggestions.selectedIndex;
  input_ = std::move(input);
  layout_ = layoutCandidates(*input_, measure_);
  ++layouts_;
  shapes_.clear();
  for (const auto& s : layout_.shapes) shapes_.push_back(shapeSpec(s));
  labels_.clear();
  for (const auto& l : layout_.labels) labels_.push_back(textSpec(l));
  highlight_ = layout_.highlight.present() ? shapeSpec(layout_.highlight) : QVariantMap{};
  items_.update(layout_.items);
  emit layoutChanged();
}

QRectF CandidateView::crown() const {
  const Box& c = layout_.crown;
  return {c.x, c.y, c.width, c.height};
}

QColor CandidateView::crownColor() const { return qColor(crownColorValue(model_.crown())); }
double CandidateView::shadowOpacity() const { return ZarvikPalette{model_.dark()}.shadowOpacity(); }
QVariantList CandidateView::shownCurve() const {
  return {shownCurve_.x1, shownCurve_.y1, shownCurve_.x2, shownCurve_.y2, 1.0, 1.0};
}
double CandidateView::crownBleed() const { return CrownItem::bleed; }
double CandidateView::shapeBleed() const { return ShapeItem::bleed; }
int CandidateView::rowDelayMs(int index) const { return int(motion::rowDelay(index) * 1000 + 0.5); }

int CandidateView::candidateAt(double x, double y) const {
  for (const auto& item : layout_.items)
    if (x >= item.box.x && x < item.box.maxX() && y >= item.box.y && y < item.box.maxY()) return item.index;
  for (const auto& hit : layout_.extraHits)
    if (x >= hit.box.x && x < hit.box.maxX() && y >= hit.box.y && y < hit.box.maxY()) return hit.index;
  return -1;
}

void CandidateView::choose(int index) {
  if (index >= 0 && model_.onChoose) model_.onChoose(index);
}

}  // namespace zarvik::app
