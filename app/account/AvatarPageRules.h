// What the avatar page's web view may load, and when a loaded page counts.
// The helper that draws the page and the program share these rules.
#pragma once

#include <QImage>
#include <QUrl>
#include <cstdint>

namespace zarvik::app {

// The page at `page` loads in the main frame and follows the site's own
// redirects back to the avatar page's path on the same host (never from
// https down to http). Every other navigation (subframes, links, the
// page's own moves elsewhere) is refused.
bool avatarNavigationAllowed(const QUrl& page, const QUrl& target, bool mainFrame, bool redirect);

// A page counts when its answer was exactly 200 and its final address,
// after redirects, is at the avatar page's path.
bool avatarPagePassed(int httpStatus, const QUrl& finalAddress);

// Whether a frame of the page shows anything: until the web engine hands
// over the page's first frame, the frames are empty.
bool avatarFrameShows(const QImage& frame);

// How the helper and the program talk. The program writes lines to the
// helper:
//   show <view> <width> <height> <address>   (points; makes the view or
//                                              moves it to a new address)
//   hide <view>
// and the helper answers with messages, each a head and its payload.
namespace avatarview {

enum Kind : uint32_t {
  frame = 0x4d415246,   // "FRAM": uint32 width, height (pixels), then premultiplied ARGB32 rows
  passed = 0x53534150,  // "PASS": the address (UTF-8) of a page that passed and finished
  failed = 0x4c494146,  // "FAIL": the address of a page that did not
};

struct Head {
  uint32_t kind;
  uint32_t view;
  uint32_t length;  // bytes of payload
};

// No avatar is drawn larger than this many pixels a side.
inline constexpr uint32_t maxSide = 1024;
inline constexpr uint32_t maxPayload = 8 + maxSide * maxSide * 4;

}  // namespace avatarview
}  // namespace zarvik::app
