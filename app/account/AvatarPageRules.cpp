/*
 * Pure checks on addresses and frames: which navigations the avatar page may take, when a load
 * counts, and whether a frame has drawn.
 */
#include "AvatarPageRules.h"

namespace zarvik::app {

namespace {

constexpr const char* pagePath = "/zarvik-avatar";

bool web(const QUrl& url) { return url.scheme() == "https" || url.scheme() == "http"; }

}  // namespace

bool avatarNavigationAllowed(const QUrl& page, const QUrl& target, bool mainFrame, bool redirect) {
  if (!mainFrame || !page.isValid() || !target.isValid() || !web(page) || !web(target)) return false;
  // Apart from redirects, only the page itself may load; a change of fragment alone still matches.
  if (!redirect) return target.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment);
  if (page.scheme() == "https" && target.scheme() != "https") return false;
  return target.host().compare(page.host(), Qt::CaseInsensitive) == 0 && target.path() == pagePath;
}

bool avatarPagePassed(int httpStatus, const QUrl& finalAddress) {
  return httpStatus == 200 && finalAddress.path() == pagePath;
}

bool avatarFrameShows(const QImage& frame) {
  for (int y = 0; y < frame.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    for (int x = 0; x < frame.width(); ++x)
      if (qAlpha(row[x]) != 0) return true;
  }
  return false;
}

}  // namespace zarvik::app
