// The pieces of the drawn suggestion window as long-lived objects: QML
// binds to their properties, and a new layout only sets what changed on
// them, so an unchanged row redraws nothing and a typed key creates no
// objects.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPauseAnimation>
#include <QPointF>
#include <QRectF>
#include <QSequentialAnimationGroup>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "CandidateLayout.h"
#include "KeyedPieceList.h"

namespace zarvik::app {

#define ZARVIK_PIECE_PROPERTY(Type, name, signal) \
  Q_PROPERTY(Type name READ name NOTIFY signal)   \
 public:                                          \
  Type name() const { return name##_; }           \
                                                  \
 private:                                         \
  Type name##_{};

// Where the piece is drawn.
#define ZARVIK_PIECE_BOX                                \
  ZARVIK_PIECE_PROPERTY(double, x, geometryChanged)     \
  ZARVIK_PIECE_PROPERTY(double, y, geometryChanged)     \
  ZARVIK_PIECE_PROPERTY(double, width, geometryChanged) \
  ZARVIK_PIECE_PROPERTY(double, height, geometryChanged)

class TextPiece : public QObject {
  Q_OBJECT
  ZARVIK_PIECE_BOX
  ZARVIK_PIECE_PROPERTY(QString, text, textChanged)
  ZARVIK_PIECE_PROPERTY(QColor, color, lookChanged)
  ZARVIK_PIECE_PROPERTY(bool, struck, lookChanged)
  ZARVIK_PIECE_PROPERTY(bool, rises, lookChanged)
  // 0 to 1 while a changed text comes in.
  ZARVIK_PIECE_PROPERTY(double, appear, appearChanged)
  // The text it replaced, fading from 1 to 0 meanwhile: a cross-fade, or
  // (for the spotlighted word) a quicker fade-out of the word that leaves.
  ZARVIK_PIECE_PROPERTY(double, vanish, appearChanged)
  ZARVIK_PIECE_PROPERTY(QString, previousText, previousChanged)
  ZARVIK_PIECE_PROPERTY(QColor, previousColor, previousChanged)
  ZARVIK_PIECE_PROPERTY(bool, previousStruck, previousChanged)
  ZARVIK_PIECE_PROPERTY(QString, family, fontChanged)
  ZARVIK_PIECE_PROPERTY(double, pointSize, fontChanged)
  ZARVIK_PIECE_PROPERTY(int, weight, fontChanged)
 public:
  explicit TextPiece(QObject* parent = nullptr);
  // `animate`: a changed text fades in (the spotlighted word rises too).
  // `origin`: the window's point the text's place is taken from; the text
  // still starts on whole pixels of the window.
  void set(const LaidText& t, bool animate = false, QPointF origin = {});

 signals:
  void geometryChanged();
  void textChanged();
  void lookChanged();
  void fontChanged();
  void appearChanged();
  void previousChanged();

 private:
  LaidText last_;
  QPointF origin_;
  bool empty_ = true;
  QVariantAnimation fade_, leave_;
};

class ShapePiece : public QObject {
  Q_OBJECT
  ZARVIK_PIECE_BOX
  ZARVIK_PIECE_PROPERTY(bool, present, specChanged)
  ZARVIK_PIECE_PROPERTY(QVariantMap, spec, specChanged)
 public:
  using QObject::QObject;
  void set(const LaidShape& s);

 signals:
  void geometryChanged();
  void specChanged();

 private:
  LaidShape last_;
  bool empty_ = true;
};

class ItemPiece : public QObject {
  Q_OBJECT
  ZARVIK_PIECE_BOX
  // 1 while the candidate is in the list, fading to 0 as it leaves.
  ZARVIK_PIECE_PROPERTY(double, presence, presenceChanged)
  Q_PROPERTY(QObject* background READ background CONSTANT)
  Q_PROPERTY(QObject* number READ number CONSTANT)
  Q_PROPERTY(QObject* text READ text CONSTANT)
 public:
  explicit ItemPiece(QObject* parent = nullptr);
  QObject* background() { return &background_; }
  QObject* number() { return &number_; }
  QObject* text() { return &text_; }
  // Whether anything drawn changed.
  bool set(const LaidItem& item, bool animate = false);
  void leave();
  void stay();

 signals:
  void geometryChanged();
  void presenceChanged();

 private:
  ShapePiece background_;
  TextPiece number_, text_;
  LaidItem last_;
  bool empty_ = true;
  QVariantAnimation fade_;
};

// How a piece of the rich row comes and goes.
enum class Transition {
  none,  // there at once, gone at once
  // In: from 4 pt below and clear, after 0.1 s, on the short entrance.
  // Out: 3 pt up as it clears, on the quick exit.
  rise,
  // In and out: its opacity alone, on the rich row's change (the entrance).
  fade,
  // In: from 0.98 of its size and 6 pt towards the caret, clear, on the
  // entrance. Out: it fades on the exit.
  panel,
};

// A piece that comes and goes by a transition: what it draws at each moment
// of it, as opacity, vertical offset and scale.
class MovingPiece : public QObject {
  Q_OBJECT
  ZARVIK_PIECE_PROPERTY(double, opacity, motionChanged)
  ZARVIK_PIECE_PROPERTY(double, shift, motionChanged)
  ZARVIK_PIECE_PROPERTY(double, scale, motionChanged)
 public:
  explicit MovingPiece(QObject* parent = nullptr);
  // `down`: a panel comes up from below rather than down from above.
  void enter(Transition t, bool down = false);
  // False when it goes at once; else `gone` is called once it has.
  bool leave(Transition t, std::function<void()> gone);
  // Taken back while it was leaving: there at once, fully.
  void stay();

 signals:
  void motionChanged();

 private:
  void show(double t);
  QSequentialAnimationGroup run_;
  QPauseAnimation* wait_;
  QVariantAnimation* progress_;
  Transition transition_ = Transition::none;
  bool leaving_ = false, down_ = false;
  std::function<void()> gone_;
};

// One piece of a line of the rich row: an emoji chip, a tray button, a
// picture cell or a divider, placed in its line; its parts are placed in
// the piece.
class RichPiece : public MovingPiece {
  Q_OBJECT
  ZARVIK_PIECE_PROPERTY(QString, key, kindChanged)
  // "emoji", "tray", "picture" or "divider".
  ZARVIK_PIECE_PROPERTY(QString, kind, kindChanged)
  ZARVIK_PIECE_BOX
  Q_PROPERTY(QObject* shape READ shape CONSTANT)
  Q_PROPERTY(QObject* number READ number CONSTANT)
  Q_PROPERTY(QObject* label READ label CONSTANT)
  // The tray glyph's or the picture's box, and what it draws.
  ZARVIK_PIECE_PROPERTY(QRectF, art, artChanged)
  ZARVIK_PIECE_PROPERTY(QString, tab, artChanged)
  ZARVIK_PIECE_PROPERTY(QColor, color, artChanged)
  ZARVIK_PIECE_PROPERTY(bool, sticker, artChanged)
  ZARVIK_PIECE_PROPERTY(QString, picture, artChanged)
  ZARVIK_PIECE_PROPERTY(double, zoom, artChanged)
 public:
  explicit RichPiece(QObject* parent = nullptr);
  QObject* shape() { return &shape_; }
  QObject* number() { return &number_; }
  QObject* label() { return &label_; }
  void set(const CandidateLayout::RichPiece& piece, const Box& line);
  // How it comes and goes.
  Transition transition() const;

 signals:
  void kindChanged();
  void geometryChanged();
  void artChanged();

 private:
  ShapePiece shape_;
  TextPiece number_, label_;
  CandidateLayout::RichPiece last_;
  Box lastLine_;
  bool empty_ = true;
};

// A line of the rich row: the chips in their capsule and the picture row
// pop out beside the suggestions and fade away as a whole; the chips inside
// the whisper bubble have no line of their own to show, so they come and
// go piece by piece.
class RichLinePiece : public MovingPiece {
  Q_OBJECT
  ZARVIK_PIECE_BOX
  // It grows up from its bottom edge as it enters, not down from its top.
  ZARVIK_PIECE_PROPERTY(bool, growsUp, motionChanged)
  Q_PROPERTY(QObject* background READ background CONSTANT)
  Q_PROPERTY(QObject* pieces READ pieces CONSTANT)
 public:
  explicit RichLinePiece(QObject* parent = nullptr);
  QObject* background() { return &background_; }
  QObject* pieces() { return &pieces_; }
  KeyedPieceList& pieceList() { return pieces_; }
  // `animate`: pieces that arrive or go do so by their transitions.
  void set(const CandidateLayout::RichLine& line, bool animate);
  // A line that pops out, towards the caret: up when the window stands
  // `above` it.
  void popOut(bool above);
  bool leave(bool animate, std::function<void()> gone);

 signals:
  void geometryChanged();

 private:
  void syncPieces(const std::vector<CandidateLayout::RichPiece>& pieces, const Box& line, bool animate);
  CandidateLayout::RichLine::Kind kind_ = CandidateLayout::RichLine::Kind::chips;
  ShapePiece background_;
  KeyedPieceList pieces_;
  CandidateLayout::RichLine last_;
  bool empty_ = true;
  bool emptying_ = false;
  std::function<void()> emptied_;
};

// The rich row's lines, kept by their kind; `animate` as for the lines.
void syncRichLines(KeyedPieceList& lines, const CandidateLayout::Rich& rich, bool animate, bool above);

#undef ZARVIK_PIECE_BOX
#undef ZARVIK_PIECE_PROPERTY

// A list of pieces kept by position: a longer list appends pieces, a
// shorter one drops them from the end (candidates fade out first when the
// change is animated), the rest are updated in place.
class PieceList : public QAbstractListModel {
  Q_OBJECT
 public:
  PieceList();
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // `animate`: texts changed in place fade in.
  void updateItems(const std::vector<LaidItem>& items, bool animate);
  void updateTexts(const std::vector<LaidText>& texts, bool animate);
  // Pieces whose drawing changed in the last update.
  int changedInLastUpdate() const { return changed_; }

 private:
  template <class Piece, class Value>
  void update(const std::vector<Value>& values, bool animate);
  void dropLeaving();
  std::vector<std::unique_ptr<QObject>> pieces_;
  // Pieces from `live_` on are fading out and go when the timer fires.
  int live_ = 0;
  QTimer removal_;
  int changed_ = 0;
};

}  // namespace zarvik::app
