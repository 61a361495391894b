// The on-screen keyboard's keys as its view draws them, and what a press
// does: the key goes to the input controller of the field in use, exactly
// like a typed key, so password fields and the apps kept out of History are
// treated as they are for typing.
#pragma once

#include <QObject>
#include <QVariantList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OnscreenGroup.h"

namespace zarvik::app {

// "U+%04X" for each scalar of the text, in order.
std::vector<std::string> keyHelpText(const std::string& text);
// An editing key is named by its label; a character key by its code points.
std::string keyTooltip(const OnscreenGroup::Key& key);
// A key `width` units wide covers that many one-unit keys and the gaps
// between them.
double keyWidthPoints(double unit, double width);
// Labels with anything beyond ASCII are drawn in the Bangla face.
bool labelUsesBanglaFont(const std::string& label);
// Upper case the same in every locale.
std::string upperCased(const std::string& text);

class OnscreenKeysModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList leftColumn READ leftColumn CONSTANT)
  Q_PROPERTY(QVariantList rightColumn READ rightColumn CONSTANT)
  Q_PROPERTY(QVariantList editingRow READ editingRow CONSTANT)
  Q_PROPERTY(bool noTarget READ noTarget NOTIFY noTargetChanged)
  Q_PROPERTY(double unit READ unit CONSTANT)
 public:
  // Types one key into the field in use: none when no field uses the input
  // method, else whether a client took it.
  using Typist = std::function<std::optional<bool>(const std::string& text, const std::string& key)>;

  static constexpr double keyUnit = 36;
  static constexpr const char* hint = "Click in a text field and choose Zarvik in the input menu, then click the keys.";

  OnscreenKeysModel(std::vector<OnscreenGroup> groups, Typist typist, QObject* parent = nullptr);

  QVariantList leftColumn() const { return left_; }
  QVariantList rightColumn() const { return right_; }
  QVariantList editingRow() const { return editing_; }
  bool noTarget() const { return noTarget_; }
  double unit() const { return keyUnit; }

  // The key named by its place: a section of a column (or the editing row
  // with column "keys"), a row, an index.
  Q_INVOKABLE void press(const QString& text, const QString& key);

 signals:
  void noTargetChanged();

 private:
  QVariantList column(const std::vector<OnscreenGroup>& groups, std::initializer_list<const char*> ids) const;
  Typist typist_;
  QVariantList left_, right_, editing_;
  bool noTarget_ = false;
};

}  // namespace zarvik::app
