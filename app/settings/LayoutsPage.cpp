/*
 * Feeds the Layouts page's QML with plain lists and maps built from the fixed layouts given at
 * construction: the card grid, the View menu, and the diagram's caps and geometry. Which layout
 * the diagram shows comes from viewingLayoutIndex, combining the stored setting the view passes in
 * with a viewing id set by viewLayout. choose writes the setting and clears that id, so the
 * diagram goes back to following the setting. Cap contents and geometry come from the diagram
 * functions; this file only converts them to QVariant.
 */
#include "LayoutsPage.h"

#include <QVariantMap>

#include "KeyboardDiagram.h"
#include "ZarvikSettings.h"

namespace zarvik::app {

std::string layoutDetail(const KeyboardLayout& layout) {
  std::string out;
  for (const auto* part : {&layout.developer, &layout.comment}) {
    if (part->empty()) continue;
    // The separator goes only between two non-empty parts: developer "A" with an empty comment
    // gives "A", and both empty give an empty string.
    if (!out.empty()) out += " \u00B7 ";
    out += *part;
  }
  return out;
}

std::optional<size_t> viewingLayoutIndex(const std::vector<KeyboardLayout>& layouts, const std::string& stored,
                                         const std::optional<std::string>& viewing) {
  if (layouts.empty()) return std::nullopt;
  // A viewed id wins even when it matches no layout; the loop then finds nothing and the first
  // layout is shown, not the stored one.
  const std::string& id = viewing ? *viewing : stored;
  for (size_t i = 0; i < layouts.size(); ++i)
    if (layouts[i].id == id) return i;
  return 0;
}

LayoutsPage::LayoutsPage(ZarvikSettings* settings, std::vector<KeyboardLayout> layouts,
                         std::function<void()> showOnscreenKeyboard, QObject* parent)
    : QObject(parent),
      settings_(settings),
      layouts_(std::move(layouts)),
      showOnscreen_(std::move(showOnscreenKeyboard)) {}

QVariantList LayoutsPage::cards() const {
  QVariantList out;
  // The phonetic scheme is not built from layouts_, so its card is put first by hand with a fixed
  // name and detail.
  out.append(QVariantMap{{"id", phoneticLayoutId},
                         {"name", "Zidi Phonetic"},
                         {"detail", QString::fromUtf8("Type the way it sounds: ami \u2192 আমি")}});
  for (const auto& l : layouts_)
    out.append(QVariantMap{{"id", QString::fromStdString(l.id)},
                           {"name", QString::fromStdString(l.name)},
                           {"detail", QString::fromStdString(layoutDetail(l))}});
  return out;
}

QVariantList LayoutsPage::layoutNames() const {
  QVariantList out;
  for (const auto& l : layouts_)
    out.append(QVariantMap{{"id", QString::fromStdString(l.id)}, {"name", QString::fromStdString(l.name)}});
  return out;
}

QVariantMap LayoutsPage::shownLayout(const QString& stored) const {
  auto index = viewingLayoutIndex(layouts_, stored.toStdString(), viewing_);
  if (!index) return {};
  const auto& l = layouts_[*index];
  return {{"id", QString::fromStdString(l.id)}, {"name", QString::fromStdString(l.name)}};
}

QVariantList LayoutsPage::caps(const QString& id) const {
  QVariantList rows;
  auto it =
      std::find_if(layouts_.begin(), layouts_.end(), [&](const KeyboardLayout& l) { return l.id == id.toStdString(); });
  // An id not among layouts_ yields an empty row list, so the view draws no caps.
  if (it == layouts_.end()) return rows;
  for (const auto& row : diagram::caps(*it)) {
    QVariantList keys;
    for (const auto& cap : row) {
      QStringList legends;
      QVariantList bangla;
      for (const auto& legend : cap.legends) {
        legends.append(QString::fromStdString(legend));
        // Base size 1 is passed only to read the Bangla-or-Latin choice; the size it returns is
        // not used here.
        bangla.append(diagram::legendFont(legend, 1).bangla);
      }
      keys.append(QVariantMap{{"label", QString::fromStdString(cap.label)}, {"legends", legends}, {"bangla", bangla}});
    }
    // Wrapping the row in one QVariant keeps it a nested list; appending a QVariantList directly
    // would splice its keys into rows.
    rows.append(QVariant(keys));
  }
  return rows;
}

double LayoutsPage::keyUnit(double width) const { return diagram::keyUnit(width); }

QVariantList LayoutsPage::capFrames(double width) const {
  QVariantList rows;
  for (const auto& row : diagram::capFrames(width)) {
    QVariantList frames;
    for (const auto& f : row)
      frames.append(QVariantMap{{"x", f.x}, {"y", f.y}, {"width", f.width}, {"height", f.height}});
    rows.append(QVariant(frames));
  }
  return rows;
}

void LayoutsPage::choose(const QString& id) {
  if (settings_) settings_->setKeyboardLayout(id.toStdString());
  // Clearing the viewing id after storing makes the diagram follow the newly stored layout.
  viewing_.reset();
  emit viewingChanged();
}

void LayoutsPage::viewLayout(const QString& id) {
  viewing_ = id.toStdString();
  emit viewingChanged();
}

void LayoutsPage::showOnscreenKeyboard() {
  // Does nothing when no callback was supplied.
  if (showOnscreen_) showOnscreen_();
}

}  // namespace zarvik::app
