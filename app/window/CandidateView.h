// What QML draws of one CandidateModel: the layout in plain values, one
// list row per candidate (kept by position, so an unchanged row is not
// rebuilt), and the animations the last write asked for.
#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

#include "CandidateLayout.h"
#include "CandidateModel.h"

namespace zarvik::app {

class CandidateItems : public QAbstractListModel {
  Q_OBJECT
 public:
  enum Role { ItemRole = Qt::UserRole + 1 };
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  // Replaces the rows in place, inserting or removing only at the end.
  void update(const std::vector<LaidItem>& items);

 private:
  std::vector<LaidItem> items_;
  std::vector<QVariantMap> maps_;
};

class CandidateView : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* items READ items CONSTANT)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
  Q_PROPERTY(QRectF crown READ crown NOTIFY layoutChanged)
  Q_PROPERTY(QVariantList shapes READ shapes NOTIFY layoutChanged)
  Q_PROPERTY(QVariantMap highlight READ highlight NOTIFY layoutChanged)
  Q_PROPERTY(bool highlightOver READ highlightOver NOTIFY layoutChanged)
  Q_PROPERTY(QVariantList labels READ labels NOTIFY layoutChanged)
  Q_PROPERTY(QColor crownColor READ crownColor NOTIFY layoutChanged)
  Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY layoutChanged)
  Q_PROPERTY(bool animateRows READ animateRows NOTIFY layoutChanged)
  Q_PROPERTY(bool animateSelection READ animateSelection NOTIFY layoutChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(bool anchorBottom READ anchorBottom NOTIFY shownChanged)
  Q_PROPERTY(int shownDuration READ shownDuration NOTIFY shownChanged)
  Q_PROPERTY(QVariantList shownCurve READ shownCurve NOTIFY shownChanged)
  Q_PROPERTY(bool animateShown READ animateShown NOTIFY shownChanged)
  Q_PROPERTY(bool animated READ animated CONSTANT)
  Q_PROPERTY(double crownBleed READ crownBleed CONSTANT)
  Q_PROPERTY(double shapeBleed READ shapeBleed CONSTANT)
 public:
  // `animated` false for a copy that only measures or pictures: its crown
  // never moves.
  CandidateView(CandidateModel& model, TextMeasure& measure, bool animated, QObject* parent = nullptr);

  QObject* items() { return &items_; }
  double contentWidth() const { return layout_.width; }
  double contentHeight() const { return layout_.height; }
  QRectF crown() const;
  QVariantList shapes() const { return shapes_; }
  QVariantMap highlight() const { return highlight_; }
  bool highlightOver() const { return layout_.highlightOver; }
  QVariantList labels() const { return labels_; }
  QColor crownColor() const;
  double shadowOpacity() const;
  bool animateRows() const { return animateRows_; }
  bool animateSelection() const { return animateSelection_; }
  bool shown() const { return model_.visible(); }
  bool anchorBottom() const { return model_.anchorBottom(); }
  int shownDuration() const { return int(shownCurve_.duration * 1000); }
  QVariantList shownCurve() const;
  bool animateShown() const { return animateShown_; }
  bool animated() const { return animated_; }
  double crownBleed() const;
  double shapeBleed() const;

  // Off for copies that only picture the model: nothing enters or slides.
  void setTransitions(bool on) { transitions_ = on; }

  const CandidateLayout& layout() const { return layout_; }
  // Rows entering together start one after another.
  Q_INVOKABLE int rowDelayMs(int index) const;
  // A click at a point of the content: the candidate's position, or -1.
  Q_INVOKABLE int candidateAt(double x, double y) const;
  Q_INVOKABLE void choose(int index);
  // Whole re-layouts made so far (unchanged input makes none).
  int layouts() const { return layouts_; }

 signals:
  void layoutChanged();
  void shownChanged();

 private:
  void refresh();

  CandidateModel& model_;
  TextMeasure& measure_;
  bool animated_;
  CandidateItems items_;
  CandidateLayout layout_;
  std::optional<LayoutInput> input_;
  QVariantList shapes_, labels_;
  QVariantMap highlight_;
  bool transitions_ = true;
  bool animateRows_ = false, animateSelection_ = false, animateShown_ = false;
  bool lastShown_ = true, lastAnchorBottom_ = false;
  MotionCurve shownCurve_ = motion::entrance;
  int layouts_ = 0;
};

QVariantMap textSpec(const LaidText& t);

}  // namespace zarvik::app
