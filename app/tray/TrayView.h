// What QML draws of the tray for one CandidateModel: the tray layout of
// the model's rich row as plain lists, rebuilt only when the row or the
// appearance changes, and the clicks it reports.
#pragma once

#include <QObject>
#include <QPainterPath>
#include <QVariantList>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "CandidateModel.h"
#include "TrayLayout.h"
#include "TrayParts.h"

namespace zarvik::app {

class TrayView : public QObject {
  Q_OBJECT
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)
  Q_PROPERTY(double contentHeight READ contentHeight NOTIFY layoutChanged)
  Q_PROPERTY(QObject* chrome READ chrome CONSTANT)
  // The scrolled content of each tab, in the order of the tabs: a tab
  // shown again finds its items as it left them.
  Q_PROPERTY(QList<QObject*> pages READ pages CONSTANT)
  Q_PROPERTY(int page READ page NOTIFY layoutChanged)
  Q_PROPERTY(QObject* strip READ strip CONSTANT)
  Q_PROPERTY(QRectF stripBox READ stripBox NOTIFY layoutChanged)
  Q_PROPERTY(double stripWidth READ stripWidth NOTIFY layoutChanged)
  Q_PROPERTY(QRectF viewport READ viewport NOTIFY layoutChanged)
  Q_PROPERTY(double scrollHeight READ scrollHeight NOTIFY layoutChanged)
  Q_PROPERTY(bool scrollIndicator READ scrollIndicator NOTIFY layoutChanged)
  Q_PROPERTY(QRectF selected READ selected NOTIFY layoutChanged)
  Q_PROPERTY(QString tab READ tab NOTIFY layoutChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(bool above READ above NOTIFY shownChanged)
  // Shown ahead, out of sight: nothing fades or rises meanwhile.
  Q_PROPERTY(bool rehearsing READ rehearsing NOTIFY rehearsingChanged)
  // While rehearsing, the scrolled band drawn: the cells shown last.
  Q_PROPERTY(double rehearsalTop READ rehearsalTop NOTIFY layoutChanged)
  Q_PROPERTY(double rehearsalBottom READ rehearsalBottom NOTIFY layoutChanged)
  Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY layoutChanged)
  // The animated pictures' phase: NaN follows the clock (live windows).
  Q_PROPERTY(double phase READ phase CONSTANT)
  // How far down a tab's content can show when it opens (its scrolled
  // area at its tallest, and the margin drawn beyond it).
  Q_PROPERTY(double firstScreen READ firstScreen CONSTANT)
 public:
  using Sections = std::function<std::vector<TraySection>(const RichRow&, TrayTab)>;
  TrayView(CandidateModel& model, TextMeasure& measure, Sections sections, std::function<double()> now,
           QObject* parent = nullptr);

  double contentWidth() const { return layout_.width; }
  double contentHeight() const { return layout_.height; }
  QObject* chrome() { return &chrome_; }
  QList<QObject*> pages();
  int page() const { return page_; }
  QObject* strip() { return &strip_; }
  QRectF stripBox() const {
    return {layout_.stripBox.x, layout_.stripBox.y, layout_.stripBox.width, layout_.stripBox.height};
  }
  double stripWidth() const { return layout_.stripWidth; }
  QRectF viewport() const;
  double scrollHeight() const { return layout_.contentHeight; }
  bool scrollIndicator() const { return layout_.scrollIndicator; }
  QRectF selected() const;
  QString tab() const { return tab_; }
  bool shown() const { return model_.trayShown() || rehearsal_.has_value(); }
  bool above() const { return model_.trayAbove(); }
  double shadowOpacity() const { return ZarvikPalette{model_.dark()}.shadowOpacity(); }
  double phase() const { return phase_; }
  static double firstScreen() { return tray::maxScroll + 40; }
  void setPhase(double phase) { phase_ = phase; }
  const TrayLayout& layout() const { return layout_; }
  // The outline of the panel and its parts in content coordinates, and
  // the panel's colour.
  std::vector<QPainterPath> outline() const;
  QColor fillColor() const;
  int layouts() const { return layouts_; }
  // Items whose drawing changed in the last layout (new texts, pictures
  // and shapes): what it cost.
  int rekeyedInLastLayout() const;

  // Shows this row instead of the model's, open, until `endRehearsal`:
  // the items of a tab are made and drawn once before anyone looks. The
  // end forgets the markers and the last tab, so what shows next appears
  // in place, as in a new tray.
  // Only the tab's first `cells` cells show, and the band drawn is the
  // cells added since the last rehearsal of the same row: a long tab is
  // made and drawn a slice at a time. Answers whether every cell showed.
  bool rehearse(const RichRow& row, size_t cells = std::numeric_limits<size_t>::max());
  void endRehearsal();
  bool rehearsing() const { return rehearsing_; }
  double rehearsalTop() const { return rehearsalBand_.first; }
  double rehearsalBottom() const { return rehearsalBand_.second; }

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
  // The next layout is shown as if it were the first.
  void forgotten();
  void rehearsingChanged();

 private:
  void refresh();
  void show(const RichRow& row, size_t cells = std::numeric_limits<size_t>::max());
  CandidateModel& model_;
  TextMeasure& measure_;
  Sections sections_;
  std::function<double()> now_;
  TrayLayout layout_;
  struct Input {
    RichRow row;
    bool dark;
    size_t cells;
    bool operator==(const Input&) const = default;
  };
  std::optional<Input> input_;
  std::optional<RichRow> rehearsal_;
  std::pair<double, double> rehearsalBand_{-1e9, 1e9};
  TrayLayerParts chrome_, strip_;
  std::array<TrayLayerParts, allTrayTabs.size()> pages_;
  int page_ = 0;
  QString tab_;
  bool lastShown_ = false, lastAbove_ = false, rehearsing_ = false;
  int layouts_ = 0;
  double phase_ = std::nan("");
};

// The size the tray needs for a row, its margin included.
std::pair<double, double> traySize(const RichRow& row, const std::vector<TraySection>& sections, TextMeasure& measure);

}  // namespace zarvik::app
