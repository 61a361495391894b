/*
 * Turns a CandidateModel into the layout QML draws, and into signals that say which part of it
 * changed. Each model change runs refresh: it reports a change of showing or anchor side, then
 * lays out again only when the layout input differs, picks the animations for that write, and
 * updates the long-lived pieces. outline and fillColor give the window its shape, and the hit
 * tests candidateAt and richAt feed choose and act, which hand the index to the model's callbacks.
 */
#include "CandidateView.h"

#include <QPainterPathStroker>
#include <QTransform>

#include "CrownArt.h"

#include <QQmlEngine>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

CandidateView::CandidateView(CandidateModel& model, TextMeasure& measure, bool animated, QObject* parent)
    : QObject(parent), model_(model), measure_(measure), animated_(animated) {
  connect(&model_, &CandidateModel::changed, this, &CandidateView::refresh);
  // Taken before the first refresh, so that refresh sees no change of showing and neither emits
  // shownChanged nor animates it.
  lastShown_ = model_.visible();
  lastAnchorBottom_ = model_.anchorBottom();
  // The pieces are members of this object, so QML's collector must never delete them.
  for (QObject* piece : std::initializer_list<QObject*>{&items_, &labels_, &richLines_, &bubble_, &highlight_})
    QQmlEngine::setObjectOwnership(piece, QQmlEngine::CppOwnership);
  refresh();
  // What the view starts with is there at once.
  animateRows_ = animateSelection_ = false;
}

void CandidateView::refresh() {
  const CandidateModel::Animation& animation = model_.animation();
  if (model_.visible() != lastShown_ || model_.anchorBottom() != lastAnchorBottom_) {
    // Only a change of visibility animates; a change of anchor side alone switches at once.
    animateShown_ = animation.enabled && animation.curve.has_value() && model_.visible() != lastShown_;
    if (animation.curve) shownCurve_ = *animation.curve;
    lastShown_ = model_.visible();
    lastAnchorBottom_ = model_.anchorBottom();
    emit shownChanged();
  }
  LayoutInput input = model_.layoutInput();
  // The side the window stands on changes only where the rich row's lines
  // go.
  if (!input.rich) input.anchorBottom = false;
  // Unchanged input returns here, so layouts_ counts only real layouts.
  if (input_ && *input_ == input) return;
  // New rows enter one after another and the highlight slides only when
  // the write was not made with animations off.
  const bool rows = animation.enabled && transitions_;
  // The first layout has no previous input, so it never slides.
  const bool slide = rows && input_ && input_->suggestions.selectedIndex != input.suggestions.selectedIndex;
  // A new list moves what stays (the bubble's size, rows that shift) on the
  // list's curve; a moved selection alone on the slide's; a new rich row
  // alone on the entrance.
  std::optional<MotionCurve> motion;
  // A new list outranks a moved selection: with both, the rest moves on shortEntrance while
  // highlightMs still gives the highlight shortSlide.
  if (rows && input_ && input_->suggestions.candidates != input.suggestions.candidates) motion = motion::shortEntrance;
  else if (slide) motion = motion::shortSlide;
  else if (rows && input_ && input_->rich != input.rich) motion = motion::entrance;
  // Only presence and duration are compared; a new curve of equal duration emits nothing.
  const bool motionChanged =
      motion.has_value() != layoutMotion_.has_value() || (motion && motion->duration != layoutMotion_->duration);
  if (rows != animateRows_ || slide != animateSelection_ || motionChanged) {
    animateRows_ = rows;
    animateSelection_ = slide;
    layoutMotion_ = motion;
    emit animationChanged();
  }
  input_ = std::move(input);
  // The old layout is kept only to compare size, rich lines and crown against the new one.
  const CandidateLayout before = std::move(layout_);
  layout_ = layoutCandidates(*input_, measure_);
  ++layouts_;
  bubble_.set(layout_.shapes.empty() ? LaidShape{} : layout_.shapes.front());
  highlight_.set(layout_.highlight);
  labels_.updateTexts(layout_.labels, rows);
  items_.updateItems(layout_.items, rows);
  // What the view starts with is there at once.
  if (!(before.rich == layout_.rich))
    syncRichLines(richLines_, layout_.rich, rows && layouts_ > 1, input_->anchorBottom);
  if (before.width != layout_.width || before.height != layout_.height) emit sizeChanged();
  emit laidOut();
  // The first layout always emits, so QML reads the initial look; dark and crown colour are
  // checked apart because the layout need not change with them.
  if (!(before.crown == layout_.crown) || before.highlightOver != layout_.highlightOver || layouts_ == 1 ||
      input_->dark != lastDark_ || input_->crown != lastCrown_) {
    lastDark_ = input_->dark;
    lastCrown_ = input_->crown;
    emit lookChanged();
  }
}

std::vector<QPainterPath> CandidateView::outline() const {
  std::vector<QPainterPath> parts;
  auto add = [&](const LaidShape& s) {
    if (s.present()) parts.push_back(shapeOutline(s));
  };
  auto box = [&](const Box& b) {
    // Empty label boxes add nothing to the outline.
    if (b.width <= 0 || b.height <= 0) return;
    QPainterPath p;
    p.addRect(b.x, b.y, b.width, b.height);
    parts.push_back(p);
  };
  for (const auto& s : layout_.shapes) add(s);
  for (const auto& item : layout_.items) add(item.background);
  add(layout_.highlight);
  for (const auto& t : layout_.labels) box(t.box);
  for (const auto& line : layout_.rich.lines) {
    add(line.background);
    if (!line.background.present()) box(line.box);
  }
  const Box& c = layout_.crown;
  if (c.width > 0) {
    // The crown sways, bobs and tilts by up to about 15 % of its size.
    const double k = c.width / 100;
    QPainterPath crown = QTransform::fromTranslate(c.x, c.y).scale(k, k).map(crownSilhouette());
    if (animated_) {
      QPainterPathStroker room;
      room.setWidth(2 * 15 * k);
      room.setJoinStyle(Qt::RoundJoin);
      parts.push_back(room.createStroke(crown));
    }
    parts.push_back(crown);
  }
  return parts;
}

QColor CandidateView::fillColor() const {
  if (layout_.shapes.empty()) return qColor(ZarvikPalette{model_.dark()}.bubbleFill());
  return qColor(layout_.shapes.front().fill);
}

QRectF CandidateView::crown() const {
  const Box& c = layout_.crown;
  return {c.x, c.y, c.width, c.height};
}

QColor CandidateView::crownColor() const { return qColor(crownColorValue(model_.crown())); }
double CandidateView::shadowOpacity() const { return ZarvikPalette{model_.dark()}.shadowOpacity(); }
namespace {
// The control points followed by the end point (1, 1), the list form of a cubic bezier easing.
QVariantList bezier(const MotionCurve& c) { return {c.x1, c.y1, c.x2, c.y2, 1.0, 1.0}; }
}  // namespace

QVariantList CandidateView::shownCurve() const { return bezier(shownCurve_); }
// Without a layout motion layoutMs is 0, so the fallback curve never runs.
QVariantList CandidateView::layoutCurve() const { return bezier(layoutMotion_.value_or(motion::shortEntrance)); }
int CandidateView::highlightMs() const {
  return animateSelection_ ? int(motion::shortSlide.duration * 1000) : layoutMs();
}
QVariantList CandidateView::highlightCurve() const {
  return animateSelection_ ? bezier(motion::shortSlide) : layoutCurve();
}
double CandidateView::crownBleed() const { return CrownItem::bleed; }
double CandidateView::shapeBleed() const { return ShapeItem::bleed; }
// Adds 0.5 before truncating to round to the nearest millisecond.
int CandidateView::rowDelayMs(int index) const { return int(motion::rowDelay(index) * 1000 + 0.5); }

int CandidateView::candidateAt(double x, double y) const {
  // Boxes are half-open, so a point on an edge shared by two rows hits only one; rows are tried
  // before extraHits and the row's own index is returned, not its place in the vector.
  for (const auto& item : layout_.items)
    if (x >= item.box.x && x < item.box.maxX() && y >= item.box.y && y < item.box.maxY()) return item.index;
  for (const auto& hit : layout_.extraHits)
    if (x >= hit.box.x && x < hit.box.maxX() && y >= hit.box.y && y < hit.box.maxY()) return hit.index;
  return -1;
}

int CandidateView::richAt(double x, double y) const {
  for (const auto& line : layout_.rich.lines)
    for (const auto& p : line.pieces)
      if (p.index >= 0 && x >= p.box.x && x < p.box.maxX() && y >= p.box.y && y < p.box.maxY()) return int(p.index);
  return -1;
}

void CandidateView::act(int index) {
  // A miss (-1 from richAt) or a model without a callback does nothing.
  if (index >= 0 && model_.onRich) model_.onRich(RichAction{RichAction::Item{index}});
}

void CandidateView::choose(int index) {
  if (index >= 0 && model_.onChoose) model_.onChoose(index);
}

}  // namespace zarvik::app
