#include "UserLists.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "SelectionMemory.h"
#include "SuggestionEngine.h"
#include "WordLists.h"

namespace zarvik::console {

namespace {

namespace fs = std::filesystem;

// The list decoded from `file`, or none when there is no file or it cannot
// be read; the console only reads these files, never writes them.
template <class T, class Decode>
std::optional<std::vector<T>> readList(const fs::path& file, Decode decode, std::ostream& err) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    err << "zarvik-console: " << file.string() << " could not be read; it is not used\n";
    return std::nullopt;
  }
  auto decoded = decode(bytes.str());
  if (!decoded.list) {
    err << "zarvik-console: " << file.string() << " is not a word list; it is not used\n";
    return std::nullopt;
  }
  return std::move(decoded.list);
}

}  // namespace

void loadUserLists(SuggestionEngine& engine, std::ostream& err) {
  const fs::path folder = SelectionMemory::defaultURL().parent_path();
  if (auto words = readList<app::UserWord>(folder / "user-dictionary.json", app::decodeUserWords, err))
    engine.setUserDictionary(app::userDictionary(*words));
  if (auto edits = readList<EnglishWord>(folder / "english-words.json", app::decodeEnglishWords, err))
    engine.setEnglishEdits(*edits);
}

}  // namespace zarvik::console
