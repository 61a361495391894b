/*
 * Keeps QObject mirrors of laid-out texts, shapes, list items and rich-row pieces for QML to bind
 * to, each emitting signals only for the parts that differ from its last value. TextPiece and
 * ItemPiece fade with QVariantAnimation. MovingPiece plays an enter or leave transition as a pause
 * followed by a 0→1 progress animation in a sequential group, and calls a gone callback when a
 * leave finishes. RichLinePiece and syncRichLines match pieces by key through KeyedPieceList,
 * which decides what enters, is brought back or leaves. PieceList is a list model of owned pieces
 * that keeps fading items as extra rows until a timer drops them.
 */
#include "ViewPieces.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

namespace {

// A place in a group that moves as one, on a grid of 1/64 pt. The scene
// graph adds places down the tree in single precision; only places on such
// a grid add up exactly, so a text placed in a chip placed in a line still
// starts on a whole pixel of the window.
double onGrid(double v) { return std::round(v * 64) / 64; }

// Builds an easing curve from the motion's two Bézier control points, ending at (1, 1), and
// converts the duration from seconds to milliseconds, so 0.16 becomes 160. Stopping first lets the
// new values apply to the next start.
void prepare(QVariantAnimation& animation, double from, double to, const MotionCurve& curve) {
  QEasingCurve easing(QEasingCurve::BezierSpline);
  easing.addCubicBezierSegment({curve.x1, curve.y1}, {curve.x2, curve.y2}, {1, 1});
  animation.stop();
  animation.setStartValue(from);
  animation.setEndValue(to);
  animation.setDuration(int(curve.duration * 1000));
  animation.setEasingCurve(easing);
}

void run(QVariantAnimation& animation, double from, double to, const MotionCurve& curve) {
  prepare(animation, from, to, curve);
  animation.start();
}

}  // namespace

// appear_ starts at 1, so text that is set without animation is fully shown.
TextPiece::TextPiece(QObject* parent) : QObject(parent) {
  appear_ = 1;
  // fade_ drives the new text's opacity and leave_ the old text's, and both report through
  // appearChanged.
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    appear_ = v.toDouble();
    emit appearChanged();
  });
  connect(&leave_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    vanish_ = v.toDouble();
    emit appearChanged();
  });
}

void TextPiece::set(const LaidText& t, bool animate, QPointF origin) {
  // The first set treats every part as changed, since last_ holds nothing yet.
  const bool all = empty_;
  empty_ = false;
  // The box is in outer coordinates, and subtracting the origin places the text in its parent. A
  // box x of 40.6 in a piece at 30 gives 41 − 30 = 11.
  if (all || !(t.box == last_.box) || origin != origin_) {
    // Text starts on whole pixels: sharper, and the thin strike-through
    // line is not lost between two rows of pixels.
    x_ = std::round(t.box.x) - origin.x(), y_ = std::round(t.box.y) - origin.y();
    width_ = t.box.width, height_ = t.box.height;
    origin_ = origin;
    emit geometryChanged();
  }
  // The first set never animates, since there is no old text to fade.
  if (all || t.text != last_.text) {
    if (animate && !all) {
      // The old text stays drawn while it fades: in step with the new
      // one's fade-in (the list's own curve), or, for the spotlighted word
      // that leaves as its successor rises, on the quicker exit.
      previousText_ = text_;
      previousColor_ = color_;
      previousStruck_ = struck_;
      emit previousChanged();
      // Rising text fades in on the entrance curve and out on exit, while other text uses the
      // short entrance for both.
      const MotionCurve& curve = t.rises ? motion::entrance : motion::shortEntrance;
      run(fade_, 0.0, 1.0, curve);
      run(leave_, 1.0, 0.0, t.rises ? motion::exit : curve);
    } else if (vanish_ != 0 || appear_ != 1) {
      fade_.stop();
      leave_.stop();
      appear_ = 1;
      vanish_ = 0;
      emit appearChanged();
    }
    text_ = QString::fromStdString(t.text);
    emit textChanged();
  }
  if (all || !(t.font == last_.font)) {
    const FontFacts f = windowFontFacts(t.font);
    family_ = f.family, pointSize_ = f.pointSize, weight_ = f.weight;
    emit fontChanged();
  }
  if (all || !(t.color == last_.color) || t.struck != last_.struck || t.rises != last_.rises) {
    color_ = qColor(t.color);
    struck_ = t.struck;
    rises_ = t.rises;
    emit lookChanged();
  }
  last_ = t;
}

void ShapePiece::set(const LaidShape& s) {
  const bool all = empty_;
  empty_ = false;
  if (all || !(s.box == last_.box)) {
    x_ = s.box.x, y_ = s.box.y, width_ = s.box.width, height_ = s.box.height;
    emit geometryChanged();
  }
  // Comparing copies with their boxes cleared separates a move from a change of look, so a move
  // alone emits only geometryChanged.
  LaidShape a = s, b = last_;
  a.box = b.box = {};
  if (all || !(a == b)) {
    present_ = s.present();
    spec_ = shapeSpec(s);
    emit specChanged();
  }
  last_ = s;
}

ItemPiece::ItemPiece(QObject* parent) : QObject(parent) {
  presence_ = 1;
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    presence_ = v.toDouble();
    emit presenceChanged();
  });
}

// The fade starts from the current presence, so an item that is already partly faded continues
// downward without jumping.
void ItemPiece::leave() { run(fade_, presence_, 0.0, motion::exit); }

void ItemPiece::stay() {
  fade_.stop();
  if (presence_ != 1) {
    presence_ = 1;
    emit presenceChanged();
  }
}

// Returns whether anything changed, which PieceList counts. On the first call its three parts are
// marked as C++-owned because QML receives them by pointer.
bool ItemPiece::set(const LaidItem& item, bool animate) {
  if (empty_)
    for (QObject* part : {background(), number(), text()})
      QQmlEngine::setObjectOwnership(part, QQmlEngine::CppOwnership);
  if (!empty_ && item == last_) return false;
  if (empty_ || !(item.box == last_.box)) {
    x_ = item.box.x, y_ = item.box.y, width_ = item.box.width, height_ = item.box.height;
    emit geometryChanged();
  }
  empty_ = false;
  // The parts compare their values themselves, so passing them every time only emits what differs.
  background_.set(item.background);
  number_.set(item.number, animate);
  text_.set(item.text, animate);
  last_ = item;
  return true;
}

// run_ plays a pause of variable length and then progress_, which run_ owns as its parent. Every
// progress value goes through show.
MovingPiece::MovingPiece(QObject* parent) : QObject(parent) {
  opacity_ = scale_ = 1;
  wait_ = run_.addPause(0);
  progress_ = new QVariantAnimation(&run_);
  run_.addAnimation(progress_);
  connect(progress_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { show(v.toDouble()); });
  connect(&run_, &QAbstractAnimation::finished, this, [this] {
    // Only a finished leave that still holds a callback reports it, because enter and stay clear
    // gone_.
    if (!leaving_ || !gone_) return;
    // The list may delete this piece.
    auto gone = std::move(gone_);
    gone_ = nullptr;
    gone();
  });
}

// t runs from 0 to 1 in both directions, and leaving reverses the opacity. A rise at t = 0.5 gives
// opacity 0.5 and shift 2 when entering, or opacity 0.5 and shift −1.5 when leaving. A panel
// scales and shifts only on entry, from 6 below when down_ is set and 6 above otherwise.
void MovingPiece::show(double t) {
  double opacity = 1, shift = 0, scale = 1;
  switch (transition_) {
    case Transition::none: break;
    case Transition::rise:
      opacity = leaving_ ? 1 - t : t;
      shift = leaving_ ? -3 * t : 4 * (1 - t);
      break;
    case Transition::fade: opacity = leaving_ ? 1 - t : t; break;
    case Transition::panel:
      opacity = leaving_ ? 1 - t : t;
      if (!leaving_) {
        scale = 0.98 + 0.02 * t;
        shift = (down_ ? 6 : -6) * (1 - t);
      }
      break;
  }
  // Unchanged values emit nothing.
  if (opacity == opacity_ && shift == shift_ && scale == scale_) return;
  opacity_ = opacity, shift_ = shift, scale_ = scale;
  emit motionChanged();
}

namespace {

// The curve a transition runs on, in or out, and how long it waits first.
std::pair<MotionCurve, int> timing(Transition t, bool leaving) {
  // Rising pieces enter after 100 ms on the short entrance and leave at once on the quick exit.
  // Panels use entrance and exit without a wait, and fade and none fall back to the entrance with
  // no wait.
  switch (t) {
    case Transition::rise: return leaving ? std::pair{motion::quickExit, 0} : std::pair{motion::shortEntrance, 100};
    case Transition::panel: return {leaving ? motion::exit : motion::entrance, 0};
    case Transition::fade:
    case Transition::none: break;
  }
  return {motion::entrance, 0};
}

}  // namespace

// Stops any running transition and drops a pending gone callback, so a piece that is brought back
// is never reported as gone. With no transition it is shown at rest at once.
void MovingPiece::enter(Transition t, bool down) {
  run_.stop();
  transition_ = t;
  leaving_ = false;
  down_ = down;
  gone_ = nullptr;
  if (t == Transition::none) return show(1);
  const auto [curve, wait] = timing(t, false);
  wait_->setDuration(wait);
  prepare(*progress_, 0.0, 1.0, curve);
  // Sets the starting look before the pause, so the piece does not show at rest while it waits.
  show(0);
  run_.start();
}

// Returns false when there is no transition, in which case gone is not stored and will not be
// called from here.
bool MovingPiece::leave(Transition t, std::function<void()> gone) {
  run_.stop();
  transition_ = t;
  leaving_ = true;
  if (t == Transition::none) return false;
  gone_ = std::move(gone);
  const auto [curve, wait] = timing(t, true);
  wait_->setDuration(wait);
  prepare(*progress_, 0.0, 1.0, curve);
  show(0);
  run_.start();
  return true;
}

void MovingPiece::stay() {
  run_.stop();
  leaving_ = false;
  gone_ = nullptr;
  transition_ = Transition::none;
  show(1);
}

RichPiece::RichPiece(QObject* parent) : MovingPiece(parent) {
  for (QObject* part : std::initializer_list<QObject*>{&shape_, &number_, &label_})
    QQmlEngine::setObjectOwnership(part, QQmlEngine::CppOwnership);
}

// Emoji and picture pieces rise, and every other kind fades.
Transition RichPiece::transition() const {
  using Kind = CandidateLayout::RichPiece::Kind;
  return last_.kind == Kind::emoji || last_.kind == Kind::picture ? Transition::rise : Transition::fade;
}

void RichPiece::set(const CandidateLayout::RichPiece& p, const Box& line) {
  if (!empty_ && p == last_ && line == lastLine_) return;
  const bool all = empty_;
  empty_ = false;
  if (all || p.kind != last_.kind || p.key != last_.key) {
    // The names are indexed by the Kind's value, so they must follow the enum's order.
    static const char* const kinds[] = {"emoji", "tray", "picture", "divider"};
    kind_ = kinds[int(p.kind)];
    key_ = QString::fromStdString(p.key);
    emit kindChanged();
  }
  // Both the piece and the line are snapped to the 1/64 grid before subtracting. A piece at 100.3
  // in a line at 20.1 gives 100.296875 − 20.09375 = 80.203125.
  const QPointF origin(onGrid(p.box.x), onGrid(p.box.y));
  if (all || !(p.box == last_.box) || !(line == lastLine_)) {
    x_ = origin.x() - onGrid(line.x), y_ = origin.y() - onGrid(line.y), width_ = p.box.width, height_ = p.box.height;
    emit geometryChanged();
  }
  // The parts are placed in the piece.
  auto inPiece = [&](Box b) {
    b.x -= origin.x();
    b.y -= origin.y();
    return b;
  };
  LaidShape shape = p.shape;
  shape.box = inPiece(shape.box);
  shape_.set(shape);
  // The number and label are set only when exactly two texts arrive. They are never animated and
  // place themselves against origin.
  if (p.texts.size() == 2) {
    number_.set(p.texts[0], false, origin);
    label_.set(p.texts[1], false, origin);
  }
  // The art is refreshed when the glyph, the thumbnail or the piece's box differs, since art_ is
  // relative to that box.
  if (all || p.glyph != last_.glyph || p.thumb != last_.thumb || !(p.box == last_.box)) {
    if (p.glyph) {
      const Box b = inPiece(p.glyph->box);
      art_ = {b.x, b.y, b.width, b.height};
      tab_ = QString::fromUtf8(rawValue(p.glyph->tab).data(), qsizetype(rawValue(p.glyph->tab).size()));
      color_ = qColor(p.glyph->color);
    } else if (p.thumb) {
      const Box b = inPiece(p.thumb->box);
      art_ = {b.x, b.y, b.width, b.height};
      sticker_ = p.thumb->item.kind == RichItem::Kind::sticker;
      picture_ = QString::fromStdString(p.thumb->item.value);
      zoom_ = p.thumb->zoom;
    }
    emit artChanged();
  }
  last_ = p;
  lastLine_ = line;
}

RichLinePiece::RichLinePiece(QObject* parent) : MovingPiece(parent) {
  QQmlEngine::setObjectOwnership(&background_, QQmlEngine::CppOwnership);
  QQmlEngine::setObjectOwnership(&pieces_, QQmlEngine::CppOwnership);
  // When an emptying bubble loses its last row, the stored callback runs once.
  connect(&pieces_, &QAbstractItemModel::rowsRemoved, this, [this] {
    if (!emptying_ || pieces_.rowCount() > 0) return;
    emptying_ = false;
    // The list may delete this line.
    auto emptied = std::move(emptied_);
    emptied_ = nullptr;
    if (emptied) emptied();
  });
}

// Pieces are matched by key. The update hook brings back a piece that was leaving, sets it, and
// lets a new piece enter. The leave hook returns whether the piece animates out and will later
// call gone, which happens only when animate is set.
void RichLinePiece::syncPieces(const std::vector<CandidateLayout::RichPiece>& pieces, const Box& line, bool animate) {
  std::vector<std::string> keys;
  keys.reserve(pieces.size());
  for (const auto& p : pieces) keys.push_back(p.key);
  pieces_.sync(keys, {
                         [](size_t) { return std::make_unique<RichPiece>(); },
                         [&](QObject* o, size_t i, bool fresh, bool back) {
                           auto* piece = static_cast<RichPiece*>(o);
                           if (back) piece->stay();
                           piece->set(pieces[i], line);
                           if (fresh && animate) piece->enter(piece->transition());
                         },
                         [&](QObject* o, std::function<void()> gone) {
                           auto* piece = static_cast<RichPiece*>(o);
                           return animate && piece->leave(piece->transition(), std::move(gone));
                         },
                     });
}

// A pending emptying is cancelled first, even when nothing else has changed.
void RichLinePiece::set(const CandidateLayout::RichLine& line, bool animate) {
  emptying_ = false;
  emptied_ = nullptr;
  const bool all = empty_;
  if (!all && line == last_) return;
  empty_ = false;
  kind_ = line.kind;
  if (all || !(line.box == last_.box)) {
    x_ = onGrid(line.box.x), y_ = onGrid(line.box.y), width_ = line.box.width, height_ = line.box.height;
    emit geometryChanged();
  }
  LaidShape background = line.background;
  // The background is placed inside the line using its snapped position.
  background.box.x -= x_;
  background.box.y -= y_;
  background_.set(background);
  syncPieces(line.pieces, line.box, animate);
  last_ = line;
}

void RichLinePiece::popOut(bool above) {
  if (growsUp_ != above) {
    growsUp_ = above;
    emit motionChanged();
  }
  enter(Transition::panel, above);
}

// Chip and picture lines leave as a panel. The whisper bubble instead syncs to no pieces, so each
// piece leaves on its own and gone runs when the last row goes. It returns false when no row
// remains to wait for.
bool RichLinePiece::leave(bool animate, std::function<void()> gone) {
  if (!animate) return false;
  if (kind_ != CandidateLayout::RichLine::Kind::inBubble) return MovingPiece::leave(Transition::panel, std::move(gone));
  syncPieces({}, {}, true);
  if (pieces_.rowCount() == 0) return false;
  // last_ is cleared so that a later set with the same line is not skipped as unchanged.
  last_ = {};
  emptying_ = true;
  emptied_ = std::move(gone);
  return true;
}

void syncRichLines(KeyedPieceList& lines, const CandidateLayout::Rich& rich, bool animate, bool above) {
  using Kind = CandidateLayout::RichLine::Kind;
  // Each line's key is its kind's name, which lets lines of the same kind be matched across
  // updates.
  static const char* const names[] = {"chips", "pictures", "bubble"};
  std::vector<std::string> keys;
  for (const auto& line : rich.lines) keys.push_back(names[int(line.kind)]);
  lines.sync(keys, {
                       [](size_t) { return std::make_unique<RichLinePiece>(); },
                       [&](QObject* o, size_t i, bool fresh, bool back) {
                         auto* line = static_cast<RichLinePiece*>(o);
                         const bool pops = rich.lines[i].kind != Kind::inBubble;
                         if (back) line->stay();
                         // A line that pops out brings its pieces along; the whisper
                         // bubble's come in one by one.
                         line->set(rich.lines[i], animate && !(fresh && pops));
                         // Only a new line that pops out runs the panel entrance, in the direction
                         // set by above.
                         if (fresh && animate && pops) line->popOut(above);
                       },
                       [&](QObject* o, std::function<void()> gone) {
                         return static_cast<RichLinePiece*>(o)->leave(animate, std::move(gone));
                       },
                   });
}

int PieceList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(pieces_.size()); }

QVariant PieceList::data(const QModelIndex& index, int role) const {
  // The single UserRole, named "piece" in roleNames, yields the piece's pointer, and any other
  // request yields an empty value.
  if (role != Qt::UserRole || !index.isValid() || index.row() >= int(pieces_.size())) return {};
  return QVariant::fromValue(pieces_[index.row()].get());
}

QHash<int, QByteArray> PieceList::roleNames() const { return {{Qt::UserRole, "piece"}}; }

PieceList::PieceList() {
  removal_.setSingleShot(true);
  // Just after the exit fade of 0.16 s.
  removal_.setInterval(170);
  connect(&removal_, &QTimer::timeout, this, &PieceList::dropLeaving);
}

// Rows from live_ to the end are pieces still fading out, and they are removed as one range.
void PieceList::dropLeaving() {
  if (int(pieces_.size()) <= live_) return;
  beginRemoveRows({}, live_, int(pieces_.size()) - 1);
  // The pieces are moved out before the resize so they survive until deleteLater.
  std::vector<std::unique_ptr<QObject>> gone(std::make_move_iterator(pieces_.begin() + live_),
                                             std::make_move_iterator(pieces_.end()));
  pieces_.resize(live_);
  endRemoveRows();
  // The views of these pieces go with the next turn of the event loop; the
  // pieces they read must outlive them.
  for (auto& piece : gone) piece.release()->deleteLater();
}

// Reuses pieces by position. Existing rows are updated in place, surplus rows either fade out
// (items, with animation) or are removed, and missing rows are appended. changed_ counts updated
// pieces, and every reused text piece counts.
template <class Piece, class Value>
void PieceList::update(const std::vector<Value>& values, bool animate) {
  changed_ = 0;
  const int after = int(values.size());
  // Pieces still fading out are taken back when the list grows again.
  for (int i = 0; i < std::min(int(pieces_.size()), after); ++i) {
    auto* piece = static_cast<Piece*>(pieces_[i].get());
    if constexpr (std::is_same_v<Piece, ItemPiece>) {
      // A row at or past live_ was fading out, so stay brings it back before it is reused.
      if (i >= live_) piece->stay();
      changed_ += piece->set(values[i], animate) ? 1 : 0;
    } else {
      piece->set(values[i], animate);
      ++changed_;
    }
  }
  if (after < int(pieces_.size())) {
    if constexpr (std::is_same_v<Piece, ItemPiece>) {
      if (animate) {
        // Only rows that were live start to leave, while rows already fading continue. Going from
        // 5 items to 3 fades rows 3 and 4, but the model keeps 5 rows until removal_ fires.
        for (int i = after; i < live_; ++i) static_cast<Piece*>(pieces_[i].get())->leave();
        live_ = after;
        removal_.start();
        return;
      }
    }
    // Without a fade the surplus rows are removed at once.
    removal_.stop();
    live_ = after;
    dropLeaving();
  } else if (after > int(pieces_.size())) {
    const int before = int(pieces_.size());
    beginInsertRows({}, before, after - 1);
    for (int i = before; i < after; ++i) {
      auto piece = std::make_unique<Piece>();
      // Handed to QML by pointer; the list keeps it.
      QQmlEngine::setObjectOwnership(piece.get(), QQmlEngine::CppOwnership);
      // New pieces are set with the default arguments, since there is no old value to animate
      // from.
      piece->set(values[i]);
      pieces_.push_back(std::move(piece));
      ++changed_;
    }
    endInsertRows();
  }
  live_ = after;
  // Once no row is fading, a pending removal is cancelled. This happens when the list has grown
  // back over all its fading rows.
  if (int(pieces_.size()) == live_) removal_.stop();
}

void PieceList::updateItems(const std::vector<LaidItem>& items, bool animate) { update<ItemPiece>(items, animate); }
void PieceList::updateTexts(const std::vector<LaidText>& texts, bool animate) { update<TextPiece>(texts, animate); }

}  // namespace zarvik::app
