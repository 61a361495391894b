/*
 * Publishes the user's settings to views as named properties, and wraps the navigation and
 * statistics stores as QObjects with signals. A static table maps each published name to a getter,
 * which turns the stored value into a QVariant, and a setter, which checks and converts a view's
 * value before calling the store's setter. SettingsMap fills itself from that table, then re-reads
 * a name whenever the store reports a change to it. A view's write goes through updateValue, which
 * either applies it or sends the control back to the stored value. The other two models forward
 * store notices as Qt signals and clamp 64-bit counts to what a double holds exactly.
 */
#include "SettingsBridges.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "ZarvikSettings.h"
#include "ZarvikStats.h"

namespace zarvik::app {

namespace {

// Passes the length explicitly, so a string_view that is not null-terminated converts correctly.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct Entry {
  std::function<QVariant(const ZarvikSettings&)> get;
  // False when the value is not one the setting can take.
  std::function<bool(ZarvikSettings&, const QVariant&)> set;
};

template <class E>
Entry enumeration(const E& (ZarvikSettings::*get)() const, void (ZarvikSettings::*set)(E),
                  std::optional<E> (*parse)(std::string_view)) {
  // Enumerations travel as their raw texts; a written text that parse rejects is refused, and the
  // store is left untouched.
  return {[get](const ZarvikSettings& s) { return QVariant(q(rawValue((s.*get)()))); },
          [set, parse](ZarvikSettings& s, const QVariant& v) {
            auto value = parse(v.toString().toStdString());
            if (!value) return false;
            (s.*set)(*value);
            return true;
          }};
}

Entry flag(const bool& (ZarvikSettings::*get)() const, void (ZarvikSettings::*set)(bool)) {
  return {[get](const ZarvikSettings& s) { return QVariant((s.*get)()); },
          [set](ZarvikSettings& s, const QVariant& v) {
            // Only a real boolean is accepted; a number or the text "true" is refused, not
            // converted.
            if (v.typeId() != QMetaType::Bool) return false;
            (s.*set)(v.toBool());
            return true;
          }};
}

// Accepts any value: whatever toString gives, even empty text for a non-text variant, is stored.
Entry text(const std::string& (ZarvikSettings::*get)() const, void (ZarvikSettings::*set)(std::string)) {
  return {[get](const ZarvikSettings& s) { return QVariant(q((s.*get)())); },
          [set](ZarvikSettings& s, const QVariant& v) {
            (s.*set)(v.toString().toStdString());
            return true;
          }};
}

// A whole number the view may show and step: the stored value held to
// [low, high] for reading, a written value accepted only inside it.
Entry count(const int64_t& (ZarvikSettings::*get)() const, void (ZarvikSettings::*set)(int64_t), int64_t low,
            int64_t high) {
  // Clamping applies only to reading. For example, a stored maxSuggestions of 20 reads as 9, but
  // the store keeps 20 until a write.
  return {[get, low, high](const ZarvikSettings& s) { return QVariant(double(std::clamp((s.*get)(), low, high))); },
          [set, low, high](ZarvikSettings& s, const QVariant& v) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // Bounds are checked before rounding. For 1 … 9, the value 9.4 is stored as 9, while
            // 9.6 and 0.5 are both refused.
            if (!ok || !std::isfinite(d) || d < double(low) || d > double(high)) return false;
            (s.*set)(static_cast<int64_t>(std::llround(d)));
            return true;
          }};
}

const std::map<QString, Entry>& entries() {
  using S = ZarvikSettings;
  // Built once by an immediately called lambda; the constructor and names() walk it in sorted name
  // order.
  static const std::map<QString, Entry> table = [] {
    std::map<QString, Entry> t;
    t["typingMode"] = enumeration(&S::typingMode, &S::setTypingMode, &typingMode);
    t["windowTheme"] = enumeration(&S::windowTheme, &S::setWindowTheme, &windowTheme);
    t["appTheme"] = enumeration(&S::appTheme, &S::setAppTheme, &windowTheme);
    t["candidateStyle"] = enumeration(&S::candidateStyle, &S::setCandidateStyle, &candidateStyle);
    t["crownColor"] = enumeration(&S::crownColor, &S::setCrownColor, &crownColor);
    t["maxSuggestions"] = count(&S::maxSuggestions, &S::setMaxSuggestions, 1, 9);
    t["historyRetentionDays"] = count(&S::historyRetentionDays, &S::setHistoryRetentionDays, 0, 36500);
    // Read as the window will draw it, so a size the file got wrong never
    // reaches a view's arithmetic.
    t["fontSize"] = {[](const S& s) { return QVariant(s.effectiveFontSize()); },
                     [](S& s, const QVariant& v) {
                       bool ok = false;
                       const double d = v.toDouble(&ok);
                       if (!ok || !std::isfinite(d)) return false;
                       // Unlike count, an out-of-range size is clamped to the store's limits and
                       // accepted. Only a non-number, an infinity or a NaN is refused.
                       s.setFontSize(std::clamp(d, S::minFontSize, S::maxFontSize));
                       return true;
                     }};
    t["keyboardLayout"] = text(&S::keyboardLayout, &S::setKeyboardLayout);
    t["wordModel"] = text(&S::wordModel, &S::setWordModel);
    // Readable but never writable from a view: the setter always refuses, so an edit snaps back.
    t["activeWordModel"] = {[](const S& s) { return QVariant(q(s.activeWordModel())); },
                            [](S&, const QVariant&) { return false; }};
// Registers the getter and setter of the same-named member under the member's own name as a
// string.
#define ZARVIK_FLAG(name, setter) t[#name] = flag(&S::name, &S::setter);
    ZARVIK_FLAG(rememberPicks, setRememberPicks)
    ZARVIK_FLAG(englishWords, setEnglishWords)
    ZARVIK_FLAG(banglaDigits, setBanglaDigits)
    ZARVIK_FLAG(dariFullStop, setDariFullStop)
    ZARVIK_FLAG(enterAddsNewline, setEnterAddsNewline)
    ZARVIK_FLAG(saveHistory, setSaveHistory)
    ZARVIK_FLAG(fixedVowelForming, setFixedVowelForming)
    ZARVIK_FLAG(fixedOldReph, setFixedOldReph)
    ZARVIK_FLAG(fixedChandraFix, setFixedChandraFix)
    ZARVIK_FLAG(fixedOldKarOrder, setFixedOldKarOrder)
    ZARVIK_FLAG(fixedTraditionalKar, setFixedTraditionalKar)
    ZARVIK_FLAG(spellIgnoreSingle, setSpellIgnoreSingle)
    ZARVIK_FLAG(spellIgnoreNumbers, setSpellIgnoreNumbers)
    ZARVIK_FLAG(spellIgnoreAssamese, setSpellIgnoreAssamese)
    ZARVIK_FLAG(spellIgnoreAncient, setSpellIgnoreAncient)
    ZARVIK_FLAG(smartSuggestions, setSmartSuggestions)
    ZARVIK_FLAG(nextWord, setNextWord)
    ZARVIK_FLAG(learnFromTyping, setLearnFromTyping)
    ZARVIK_FLAG(shareLearning, setShareLearning)
    ZARVIK_FLAG(checkWriting, setCheckWriting)
    ZARVIK_FLAG(checkEnglish, setCheckEnglish)
#undef ZARVIK_FLAG
    return t;
  }();
  return table;
}

// Above 2^53 a double no longer holds every integer, so counts are clamped here to stay exact.
constexpr double largestExactCount = 9007199254740992.0;  // 2^53

}  // namespace

// For example, 2^60 comes out as 2^53, while any value between -2^53 and 2^53 passes through
// unchanged.
double displayCount(int64_t count) { return std::clamp(double(count), -largestExactCount, largestExactCount); }

SettingsMap::SettingsMap(ZarvikSettings* settings, QObject* parent)
    : QQmlPropertyMap(this, parent), settings_(settings) {
  // With no store the map stays empty and observes nothing. Otherwise each name gets its current
  // value, and then the observer keeps the names in step. The observer is never removed, so the
  // map must live as long as the store.
  if (!settings_) return;
  for (const auto& [key, entry] : entries()) insert(key, entry.get(*settings_));
  settings_->observe([this](std::string_view property) { refresh(q(property)); });
}

QStringList SettingsMap::names() {
  QStringList list;
  for (const auto& [key, entry] : entries()) list << key;
  return list;
}

void SettingsMap::refresh(const QString& key) {
  auto it = entries().find(key);
  // Names the store reports that this map does not publish are ignored.
  if (it == entries().end() || !settings_) return;
  const QVariant now = it->second.get(*settings_);
  // Inserting only on an actual change avoids needless updates to bindings on this name.
  if (value(key) != now) insert(key, now);
}

QVariant SettingsMap::updateValue(const QString& key, const QVariant& input) {
  auto it = entries().find(key);
  // Refused when the name is unknown, there is no store, or the entry's setter rejects the value.
  if (it == entries().end() || !settings_ || !it->second.set(*settings_, input)) {
    // Turned away: the view's control snaps back to what is stored.
    const QVariant stored = value(key);
    QMetaObject::invokeMethod(
        this, [this, key, stored] { insert(key, stored), emit valueChanged(key, stored); }, Qt::QueuedConnection);
    return stored;
  }
  // Reads back through the getter, so the map holds what the store kept, such as a clamped font
  // size rather than the raw input.
  return it->second.get(*settings_);
}

NavigationModel::NavigationModel(Navigation& navigation, QObject* parent) : QObject(parent), navigation_(navigation) {
  // Only these five navigation properties raise signals. incomingText drives both properties that
  // notify on incomingTextChanged.
  token_ = navigation_.observe([this](std::string_view property) {
    if (property == "section") emit sectionChanged();
    else if (property == "showShare") emit showShareChanged();
    else if (property == "shareCard") emit shareCardChanged();
    else if (property == "dictionaryTab") emit dictionaryTabChanged();
    else if (property == "incomingText") emit incomingTextChanged();
  });
}

NavigationModel::~NavigationModel() { navigation_.unobserve(token_); }

QString NavigationModel::section() const { return q(rawValue(navigation_.section())); }

void NavigationModel::setSection(const QString& name) {
  // A name that does not parse as a section is ignored, and the section stays as it was.
  if (auto s = zarvikSection(name.toStdString())) navigation_.setSection(*s);
}

void NavigationModel::setShareCard(double v) {
  // NaN and infinity are ignored. Other values are clamped to ±2^53 before the cast so the
  // conversion stays defined, and the fraction is dropped toward zero, so 2.7 becomes 2.
  if (!std::isfinite(v)) return;
  navigation_.setShareCard(static_cast<int64_t>(std::clamp(v, -largestExactCount, largestExactCount)));
}

QString NavigationModel::takeIncomingText() {
  // The text is copied before the store is cleared, so a second call gets an empty string.
  if (!navigation_.incomingText()) return {};
  const QString text = QString::fromStdString(*navigation_.incomingText());
  navigation_.setIncomingText(std::nullopt);
  return text;
}

StatsModel::StatsModel(ZarvikStats* stats, QObject* parent) : QObject(parent), stats_(stats) {
  // Every stats notice raises the single changed signal, which all three count properties share.
  if (stats_) stats_->observe([this](std::string_view) { emit changed(); });
}

double StatsModel::totalWords() const { return stats_ ? displayCount(stats_->totalWords()) : 0; }
double StatsModel::todayWords() const { return stats_ ? displayCount(stats_->todayWords()) : 0; }
double StatsModel::streak() const { return stats_ ? displayCount(stats_->streak()) : 0; }

QString StatsModel::formatCount(double count) const {
  // NaN or infinity shows as 0. Zero decimals round to a whole number, so 12345.6 under an English
  // locale gives "12,346".
  if (!std::isfinite(count)) count = 0;
  return QLocale().toString(std::clamp(count, -largestExactCount, largestExactCount), 'f', 0);
}

}  // namespace zarvik::app
