// The pieces of the drawn suggestion window as long-lived objects: QML
// binds to their properties, and a new layout only sets what changed on
// them, so an unchanged row redraws nothing and a typed key creates no
// objects.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "CandidateLayout.h"

namespace zarvik::app {

#define ZARVIK_PIECE_PROPERTY(Type, name, signal) \
  Q_PROPERTY(Type name READ name NOTIFY signal)   \
 public:                                          \
  Type name() const { return name##_; }           \
                                                  \
 private:                                         \
  Type name##_{};

class TextPiece : public QObject {
  Q_OBJECT
  ZARVIK_PIECE_PROPERTY(double, x, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, y, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, width, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, height, geometryChanged)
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
  void set(const LaidText& t, bool animate = false);

 signals:
  void geometryChanged();
  void textChanged();
  void lookChanged();
  void fontChanged();
  void appearChanged();
  void previousChanged();

 private:
  LaidText last_;
  bool empty_ = true;
  QVariantAnimation fade_, leave_;
};

class ShapePiece : public QObject {
  Q_OBJECT
  ZARVIK_PIECE_PROPERTY(double, x, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, y, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, width, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, height, geometryChanged)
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
  ZARVIK_PIECE_PROPERTY(double, x, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, y, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, width, geometryChanged)
  ZARVIK_PIECE_PROPERTY(double, height, geometryChanged)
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
