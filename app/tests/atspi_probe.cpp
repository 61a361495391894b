// Reads the caret of a running application over the accessibility bus and
// prints what the input controller would take from it:
//   atspi_probe PID SCREEN_WIDTH SCREEN_HEIGHT
#include <cstdio>
#include <cstdlib>

#include "Accessibility.h"
#include "ZarvikInputController.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: atspi_probe PID SCREEN_WIDTH SCREEN_HEIGHT\n");
    return 2;
  }
  using namespace zarvik;
  platform::AtspiAccessibility accessibility;
  auto element = accessibility.focusedElement(pid_t(std::atoi(argv[1])));
  if (!element) {
    std::printf("focused=none\n");
    return 1;
  }
  const std::vector<app::Rect> screens = {{0, 0, std::atof(argv[2]), std::atof(argv[3])}};
  const auto offset = element->caretOffset();
  const auto caret = app::carets::accessibleCaret(*element, screens);
  std::printf("text=%d offset=%lld\n", element->takesText() ? 1 : 0, offset ? (long long)*offset : -1LL);
  // The raw boxes around the caret, for a reader of a failed run.
  for (int64_t at : {offset.value_or(0) - 1, offset.value_or(0)})
    if (auto box = element->characterBounds(at))
      std::printf("box%lld=%.0f %.0f %.0f %.0f\n", (long long)at, box->x, box->y, box->width, box->height);
  if (auto frame = element->frame())
    std::printf("frame=%.0f %.0f %.0f %.0f\n", frame->x, frame->y, frame->width, frame->height);
  if (caret) std::printf("caret=%.0f %.0f %.0f %.0f\n", caret->x, caret->y, caret->width, caret->height);
  else std::printf("caret=none\n");
  return 0;
}
