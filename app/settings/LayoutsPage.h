// The Layouts page's own state: the cards of the layout grid, which layout
// the diagram shows (the chosen one, or one picked from the View menu just
// to look at), and the caps of that diagram.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KeyboardLayout.h"

namespace zarvik::app {

class ZarvikSettings;

inline constexpr const char* phoneticLayoutId = "phonetic";

// Developer and comment, leaving out an empty one, joined by " · ".
std::string layoutDetail(const KeyboardLayout& layout);
// The layout the diagram shows: the viewed id, else the stored one; the
// first layout when neither is listed; none for an empty list.
std::optional<size_t> viewingLayoutIndex(const std::vector<KeyboardLayout>& layouts, const std::string& stored,
                                         const std::optional<std::string>& viewing);

class LayoutsPage : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList cards READ cards CONSTANT)
  Q_PROPERTY(QVariantList layouts READ layoutNames CONSTANT)
  Q_PROPERTY(QString viewing READ viewing NOTIFY viewingChanged)
 public:
  LayoutsPage(ZarvikSettings* settings, std::vector<KeyboardLayout> layouts, std::function<void()> showOnscreenKeyboard,
              QObject* parent = nullptr);

  // {id, name, detail} for the phonetic scheme and each fixed layout.
  QVariantList cards() const;
  // {id, name} of each fixed layout, for the View menu.
  QVariantList layoutNames() const;
  QString viewing() const { return QString::fromStdString(viewing_.value_or("")); }

  // {id, name} of the layout whose diagram shows for the stored choice
  // (read by the view so it follows the setting); empty for none.
  Q_INVOKABLE QVariantMap shownLayout(const QString& stored) const;
  // The caps of a layout, row by row: {label, legends[4]}.
  Q_INVOKABLE QVariantList caps(const QString& id) const;
  // The diagram's geometry for keys placed in `width`: the key unit, and
  // each cap's {x, y, width, height} row by row.
  Q_INVOKABLE double keyUnit(double width) const;
  Q_INVOKABLE QVariantList capFrames(double width) const;

  Q_INVOKABLE void choose(const QString& id);
  Q_INVOKABLE void viewLayout(const QString& id);
  Q_INVOKABLE void showOnscreenKeyboard();

 signals:
  void viewingChanged();

 private:
  ZarvikSettings* settings_;
  std::vector<KeyboardLayout> layouts_;
  std::function<void()> showOnscreen_;
  std::optional<std::string> viewing_;
};

}  // namespace zarvik::app
