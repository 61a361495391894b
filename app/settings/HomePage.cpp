/*
 * Builds the Home page's model from page services that are optional callbacks and pointers; each
 * call checks its service and does nothing, or falls back, when the service is absent. The
 * constructor reads the input-source state and the update offer once, then subscribes to update
 * changes with a token that the destructor hands back. enabled_ and offer_ are cached copies,
 * refreshed by refreshEnabled and refreshUpdate, and each refresh emits its change signal. The
 * greeting and the sign-in state are read live, and refreshAccount only announces that they may
 * have changed. The file also holds the greeting text and the compact number format used by the
 * page's stats.
 */
#include "HomePage.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "InputSources.h"
#include "Navigation.h"

namespace zarvik::app {

QString greeting(const std::string& name) {
  // Only the space separates words here: a tab stays part of the name.
  const QStringList words = QString::fromStdString(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return QStringLiteral("Welcome to Zarvik");
  return QStringLiteral("Welcome back, ") + words.first();
}

QString formatStat(double value) {
  // NaN and the infinities print as 0.
  if (!std::isfinite(value)) value = 0;
  char text[64];
  // Examples: 1234 gives "1.2K", 9999 rounds to "10.0K", and 12345 gives "12K". Negative values
  // take the first branch and print as plain integers.
  if (value < 1000) std::snprintf(text, sizeof text, "%.0f", value);
  else if (value < 10000) std::snprintf(text, sizeof text, "%.1fK", value / 1000);
  else std::snprintf(text, sizeof text, "%.0fK", value / 1000);
  return QString::fromLatin1(text);
}

HomeModel::HomeModel(const PageServices& services, QObject* parent) : QObject(parent), services_(services) {
  // The page is built each time it comes into view, so this is also the
  // refresh on showing it.
  enabled_ = inputSourceEnabled();
  refreshUpdate();
  if (services_.updates.observe) updateToken_ = services_.updates.observe([this] { refreshUpdate(); });
}

HomeModel::~HomeModel() {
  if (updateToken_ && services_.updates.unobserve) services_.updates.unobserve(updateToken_);
}

QString HomeModel::greeting() const {
  // A signed-in profile name wins over the system's full user name.
  if (services_.profileName)
    if (auto name = services_.profileName()) return app::greeting(*name);
  return app::greeting(services_.fullUserName ? services_.fullUserName() : std::string());
}

bool HomeModel::signedIn() const { return services_.profileName && services_.profileName().has_value(); }

bool HomeModel::inputSourceEnabled() const {
  if (!services_.inputSources) return false;
  const auto engines = services_.inputSources->enabledEngines();
  // The engine counts as enabled only when the system's enabled list contains this engine's name
  // exactly.
  return std::find(engines.begin(), engines.end(), services_.engineName) != engines.end();
}

void HomeModel::refreshEnabled() {
  const bool now = inputSourceEnabled();
  if (now == enabled_) return;
  enabled_ = now;
  emit enabledChanged();
}

void HomeModel::turnOn() {
  if (services_.inputSources) services_.inputSources->enableEngine(services_.engineName);
  // The button goes only when the system now lists the engine.
  refreshEnabled();
}

void HomeModel::signIn() {
  if (services_.beginSignIn) services_.beginSignIn(false);
}

void HomeModel::goTo(const QString& page) {
  if (!services_.navigation) return;
  if (auto s = zarvikSection(page.toStdString())) services_.navigation->setSection(*s);
}

void HomeModel::refreshUpdate() {
  // Recomputed and announced on every call, even when nothing has changed.
  offer_ = services_.updates.offer ? services_.updates.offer() : std::nullopt;
  emit updateChanged();
}

QString HomeModel::updateTitle() const {
  if (!offer_) return {};
  const QString version = QString::fromStdString(offer_->version);
  return offer_->state == UpdateOffer::State::staged ? "Zarvik " + version + " is ready"
                                                     : "Zarvik " + version + " is here";
}

QString HomeModel::updateNotes() const {
  if (!offer_) return {};
  return offer_->notes.empty() ? QStringLiteral("A new version of Zarvik Keyboard is ready.")
                               : QString::fromStdString(offer_->notes);
}

QString HomeModel::updateState() const {
  if (!offer_) return {};
  switch (offer_->state) {
    case UpdateOffer::State::staged: return QStringLiteral("staged");
    case UpdateOffer::State::downloading: return QStringLiteral("downloading");
    // Any state other than staged or downloading reads as available.
    default: return QStringLiteral("available");
  }
}

void HomeModel::laterUpdate() {
  if (services_.updates.dismiss) services_.updates.dismiss();
  // Refreshed straight after dismissing, so the card follows the new offer at once.
  refreshUpdate();
}

void HomeModel::restartToUpdate() {
  if (services_.updates.restart) services_.updates.restart();
}

void HomeModel::downloadUpdate() {
  if (services_.updates.download) services_.updates.download();
  // Refreshed after asking for the download, so the card can show the offer's new state.
  refreshUpdate();
}

}  // namespace zarvik::app
