// What QML draws of the tray for one CandidateModel: the tray layout of
// the model's rich row as plain lists, rebuilt only when the row or the
// appearance changes, and the clicks it reports.
#pragma once

#include <QObject>
#include <QVariantList>
#include <cmath>
#include <functional>

#include "CandidateModel.h"
#include "TrayLayout.h"

namespace zarvik::app {

class TrayView : public QObject {
  Q_OBJECT
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
  Q_PROPERTY(QVariantMap chrome READ chrome NOTIFY layoutChanged)
  Q_PROPERTY(QVariantMap scrolled READ scrolled NOTIFY layoutChanged)
  Q_PROPERTY(QVariantMap strip READ strip NOTIFY layoutChanged)
  Q_PROPERTY(QRectF stripBox READ stripBox NOTIFY layoutChanged)
  Q_PROPERTY(double stripWidth READ stripWidth NOTIFY layoutChanged)
  Q_PROPERTY(QRectF viewport READ viewport NOTIFY layoutChanged)
  Q_PROPERTY(double scrollHeight READ scrollHeight NOTIFY layoutChanged)
  Q_PROPERTY(bool scrollIndicator READ scrollIndicator NOTIFY layoutChanged)
  Q_PROPERTY(QRectF selected READ selected NOTIFY layoutChanged)
  Q_PROPERTY(QString tab READ tab NOTIFY layoutChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(bool above READ above NOTIFY shownChanged)
  Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY layoutChanged)
  // The animated pictures' phase: NaN follows the clock (live windows).
  Q_PROPERTY(double phase READ phase CONSTANT)
 public:
  using Sections = std::function<std::vector<TraySection>(const RichRow&, TrayTab)>;
  TrayView(CandidateModel& model, TextMeasure& measure, Sections sections, std::function<double()> now,
           QObject* parent = nullptr);

  double contentWidth() const { return layout_.width; }
  double contentHeight() const { return layout_.height; }
  QVariantMap chrome() const { return chrome_; }
  QVariantMap scrolled() const { return scrolled_; }
  QVariantMap strip() const { return strip_; }
  QRectF stripBox() const { return {layout_.stripBox.x, layout_.stripBox.y, layout_.stripBox.width, layout_.stripBox.height}; }
  double stripWidth() const { return layout_.stripWidth; }
  QRectF viewport() const;
  double scrollHeight() const { return layout_.contentHeight; }
  bool scrollIndicator() const { return layout_.scrollIndicator; }
  QRectF selected() const;
  QString tab() const { return tab_; }
  bool shown() const { return model_.trayShown(); }
  bool above() const { return model_.trayAbove(); }
  double shadowOpacity() const { return ZarvikPalette{model_.dark()}.shadowOpacity(); }
  double phase() const { return phase_; }
  void setPhase(double phase) { phase_ = phase; }
  const TrayLayout& layout() const { return layout_; }
  int layouts() const { return layouts_; }

  // A click in the window (chrome) or in the scrolled content: a tab or a
  // cell goes to the model's onRich; a category chip answers the top of
  // its section to scroll to, else -1.
  Q_INVOKABLE double clickChrome(double x, double y);
  Q_INVOKABLE void clickContent(double x, double y);
  // A click in the category strip: the top of the chip's section, or -1.
  Q_INVOKABLE double clickStrip(double x, double y) const;

 signals:
  void layoutChanged();
  void shownChanged();

 private:
  void refresh();
  CandidateModel& model_;
  TextMeasure& measure_;
  Sections sections_;
  std::function<double()> now_;
  TrayLayout layout_;
  std::optional<std::pair<RichRow, bool>> input_;
  QVariantMap chrome_, scrolled_, strip_;
  QString tab_;
  bool lastShown_ = false, lastAbove_ = false;
  int layouts_ = 0;
  double phase_ = std::nan("");
};

// The size the tray needs for a row, its margin included.
std::pair<double, double> traySize(const RichRow& row, const std::vector<TraySection>& sections, TextMeasure& measure);

}  // namespace zarvik::app
