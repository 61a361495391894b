// The interactive console host: keys typed in a terminal go to a composer,
// the line shows the committed text, the marked text and the numbered
// suggestions, which are built on a worker thread as the application does.
#pragma once

#include <memory>

namespace zarvik {
class SuggestionEngine;
}

namespace zarvik::console {

// Runs until Ctrl-D, Ctrl-C, the end of input or a hang-up, and saves what
// was learned on the way out; standard input must be a terminal.
int runInteractive(const std::shared_ptr<SuggestionEngine>& engine);

}  // namespace zarvik::console
