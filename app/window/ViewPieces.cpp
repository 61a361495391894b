#include "ViewPieces.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "PaintedItems.h"
#include "QtText.h"

namespace zarvik::app {

namespace {

// What QML needs of a font; a handful of sizes recur, so each is looked up once.
struct FontFacts {
  QString family;
  double pointSize;
  int weight;
};

FontFacts factsOf(const FontSpec& spec) {
  static std::vector<std::pair<FontSpec, FontFacts>> known;
  for (const auto& [s, f] : known)
    if (s == spec) return f;
  if (known.size() > 64) known.clear();
  const QFont font = windowFont(spec);
  known.push_back({spec, {font.family(), font.pointSizeF(), font.weight()}});
  return known.back().second;
}

}  // namespace

namespace {

void run(QVariantAnimation& animation, double from, double to, const MotionCurve& curve) {
  QEasingCurve easing(QEasingCurve::BezierSpline);
  easing.addCubicBezierSegment({curve.x1, curve.y1}, {curve.x2, curve.y2}, {1, 1});
  animation.stop();
  animation.setStartValue(from);
  animation.setEndValue(to);
  animation.setDuration(int(curve.duration * 1000));
  animation.setEasingCurve(easing);
  animation.start();
}

}  // namespace

TextPiece::TextPiece(QObject* parent) : QObject(parent) {
  appear_ = 1;
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    appear_ = v.toDouble();
    emit appearChanged();
  });
  connect(&leave_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    vanish_ = v.toDouble();
    emit appearChanged();
  });
}

void TextPiece::set(const LaidText& t, bool animate) {
  const bool all = empty_;
  empty_ = false;
  if (all || !(t.box == last_.box)) {
    // Text starts on whole pixels: sharper, and the thin strike-through
    // line is not lost between two rows of pixels.
    x_ = std::round(t.box.x), y_ = std::round(t.box.y), width_ = t.box.width, height_ = t.box.height;
    emit geometryChanged();
  }
  if (all || t.text != last_.text) {
    if (animate && !all) {
      // The old text stays drawn while it fades: in step with the new
      // one's fade-in (the list's own curve), or, for the spotlighted word
      // that leaves as its successor rises, on the quicker exit.
      previousText_ = text_;
      previousColor_ = color_;
      previousStruck_ = struck_;
      emit previousChanged();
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
    const FontFacts f = factsOf(t.font);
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

void ItemPiece::leave() { run(fade_, presence_, 0.0, motion::exit); }

void ItemPiece::stay() {
  fade_.stop();
  if (presence_ != 1) {
    presence_ = 1;
    emit presenceChanged();
  }
}

bool ItemPiece::set(const LaidItem& item, bool animate) {
  if (empty_)
    for (QObject* part : {background(), number(), text()}) QQmlEngine::setObjectOwnership(part, QQmlEngine::CppOwnership);
  if (!empty_ && item == last_) return false;
  if (empty_ || !(item.box == last_.box)) {
    x_ = item.box.x, y_ = item.box.y, width_ = item.box.width, height_ = item.box.height;
    emit geometryChanged();
  }
  empty_ = false;
  background_.set(item.background);
  number_.set(item.number, animate);
  text_.set(item.text, animate);
  last_ = item;
  return true;
}

int PieceList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(pieces_.size()); }

QVariant PieceList::data(const QModelIndex& index, int role) const {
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

void PieceList::dropLeaving() {
  if (int(pieces_.size()) <= live_) return;
  beginRemoveRows({}, live_, int(pieces_.size()) - 1);
  std::vector<std::unique_ptr<QObject>> gone(std::make_move_iterator(pieces_.begin() + live_),
                                             std::make_move_iterator(pieces_.end()));
  pieces_.resize(live_);
  endRemoveRows();
  // The views of these pieces go with the next turn of the event loop; the
  // pieces they read must outlive them.
  for (auto& piece : gone) piece.release()->deleteLater();
}

template <class Piece, class Value>
void PieceList::update(const std::vector<Value>& values, bool animate) {
  changed_ = 0;
  const int after = int(values.size());
  // Pieces still fading out are taken back when the list grows again.
  for (int i = 0; i < std::min(int(pieces_.size()), after); ++i) {
    auto* piece = static_cast<Piece*>(pieces_[i].get());
    if constexpr (std::is_same_v<Piece, ItemPiece>) {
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
        for (int i = after; i < live_; ++i) static_cast<Piece*>(pieces_[i].get())->leave();
        live_ = after;
        removal_.start();
        return;
      }
    }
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
      piece->set(values[i]);
      pieces_.push_back(std::move(piece));
      ++changed_;
    }
    endInsertRows();
  }
  live_ = after;
  if (int(pieces_.size()) == live_) removal_.stop();
}

void PieceList::updateItems(const std::vector<LaidItem>& items, bool animate) { update<ItemPiece>(items, animate); }
void PieceList::updateTexts(const std::vector<LaidText>& texts, bool animate) { update<TextPiece>(texts, animate); }

}  // namespace zarvik::app
