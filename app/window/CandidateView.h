// What QML draws of one CandidateModel: the layout as long-lived pieces
// (one per candidate, kept by position, so an unchanged row is not
// rebuilt), and the animations the last write asked for.
#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QPainterPath>
#include <vector>

#include "CandidateLayout.h"
#include "CandidateModel.h"
#include "ViewPieces.h"

namespace zarvik::app {

class CandidateView : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* items READ items CONSTANT)
  Q_PROPERTY(QObject* labels READ labels CONSTANT)
  Q_PROPERTY(QObject* bubble READ bubble CONSTANT)
  Q_PROPERTY(QObject* highlight READ highlight CONSTANT)
  // The rich row: its lines, each with its pieces (RichLinePiece).
  Q_PROPERTY(QObject* richLines READ richLines CONSTANT)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY sizeChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY sizeChanged)
  Q_PROPERTY(QRectF crown READ crown NOTIFY lookChanged)
  Q_PROPERTY(bool highlightOver READ highlightOver NOTIFY lookChanged)
  Q_PROPERTY(QColor crownColor READ crownColor NOTIFY lookChanged)
  Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY lookChanged)
  Q_PROPERTY(bool animateRows READ animateRows NOTIFY animationChanged)
  Q_PROPERTY(bool animateSelection READ animateSelection NOTIFY animationChanged)
  // How the last write moves what stays: the list's own change (0 when it
  // does not animate), and the highlight's slide.
  Q_PROPERTY(int layoutMs READ layoutMs NOTIFY animationChanged)
  Q_PROPERTY(QVariantList layoutCurve READ layoutCurve NOTIFY animationChanged)
  Q_PROPERTY(int highlightMs READ highlightMs NOTIFY animationChanged)
  Q_PROPERTY(QVariantList highlightCurve READ highlightCurve NOTIFY animationChanged)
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
  QObject* labels() { return &labels_; }
  QObject* bubble() { return &bubble_; }
  QObject* highlight() { return &highlight_; }
  QObject* richLines() { return &richLines_; }
  double contentWidth() const { return layout_.width; }
  double contentHeight() const { return layout_.height; }
  QRectF crown() const;
  bool highlightOver() const { return layout_.highlightOver; }
  QColor crownColor() const;
  double shadowOpacity() const;
  bool animateRows() const { return animateRows_; }
  bool animateSelection() const { return animateSelection_; }
  int layoutMs() const { return layoutMotion_ ? int(layoutMotion_->duration * 1000) : 0; }
  QVariantList layoutCurve() const;
  int highlightMs() const;
  QVariantList highlightCurve() const;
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
  // The outlines of everything drawn, in content coordinates: the shapes,
  // the texts outside them, and the crown with room for its motion; and
  // the colour of the bubble behind them.
  std::vector<QPainterPath> outline() const;
  QColor fillColor() const;
  // Rows entering together start one after another.
  Q_INVOKABLE int rowDelayMs(int index) const;
  // A click at a point of the content: the candidate's position, or -1.
  Q_INVOKABLE int candidateAt(double x, double y) const;
  Q_INVOKABLE void choose(int index);
  // A click at a point of the rich row: the chip's index in the row's
  // items, or -1; act() reports it.
  Q_INVOKABLE int richAt(double x, double y) const;
  Q_INVOKABLE void act(int index);
  // Whole re-layouts made so far (unchanged input makes none), and the
  // candidate rows whose drawing the last one changed.
  int layouts() const { return layouts_; }
  int rowsChanged() const { return items_.changedInLastUpdate(); }

 signals:
  void sizeChanged();
  void lookChanged();
  void animationChanged();
  void shownChanged();
  // After every new layout.
  void laidOut();

 private:
  void refresh();

  CandidateModel& model_;
  TextMeasure& measure_;
  bool animated_;
  PieceList items_, labels_;
  KeyedPieceList richLines_;
  ShapePiece bubble_, highlight_;
  CandidateLayout layout_;
  std::optional<LayoutInput> input_;
  bool transitions_ = true;
  bool animateRows_ = false, animateSelection_ = false, animateShown_ = false;
  std::optional<MotionCurve> layoutMotion_;
  bool lastShown_ = true, lastAnchorBottom_ = false;
  MotionCurve shownCurve_ = motion::entrance;
  bool lastDark_ = false;
  CrownColor lastCrown_ = CrownColor::navy;
  int layouts_ = 0;
};

}  // namespace zarvik::app
