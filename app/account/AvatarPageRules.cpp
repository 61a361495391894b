#include "AvatarPageRules.h"

namespace zarvik::app {

namespace {

constexpr const char* pagePath = "/zarvik-avatar";

bool web(const QUrl& url) { return url.scheme() == "https" || url.scheme() == "http"; }

}  // namespace

bool avatarNavigationAllowed(const QUrl& page, const QUrl& target, bool mainFrame, bool redirect) {
  if (!mainFrame || !page.isValid() || !target.isValid() || !web(page) || !web(target)) return false;
  if (!redirect) return target.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment);
  if (page.scheme() == "https" && target.scheme() != "https") return false;
  return target.host().compare(page.host(), Qt::CaseInsensitive) == 0 && target.path() == pagePath;
}

bool avatarPagePassed(int httpStatus, const QUrl& finalAddress) {
  return httpStatus == 200 && finalAddress.path() == pagePath;
}

}  // namespace zarvik::app
